#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/types.h"

// A straight limit line over a frequency segment (frequencies in hertz).
class TGoal {
 public:
  bool Active = false;
  std::string Title;
  bool FromAbove = true;  // upper limit: traces must stay below it
  bool Sloped = false;
  double SideMarks = 10.0;
  int Units = 0;  // always hertz

  double FromFrequency() const { return FFromFrequency; }
  double ToFrequency() const { return FToFrequency; }
  double Goal() const { return FGoal; }
  double GoalStart() const { return FGoal; }
  double GoalStop() const { return FGoalStop; }
  bool FromBelow() const { return !FromAbove; }

  // Each setter stores its value and redraws the polygon points it affects.
  void SetFromFrequency(double AValue);
  void SetToFrequency(double AValue);
  void SetGoal(double AValue);
  void SetGoalStop(double AValue);

  // The drawing polygon: tick, limit line, tick; (0, 0) outside 0..3.
  TDoublePoint GetPoints(int Index) const;

 private:
  double TickEnd(double value) const { return FromAbove ? value - SideMarks : value + SideMarks; }

  double FFromFrequency = 0.0;
  double FToFrequency = 0.0;
  double FGoal = 0.0;
  double FGoalStop = 0.0;
  std::array<TDoublePoint, 4> FPoints{};
};

using TGoalPtr = std::shared_ptr<TGoal>;

// The goal list. Goals are shared with the chart series that draw them, so
// a series never refers to a freed goal.
class TGoals {
 public:
  std::string LastFile;

  int GetCount() const { return int(FItems.size()); }
  // The goal at Index, nullptr outside the list.
  TGoalPtr GetItems(int Index) const;
  TGoalPtr Add(const std::string& Title, double AFrom, double ATo, double AGoalStart,
               double AGoalStop, bool AAbove);
  // Adds the goal that one goal-file line describes; false when the line is
  // a comment or cannot be read whole.
  bool ParseLine(std::string_view Line);
  // Appends the goals of a file; false (with the goals read so far kept,
  // LastFile unchanged and the reason in Reason) when the file cannot be read.
  bool Load(const std::string& FileName, std::string* Reason = nullptr);
  // Loads "goals/default.gls" of the data folder when it exists. Anything
  // there that is not a regular file of at most MaxDefaultFileSize bytes is
  // not read: false, with the reason, and the list stays as it was; so does
  // a file that cannot be read. No file, or no data folder, is no failure.
  bool LoadDefault(std::string* Reason = nullptr);
  // Far above what a goal list sensibly holds (some ten thousand goals).
  static constexpr std::uintmax_t MaxDefaultFileSize = 1 << 20;
  void Clear();
  void DeactivateAll();
  TGoalPtr GetFirst() const;
  TGoalPtr GetNext(const TGoal* Base) const;

 private:
  std::vector<TGoalPtr> FItems;
};
