#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/datapair.h"
#include "data/pairstore.h"
#include "data/textlines.h"

// The option line's values, as texts.
struct TOptions {
  std::string FrequencyUnit = "GHz";
  std::string Parameter = "S";
  std::string Format = "MA";
  // As written; in a version 2 file with "[Reference]" the first port's.
  std::string Resistance = "50";

  void Clear();
  // The unit code of FrequencyUnit compared upper-cased, fuUndefined if none.
  int FrequencyUnitCode() const;
  TDataFormat DataFormat() const { return DataFormatFromText(Format); }
};

class TNetworkData;

// One frequency point: a light view into the network data.
class TNetworkParameter {
 public:
  TNetworkParameter(const TNetworkData& Data, int Index) : FData(&Data), FIndex(Index) {}
  std::string_view Frequency() const;
  int GetCount() const;
  // Pair `Index` in the file's order; throws std::out_of_range outside.
  TDataPair GetPair(int Index) const;
  // Calls `each(pair)` for pairs From..To-1, clipped to the point's pairs:
  // GetPair without its checks, for scans over every value.
  template <class F>
  void ForEachPair(int From, int To, F&& each) const;

 private:
  const TNetworkData* FData;
  int FIndex;
};

// The frequency points, in file order, with their value pairs stored
// contiguously: every point holds the same number of pairs, so a point is
// its frequency, the end of its text and its place in the pairs.
class TNetworkData {
 public:
  // The port count; set by Parse, reset by Clear.
  int Size = 0;

  int GetCount() const { return int(FFrequencies.size()); }
  // Throws std::out_of_range outside 0..GetCount()-1.
  TNetworkParameter GetParameter(int Index) const;

  // Position of S(Receive, Source) among a point's pairs, ports counted
  // from 1: two-port files list S11 S21 S12 S22, larger matrices (and
  // two-port files in 12_21 order) row by row.
  int PairIndex(int Receive, int Source) const;
  // S(Receive, Source) at point `Point`; throws std::out_of_range when the
  // point or a port is outside the data.
  TDataPair GetSParameter(int Point, int Receive, int Source) const;
  // The point's frequency read as a number (a "," read as "."), in the
  // file's unit; 0 when unreadable.
  double FrequencyValue(int Point) const;

  void Clear();

 private:
  friend class TNetworkParameter;
  friend class TouchstoneParser;

  void CheckPoint(int Index) const;
  // Pairs of point `Index`: all but the last point hold FPairsPerPoint
  // while the reader still fills the last one.
  std::size_t PairCount(int Index) const;
  std::size_t FirstPair(int Index) const { return std::size_t(Index) * FPairsPerPoint; }

  // Where point Index's text ends in FFrequencyTexts. The ends are kept
  // in 32 bits; FWraps lists the points from which on they count 2^32 more
  // (none below 4 GB of texts).
  std::uint64_t FrequencyEnd(int Index) const;
  void AppendFrequency(std::string_view text, double value);

  std::vector<double> FFrequencies;
  std::vector<std::uint32_t> FFrequencyEnds;
  std::vector<std::size_t> FWraps;
  std::string FFrequencyTexts;
  TPairStore FPairs;
  std::size_t FPairsPerPoint = 0;  // 0 until the first point is complete
  bool FRowMajor = false;
};

template <class F>
void TNetworkParameter::ForEachPair(int From, int To, F&& each) const {
  const std::size_t count = FData->PairCount(FIndex);
  const std::size_t from = std::size_t(std::max(From, 0));
  const std::size_t to = std::min(std::size_t(std::max(To, 0)), count);
  if (from >= to) return;
  const std::size_t first = FData->FirstPair(FIndex);
  FData->FPairs.ForEach(first + from, first + to, each);
}

struct TNoiseItem {
  std::string Frequency = "0";
  std::vector<std::string> FItems;
};

struct TNoiseData {
  std::vector<TNoiseItem> FNoiseItems;
  int GetCount() const { return int(FNoiseItems.size()); }
  void Clear() { FNoiseItems.clear(); }
};

// One loaded Touchstone file.
class TSNP {
 public:
  std::string FileName;
  // The file's text from Load until Parse, which frees it.
  TLines Lines;
  TOptions Options;
  TNetworkData NetworkData;
  TNoiseData NoiseData;

  // What the reader did beyond reading, for the window to tell the user:
  // the parameter type ("Z", ...) the file held before its values were
  // turned into S-parameters, empty for S files; the "[Mixed-Mode Order]"
  // of a version 2 file, as written; and the data lines dropped because
  // their frequency did not rise, with the first one's line number.
  std::string ConvertedFrom;
  std::string MixedModeOrder;
  int DroppedLines = 0;
  int FirstDroppedLine = 0;

  // Reads the file's lines. A missing file leaves the model empty and is no
  // error (LastError() still says so); a file that cannot be read, or is no
  // regular file, returns false.
  bool Load(const std::string& AFileName);
  // Builds options, points and noise lines from Lines, then frees the
  // text (a file is parsed once after each Load). Returns false, with
  // LastError() naming the line and telling why, and nothing kept, when the
  // data do not form a network of the port count that the first point (or
  // the file's keywords) gives, a value does not read as a number, or the
  // file contradicts its own keywords. Y, Z, H and G files come out as
  // S-parameters (RI), referred to the reference resistance of each port.
  bool Parse();
  void Clear();

  // Frequency of point `Index` in unit code `Units`; throws
  // std::out_of_range outside the points.
  double FreqAs(int Index, int Units) const;
  std::string GetShortFileName() const;
  const std::string& LastError() const { return FError; }

 private:
  std::string FError;
};
