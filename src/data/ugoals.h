#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/types.h"

// A straight limit line over a frequency segment (frequencies in hertz).
// Kept small: a goal file may hold a million of them.
class TGoal {
 public:
  bool Active = false;
  bool FromAbove = true;  // upper limit: traces must stay below it
  bool Sloped = false;

 private:
  // Which polygon points the setters drew, kept here beside the flags
  // above where it takes no room of its own: SetGoal draws the start
  // (points 0 and 1) and the end (points 2 and 3) to Goal, SetGoalStop
  // the end to GoalStop.
  enum class Drawn : std::uint8_t { Nothing, EndToStop, WholeToGoal, WholeToStop };
  Drawn FDrawn = Drawn::Nothing;

 public:
  int Units = 0;  // always hertz
  double SideMarks = 10.0;
  std::string Title;

  double FromFrequency() const { return FFromFrequency; }
  double ToFrequency() const { return FToFrequency; }
  double Goal() const { return FGoal; }
  double GoalStart() const { return FGoal; }
  double GoalStop() const { return FGoalStop; }
  bool FromBelow() const { return !FromAbove; }

  // Each setter stores its value; the polygon points follow it.
  void SetFromFrequency(double AValue);
  void SetToFrequency(double AValue);
  void SetGoal(double AValue);
  void SetGoalStop(double AValue);

  // The drawing polygon: tick, limit line, tick; (0, 0) outside 0..3. The
  // points are worked out when asked for, the ticks on the side and with
  // the SideMarks the goal has then.
  TDoublePoint GetPoints(int Index) const;

 private:
  double TickEnd(double value) const { return FromAbove ? value - SideMarks : value + SideMarks; }

  double FFromFrequency = 0.0;
  double FToFrequency = 0.0;
  double FGoal = 0.0;
  double FGoalStop = 0.0;
};

using TGoalPtr = std::shared_ptr<TGoal>;

// The goal list. Goals are shared with the chart series that draw them, so
// a series never refers to a freed goal. They are kept in blocks that never
// move, each shared by the goals handed out from it: a goal costs its own
// size and nothing more.
class TGoals {
 public:
  std::string LastFile;

  TGoals() = default;
  // A copy would share the free places of the last block with this list.
  TGoals(const TGoals&) = delete;
  TGoals& operator=(const TGoals&) = delete;

  int GetCount() const { return FCount; }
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
  static constexpr int BlockSize = 1024;
  // The index of a goal of the list, -1 for any other.
  int IndexOf(const TGoal* Goal) const;
  TGoal& At(int Index) const { return FBlocks[std::size_t(Index / BlockSize)][Index % BlockSize]; }

  std::vector<std::shared_ptr<TGoal[]>> FBlocks;
  int FCount = 0;
};
