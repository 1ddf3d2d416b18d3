#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/types.h"
#include "data/ulimits.h"
#include "data/usnp.h"
#include "data/uutils.h"
#include "plot/partrunner.h"
#include "plot/tchart.h"
#include "plot/tpolarseries.h"

// One point of a Smith trace.
struct TSmithDataItem {
  double Frequency = 0.0;  // as written in the file, in the trace's unit
  double Re = 0.0;         // impedance, ohms
  double Im = 0.0;
  double X = 0.0;          // angle of the reflection coefficient, radians
  double Y = 0.0;          // its magnitude times the reference resistance
};

// One Smith trace: a copy of one reflection parameter of a file, kept after
// the file is replaced.
class TSmithGraph {
 public:
  TColor Color = 0;
  std::string Title;
  int Units = fuUndefined;  // unit of the items' Frequency

  int GetCount() const { return int(FData->size()); }
  // Throws std::out_of_range outside 0..GetCount()-1.
  const TSmithDataItem& GetItem(int Index) const;
  void Add(const TSmithDataItem& NewItem) { FData->push_back(NewItem); }
  void Reserve(int Count);
  // Takes Items in place of the items it holds.
  void SetItems(std::vector<TSmithDataItem> Items) {
    FData = std::make_shared<std::vector<TSmithDataItem>>(std::move(Items));
  }
  // The drawn trace's labels keep reading the items it was drawn from.
  void Clear() { FData = std::make_shared<std::vector<TSmithDataItem>>(); }
  const std::vector<TSmithDataItem>& Items() const { return *FData; }
  std::shared_ptr<const std::vector<TSmithDataItem>> SharedItems() const { return FData; }

  // (lowest, highest) Frequency over the finite ones; none when there is none.
  std::optional<TDoublePoint> FrequencySpan() const;
  // The same, (0, 0) for a trace without a finite frequency.
  TDoublePoint GetFreqMinMax() const { return FrequencySpan().value_or(TDoublePoint{}); }

 private:
  std::shared_ptr<std::vector<TSmithDataItem>> FData = std::make_shared<std::vector<TSmithDataItem>>();
};

// The owning list of Smith traces, in the order added.
class TSmithGraphs {
 public:
  int GetCount() const { return int(FItems.size()); }
  // Throws std::out_of_range outside 0..GetCount()-1.
  TSmithGraph& GetItems(int Index);
  const TSmithGraph& GetItems(int Index) const;
  // Creates, appends and returns a new trace.
  TSmithGraph& NewGraph();
  TSmithGraph& Add(std::unique_ptr<TSmithGraph> NewItem);
  // Destroys the trace at Index; an index at or beyond the count does
  // nothing, a negative one throws std::out_of_range.
  void Delete(int Index);
  void Clear();
  // Span of all traces' frequencies converted into Units; traces without a
  // finite frequency take no part; (0, 0) when none is left.
  TDoublePoint GetFreqMinMax(int Units) const;

 private:
  std::vector<std::unique_ptr<TSmithGraph>> FItems;
};

using TSmithDisplayUnitsChanged = std::function<void()>;

// The label of a drawn Smith point: "Freq: " f " " unit " Re: " re " Ohm"
// " Im: " im " Ohm", numbers by FloatToStrFine, always with "." as decimal
// separator (the CSV export reads it back).
std::string SmithPointLabel(double Frequency, int Units, double Re, double Im);

// The labeler of a drawn Smith trace: the label of each drawn point, written
// when asked for from the item it was drawn from, with the frequency in the
// display unit of the drawing.
struct TSmithPointLabeler {
  std::shared_ptr<const std::vector<TSmithDataItem>> Items;
  // Point i was drawn from item First + i, or from item Drawn[i] when the
  // drawn items do not follow one another.
  std::size_t First = 0;
  std::vector<std::uint32_t> Drawn;
  int ItemUnits = fuHz;  // the unit of the items' frequencies
  int Units = fuHz;
  std::string operator()(std::size_t Index, double, double) const;
};

// The Smith chart's traces, their frequency window and display unit, and
// the grid. Owns the traces and the window, not the chart, which must
// outlive it.
class TSmithHelper {
 public:
  explicit TSmithHelper(TChart& AChart);
  TSmithHelper(const TSmithHelper&) = delete;
  TSmithHelper& operator=(const TSmithHelper&) = delete;

  TChart& Chart() const { return FChart; }
  // Shares out the points of a new trace, and the items a drawing converts,
  // among threads; in turn by default.
  void SetPartRunner(TPartRunner Run) { FRun = std::move(Run); }
  TSmithGraphs& Graphs() { return FGraphs; }
  const TSmithGraphs& Graphs() const { return FGraphs; }
  // The frequency window, in DisplayUnits; both ends inclusive.
  TLimits& Limits() { return FLimits; }
  const TLimits& Limits() const { return FLimits; }

  // The file's reference resistance as the traces and the grid use it: the
  // option line's "R" value, or the grid's 50 ohm when that is no positive
  // finite number.
  static double ReferenceResistance(const TSNP& SNP);
  static bool HasUsableReference(const TSNP& SNP);

  // Stores a new trace of S(Index+1, Index+1) of the file, titled Title, in
  // the file's unit and a RandomColor, at ReferenceResistance; returns its
  // index in Graphs. The port
  // is checked first: -1, with nothing appended, when Index is negative or,
  // for a file holding points, not below its port count. A file without
  // points gives a trace without items. Draws nothing.
  int Add(const TSNP& SNP, int Index, const std::string& Title);
  // (Re)draws trace Index as a polar series at the end of the chart, with the
  // points whose frequency in DisplayUnits lies inside the window. The series
  // already bearing the trace's (non-empty) title is refilled and moved to
  // the end, so it keeps its identity and the read-out tools that list it
  // keep working; otherwise a new one is appended. Returns the series.
  // Throws std::out_of_range for an index outside Graphs.
  TPolarSeries& Show(int Index);
  void ShowAll();
  // Window := span of all traces in DisplayUnits; each end's event is raised
  // once more after it is set, so its handler runs even when unchanged.
  // Redraws nothing.
  void ResetLimits();

  int DisplayUnits() const { return FDisplayUnits; }
  // Converts the window into the new unit (its events run for ends that
  // change), stores the unit, raises OnDisplayUnitsChanged and redraws every
  // trace. The current unit does nothing (true). Codes outside fuHz..fuTHz
  // are refused: false, and nothing changes.
  bool SetDisplayUnits(int AValue);
  TSmithDisplayUnitsChanged OnDisplayUnitsChanged;

  // Index of the first chart series (grid included) titled exactly Title; -1 if none.
  int GraphByTitle(std::string_view Title) const;
  // Destroys every series of the chart, grid included, and every trace.
  // DisplayUnits and the window stay.
  void Clear();
  // Appends the 29 grid series (see usmithgrid.h).
  void DrawSmithChart(double ABase, char DecimalSeparator = '.');
  // "View all": releases the extent's bounds and drops any zoom; nothing
  // when the chart has no series.
  void AutoFit();

  // The normalised impedance (R, I) of the reflection coefficient A + jB:
  // (1 + G) / (1 - G); (1.7e308, 1.7e308) for G exactly 1.
  static TDoublePoint Normalize(double A, double B);

 private:
  TChart& FChart;
  int FDisplayUnits = fuHz;
  TSmithGraphs FGraphs;
  TLimits FLimits;
  TPartRunner FRun = RunPartsInTurn;
};
