#include "data/usnp.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "data/numread.h"
#include "data/paramconvert.h"
#include "data/textfile.h"
#include "data/uutils.h"

// ---- small pieces --------------------------------------------------------

void TOptions::Clear() { *this = TOptions(); }

int TOptions::FrequencyUnitCode() const { return UnitFromString(FrequencyUnit); }

std::string_view TNetworkParameter::Frequency() const {
  const auto& p = FData->FPoints[std::size_t(FIndex)];
  return std::string_view(FData->FFrequencyTexts).substr(p.FrequencyOffset, p.FrequencyLength);
}

int TNetworkParameter::GetCount() const {
  return int(FData->FPoints[std::size_t(FIndex)].PairCount);
}

const TDataPair& TNetworkParameter::GetPair(int Index) const {
  const auto& p = FData->FPoints[std::size_t(FIndex)];
  if (Index < 0 || std::uint32_t(Index) >= p.PairCount)
    throw std::out_of_range("List index (" + std::to_string(Index) + ") out of bounds");
  return FData->FPairs[p.FirstPair + std::size_t(Index)];
}

void TNetworkData::CheckPoint(int Index) const {
  if (Index < 0 || Index >= GetCount())
    throw std::out_of_range("List index (" + std::to_string(Index) + ") out of bounds");
}

TNetworkParameter TNetworkData::GetParameter(int Index) const {
  CheckPoint(Index);
  return TNetworkParameter(*this, Index);
}

int TNetworkData::PairIndex(int Receive, int Source) const {
  if (!FRowMajor) return (Source - 1) * Size + (Receive - 1);
  return (Receive - 1) * Size + (Source - 1);
}

const TDataPair& TNetworkData::GetSParameter(int Point, int Receive, int Source) const {
  CheckPoint(Point);
  if (Receive < 1 || Receive > Size || Source < 1 || Source > Size)
    throw std::out_of_range("Port out of range");
  return TNetworkParameter(*this, Point).GetPair(PairIndex(Receive, Source));
}

double TNetworkData::FrequencyValue(int Point) const {
  CheckPoint(Point);
  return FPoints[std::size_t(Point)].FrequencyNumber;
}

void TNetworkData::Clear() {
  FPoints.clear();
  FPoints.shrink_to_fit();
  FPairs.clear();
  FPairs.shrink_to_fit();
  FFrequencyTexts.clear();
  FFrequencyTexts.shrink_to_fit();
  FRowMajor = false;
  Size = 0;
}

// ---- the reader ----------------------------------------------------------

namespace {

bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }

// End of the word that starts at line[i]: the first separator or "!" (the
// bytes up to 0x21) at or after i. Eight bytes at a time where possible;
// words of numbers are long enough for it to matter.
std::size_t WordEnd(std::string_view line, std::size_t i) {
  const std::size_t n = line.size();
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    while (i + 8 <= n) {
      std::uint64_t v;
      std::memcpy(&v, line.data() + i, 8);
      // High bit of each byte below 0x22; bytes from 0x80 up never match.
      // Borrows can only mark bytes above the first match.
      const std::uint64_t below = (v - kOnes * 0x22) & ~v & kHigh;
      if (below) return i + std::size_t(std::countr_zero(below) / 8);
      i += 8;
    }
  }
  while (i < n && static_cast<unsigned char>(line[i]) > 0x21) ++i;
  return i;
}

// Splits a line into words: control characters and blanks separate, a word
// that starts with a double quote runs to the closing one (doubled quotes
// inside stand for one), and "!" outside quotes starts a comment.
class WordSplitter {
 public:
  const std::vector<std::string_view>& Split(std::string_view line) {
    FWords.clear();
    FUnquoted.clear();
    FHasEmpty = false;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
      while (i < n && IsSeparator(line[i])) ++i;
      if (i >= n || line[i] == '!') break;
      if (line[i] == '"') {
        ++i;
        std::size_t start = i;
        bool doubled = false;
        while (i < n) {
          if (line[i] == '"') {
            if (i + 1 < n && line[i + 1] == '"') {
              doubled = true;
              i += 2;
              continue;
            }
            break;
          }
          ++i;
        }
        std::string_view raw = line.substr(start, i - start);
        if (i < n) ++i;  // the closing quote
        if (doubled) {
          auto text = std::make_unique<std::string>();
          for (std::size_t k = 0; k < raw.size(); ++k) {
            text->push_back(raw[k]);
            if (raw[k] == '"') ++k;
          }
          FUnquoted.push_back(std::move(text));
          raw = *FUnquoted.back();
        }
        FHasEmpty |= raw.empty();
        FWords.push_back(raw);
        continue;
      }
      const std::size_t start = i;
      i = WordEnd(line, i);
      FWords.emplace_back(line.data() + start, i - start);
    }
    return FWords;
  }
  // The last line held a quoted empty word.
  bool HasEmpty() const { return FHasEmpty; }

 private:
  bool FHasEmpty = false;
  std::vector<std::string_view> FWords;
  std::vector<std::unique_ptr<std::string>> FUnquoted;
};

std::string CollapseKeyword(std::string_view s) {
  std::string r;
  bool space = false;
  for (char c : s) {
    if (IsSeparator(c)) {
      space = !r.empty();
      continue;
    }
    if (space) r.push_back(' ');
    space = false;
    r.push_back(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
  }
  return r;
}

}  // namespace

class TouchstoneParser {
 public:
  TouchstoneParser(TSNP& snp, std::string& error) : FSNP(snp), FData(snp.NetworkData), FError(error) {}

  bool Run();

 private:
  enum class MatrixFormat { Full, Upper, Lower };
  // The point that data lines of an even word count go on filling.
  enum class OpenPoint { None, Kept, Dropped };

  bool Line(std::string_view line);
  void OptionLine(const std::vector<std::string_view>& words);
  bool KeywordLine(std::string_view line);
  bool NetworkLine(const std::vector<std::string_view>& words);
  bool StreamLine(const std::vector<std::string_view>& words);
  bool NoiseBlockLine(const std::vector<std::string_view>& words);
  void NoiseLine(const std::vector<std::string_view>& words);
  bool TakeReferences(const std::vector<std::string_view>& words);
  void StartPoint(std::string_view frequency, double value);
  // Appends `pairs` pairs read from words[0 .. 2*pairs) to the open point.
  bool AddPairs(const std::string_view* words, std::size_t pairs);
  // Checks the pair count of the point that ends here.
  bool ClosePoint();
  void CountDropped();
  bool Finish();
  bool Convert(TParameterKind kind);
  std::size_t PairsPerPoint() const;
  void ReserveFromFirstPoint();
  std::string PointName() const;
  bool Fail(int line, const std::string& message);

  TSNP& FSNP;
  TNetworkData& FData;
  std::string& FError;
  WordSplitter FSplitter;
  int FLineNumber = 0;
  // Where the text ends, the current line and the first point begin: the
  // first point's size predicts how much room the rest will take.
  const char* FTextEnd = nullptr;
  const char* FLineStart = nullptr;
  const char* FFirstPointLine = nullptr;
  bool FReserved = false;
  std::vector<int> FPointLines;  // the line each point starts on

  double FLastFreq = -1.0;
  bool FNoiseBlock = false;
  int FNoiseLine = 0;
  bool FEnded = false;
  bool FInformation = false;  // inside [Begin Information] .. [End Information]

  // Points laid out in lines (version 1): each is checked when it ends.
  OpenPoint FOpen = OpenPoint::None;
  std::size_t FOpenPairs = 0;
  int FOpenStartLine = 0;
  int FOpenLastLine = 0;
  std::size_t FExpectedPairs = 0;  // known once the first point has ended

  // Version 2 keywords.
  bool FVersion2 = false;
  int FPorts = 0;            // [Number of Ports]
  bool FOrder12_21 = false;  // [Two-Port Data Order] 12_21
  MatrixFormat FMatrix = MatrixFormat::Full;
  std::vector<double> FReferences;
  int FReferenceLine = 0;
  bool FReferencesOpen = false;  // the next line may go on with them
  long long FDeclaredPoints = -1;  // [Number of Frequencies]
  int FDeclaredLine = 0;
  // With the port count known, values run freely across lines.
  bool FStream = false;
  std::size_t FStreamValuesLeft = 0;
  int FLastValueLine = 0;
  // The first number of a pair split across lines, read at once: the word
  // itself may not outlive its line (an unquoted copy does not).
  double FPendingFirst = 0.0;
  bool FHavePendingFirst = false;
  std::vector<double> FValues;  // one line's numbers
};

namespace {

std::string Quoted(std::string_view word) {
  constexpr std::size_t kShown = 40;
  return "\"" + std::string(word.substr(0, kShown)) + (word.size() > kShown ? "...\"" : "\"");
}

// A word that starts the way a number does: an optional sign, an optional
// ".", then a digit. Such a word that does not read is a broken number, not
// a line of text.
bool LooksNumeric(std::string_view w) {
  std::size_t i = 0;
  if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
  if (i < w.size() && w[i] == '.') ++i;
  return i < w.size() && w[i] >= '0' && w[i] <= '9';
}

std::string Plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

bool TouchstoneParser::Fail(int line, const std::string& message) {
  FError = line > 0 ? "Line " + std::to_string(line) + ": " + message : message;
  return false;
}

bool TouchstoneParser::Run() {
  const TLines& lines = FSNP.Lines;
  if (lines.Count() > 0) FTextEnd = lines[lines.Count() - 1].data() + lines[lines.Count() - 1].size();
  for (int i = 0; i < lines.Count() && !FEnded; ++i) {
    FLineNumber = i + 1;
    std::string_view line = lines[i];
    FLineStart = line.data();
    if (!Line(line)) return false;
  }
  return Finish();
}

bool TouchstoneParser::Line(std::string_view line) {
  const auto& words = FSplitter.Split(line);
  // Empty words (from "") carry nothing.
  std::vector<std::string_view> kept;
  const std::vector<std::string_view>* w = &words;
  if (FSplitter.HasEmpty()) {
    for (auto x : words)
      if (!x.empty()) kept.push_back(x);
    w = &kept;
  }
  if (w->empty()) return true;
  const char first = (*w)[0][0];
  if (first == '#') {
    FReferencesOpen = false;
    OptionLine(*w);
    return true;
  }
  if (first == '[') return KeywordLine(line);
  if (FInformation) return true;
  if (FReferencesOpen) {
    // A line continues the references only while they are short and it
    // holds no more values than are missing; anything else is data.
    FReferencesOpen = false;
    const std::size_t missing = FPorts > 0 ? std::size_t(FPorts) - std::min(FReferences.size(), std::size_t(FPorts)) : 0;
    if (w->size() <= missing) return TakeReferences(*w);
  }
  if (FNoiseBlock) return NoiseBlockLine(*w);
  if (FStream) return StreamLine(*w);
  return NetworkLine(*w);
}

void TouchstoneParser::OptionLine(const std::vector<std::string_view>& words) {
  std::vector<std::string_view> fields(words.begin() + 1, words.end());
  if (words[0].size() > 1) fields.insert(fields.begin(), words[0].substr(1));
  TOptions& o = FSNP.Options;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string up = UpperCaseAscii(fields[i]);
    // Terahertz is no option-line unit.
    if (const int unit = UnitFromString(up); unit >= fuHz && unit <= fuGHz) o.FrequencyUnit = up;
    else if (up == "S" || up == "Y" || up == "Z" || up == "G" || up == "H") o.Parameter = up;
    else if (up == "DB" || up == "MA" || up == "RI") o.Format = up;
    else if (up == "R" && i + 1 < fields.size()) o.Resistance = std::string(fields[++i]);
  }
}

bool TouchstoneParser::KeywordLine(std::string_view line) {
  FReferencesOpen = false;
  if (auto bang = line.find('!'); bang != std::string_view::npos) line = line.substr(0, bang);
  const auto open = line.find('[');
  const auto close = line.find(']', open);
  if (close == std::string_view::npos) return true;
  const std::string keyword = CollapseKeyword(line.substr(open + 1, close - open - 1));
  const std::string_view rest = line.substr(close + 1);
  const auto& words = FSplitter.Split(rest);
  const std::string value = words.empty() ? std::string() : UpperCaseAscii(words[0]);
  auto wholeNumber = [&](double low, double high, double& n) {
    return !words.empty() && ReadPlainNumber(words[0], n) && n >= low && n <= high && n == std::floor(n);
  };

  // The layout of the points may not change under points already read.
  const bool dataBegan = FData.GetCount() > 0;
  auto late = [&](const char* name) { return Fail(FLineNumber, std::string(name) + " changes after the data began"); };

  double n = 0;
  if (keyword == "VERSION") {
    FVersion2 = !words.empty() && ReadPlainNumber(words[0], n) && n >= 2;
  } else if (keyword == "NUMBER OF PORTS") {
    if (wholeNumber(1, 100000, n)) {
      if (dataBegan && int(n) != FPorts) return late("[Number of Ports]");
      FPorts = int(n);
      if (!dataBegan) FStream = true;
    }
  } else if (keyword == "NUMBER OF FREQUENCIES") {
    if (wholeNumber(0, 1e15, n)) {
      FDeclaredPoints = static_cast<long long>(n);
      FDeclaredLine = FLineNumber;
    }
  } else if (keyword == "TWO-PORT DATA ORDER") {
    if (dataBegan && (value == "12_21") != FOrder12_21) return late("[Two-Port Data Order]");
    FOrder12_21 = value == "12_21";
  } else if (keyword == "MATRIX FORMAT") {
    const MatrixFormat format = value == "UPPER" ? MatrixFormat::Upper
                              : value == "LOWER" ? MatrixFormat::Lower
                                                 : MatrixFormat::Full;
    if (dataBegan && format != FMatrix) return late("[Matrix Format]");
    FMatrix = format;
  } else if (keyword == "REFERENCE" && FVersion2) {
    // A version 1 file knows no such keyword and ignores it like any other.
    FReferences.clear();
    FReferenceLine = FLineNumber;
    if (!TakeReferences(words)) return false;
  } else if (keyword == "MIXED-MODE ORDER" && FVersion2) {
    std::string order;
    for (auto word : words) order += (order.empty() ? "" : " ") + std::string(word);
    FSNP.MixedModeOrder = order;
  } else if (keyword == "BEGIN INFORMATION") {
    FInformation = true;
  } else if (keyword == "END INFORMATION") {
    FInformation = false;
  } else if (keyword == "NOISE DATA") {
    if (!FStream && !ClosePoint()) return false;
    FNoiseBlock = true;
    FNoiseLine = FLineNumber;
  } else if (keyword == "END") {
    FEnded = true;
  }
  return true;
}

bool TouchstoneParser::TakeReferences(const std::vector<std::string_view>& words) {
  for (auto word : words) {
    double r = 0;
    if (!ReadPlainNumber(word, r) || !std::isfinite(r) || r <= 0)
      return Fail(FLineNumber, "the reference " + Quoted(word) + " is no positive number");
    if (FReferences.empty()) FSNP.Options.Resistance = std::string(word);
    FReferences.push_back(r);
  }
  FReferencesOpen = FPorts > 0 && FReferences.size() < std::size_t(FPorts);
  return true;
}

void TouchstoneParser::ReserveFromFirstPoint() {
  FReserved = true;
  if (!FTextEnd || !FFirstPointLine || FLineStart <= FFirstPointLine || FTextEnd < FLineStart) return;
  const std::size_t pairCount = FData.FPoints.front().PairCount;
  const std::size_t frequencyLength = FData.FPoints.front().FrequencyLength;
  const std::size_t pointBytes = std::size_t(FLineStart - FFirstPointLine);
  const std::size_t estimate = std::size_t(FTextEnd - FLineStart) / pointBytes;
  const std::size_t points = FData.FPoints.size() + 1 + estimate + estimate / 16;
  try {
    FData.FPoints.reserve(points);
    FData.FPairs.reserve(points * pairCount);
    FData.FFrequencyTexts.reserve(points * (frequencyLength + 2));
    FPointLines.reserve(points);
  } catch (const std::exception&) {
    // Only a guess: the vectors grow as they need to.
  }
}

void TouchstoneParser::StartPoint(std::string_view frequency, double value) {
  if (FData.FPoints.empty()) FFirstPointLine = FLineStart;
  else if (!FReserved) ReserveFromFirstPoint();
  TNetworkData::PointRecord p;
  p.FirstPair = FData.FPairs.size();
  p.PairCount = 0;
  p.FrequencyOffset = FData.FFrequencyTexts.size();
  p.FrequencyLength = std::uint32_t(frequency.size());
  p.FrequencyNumber = value;
  FData.FFrequencyTexts.append(frequency);
  FData.FPoints.push_back(p);
  FPointLines.push_back(FLineNumber);
  FLastFreq = value;
}

std::string TouchstoneParser::PointName() const {
  if (FOpen == OpenPoint::Dropped) return "the point dropped at line " + std::to_string(FOpenStartLine);
  return "frequency point " + std::to_string(FData.FPoints.size()) + " (" +
         std::string(TNetworkParameter(FData, FData.GetCount() - 1).Frequency()) + ")";
}

bool TouchstoneParser::AddPairs(const std::string_view* words, std::size_t pairs) {
  if (FExpectedPairs > 0 && FOpenPairs + pairs > FExpectedPairs)
    return Fail(FLineNumber, "these values would give " + PointName() + " " + std::to_string(FOpenPairs + pairs) +
                                 " value pairs instead of " + std::to_string(FExpectedPairs));
  FOpenPairs += pairs;
  FOpenLastLine = FLineNumber;
  if (FOpen == OpenPoint::Dropped) return true;
  FValues.resize(2 * pairs);
  const std::size_t read = ReadPlainNumbers(words, 2 * pairs, FValues.data());
  if (read < 2 * pairs) return Fail(FLineNumber, Quoted(words[read]) + " is not a number");
  for (std::size_t k = 0; k < pairs; ++k) FData.FPairs.push_back(TDataPair{FValues[2 * k], FValues[2 * k + 1]});
  FData.FPoints.back().PairCount += std::uint32_t(pairs);
  return true;
}

bool TouchstoneParser::ClosePoint() {
  const OpenPoint open = FOpen;
  if (open == OpenPoint::None) return true;
  if (open == OpenPoint::Kept && FExpectedPairs == 0) {
    // The first point sets the port count.
    const auto ports = std::size_t(std::lround(std::sqrt(double(FOpenPairs))));
    if (FOpenPairs == 0 || ports * ports != FOpenPairs)
      return Fail(FOpenLastLine, "the first frequency point holds " +
                                     Plural(FOpenPairs, "value pair", "value pairs") +
                                     ", which form no square matrix");
    FExpectedPairs = FOpenPairs;
  } else if (FExpectedPairs > 0 && FOpenPairs != FExpectedPairs) {
    return Fail(FOpenLastLine, PointName() + " holds " + Plural(FOpenPairs, "value pair", "value pairs") +
                                   " instead of " + std::to_string(FExpectedPairs));
  }
  FOpen = OpenPoint::None;
  return true;
}

void TouchstoneParser::CountDropped() {
  if (FSNP.DroppedLines++ == 0) FSNP.FirstDroppedLine = FLineNumber;
}

bool TouchstoneParser::NetworkLine(const std::vector<std::string_view>& w) {
  const std::size_t n = w.size();
  if (n % 2 == 0) {
    // A continuation of the open point.
    if (FOpen == OpenPoint::None) return Fail(FLineNumber, "data before the first frequency point");
    if (FOpen == OpenPoint::Dropped) CountDropped();
    return AddPairs(w.data(), n / 2);
  }
  double f = 0;
  if (!ReadPlainNumber(w[0], f)) {
    if (LooksNumeric(w[0])) return Fail(FLineNumber, Quoted(w[0]) + " is not a number");
    return true;  // a line of text, such as a header without "!"
  }
  if (!std::isfinite(f)) return Fail(FLineNumber, "the frequency " + Quoted(w[0]) + " is not finite");
  if (!ClosePoint()) return false;
  if (f > FLastFreq) {
    StartPoint(w[0], f);
    FOpen = OpenPoint::Kept;
    FOpenPairs = 0;
    FOpenStartLine = FLineNumber;
    return AddPairs(w.data() + 1, (n - 1) / 2);
  }
  // The noise block begins at the first 5-word line that does not go on
  // rising in frequency.
  if (n == 5 && !FData.FPoints.empty()) {
    FNoiseBlock = true;
    FNoiseLine = FLineNumber;
    NoiseLine(w);
    return true;
  }
  // A point whose frequency does not rise is dropped, with the lines that
  // continue it, and counted so the window can say so.
  CountDropped();
  FOpen = OpenPoint::Dropped;
  FOpenPairs = 0;
  FOpenStartLine = FLineNumber;
  return AddPairs(w.data() + 1, (n - 1) / 2);
}

bool TouchstoneParser::NoiseBlockLine(const std::vector<std::string_view>& w) {
  if (w.size() == 5) {
    NoiseLine(w);
    return true;
  }
  // Network data never follow noise data: taking them as noise, or dropping
  // them, would lose points without a word.
  if (LooksNumeric(w[0]))
    return Fail(FLineNumber, "network data after the noise block that began at line " + std::to_string(FNoiseLine));
  return true;
}

std::size_t TouchstoneParser::PairsPerPoint() const {
  const std::size_t n = std::size_t(FPorts);
  return FMatrix == MatrixFormat::Full ? n * n : n * (n + 1) / 2;
}

bool TouchstoneParser::StreamLine(const std::vector<std::string_view>& w) {
  for (auto word : w) {
    double v = 0;
    if (!ReadPlainNumber(word, v)) return Fail(FLineNumber, Quoted(word) + " is not a number");
    FLastValueLine = FLineNumber;
    if (FStreamValuesLeft == 0) {
      if (!std::isfinite(v)) return Fail(FLineNumber, "the frequency " + Quoted(word) + " is not finite");
      // Frequencies must rise, as in version 1 files.
      if (!(v > FLastFreq)) return Fail(FLineNumber, "the frequency " + Quoted(word) + " does not rise above the one before");
      StartPoint(word, v);
      FStreamValuesLeft = 2 * PairsPerPoint();
      continue;
    }
    if (FHavePendingFirst) {
      FData.FPairs.push_back(TDataPair{FPendingFirst, v});
      ++FData.FPoints.back().PairCount;
      FHavePendingFirst = false;
    } else {
      FPendingFirst = v;
      FHavePendingFirst = true;
    }
    --FStreamValuesLeft;
  }
  return true;
}

void TouchstoneParser::NoiseLine(const std::vector<std::string_view>& w) {
  TNoiseItem item;
  item.Frequency = std::string(w[0]);
  for (std::size_t i = 1; i < w.size(); ++i) item.FItems.emplace_back(w[i]);
  FSNP.NoiseData.FNoiseItems.push_back(std::move(item));
}

bool TouchstoneParser::Finish() {
  if (FStream) {
    if (FStreamValuesLeft > 0) return Fail(FLastValueLine, "the last frequency point is incomplete");
  } else if (!ClosePoint()) {
    return false;
  }
  auto& points = FData.FPoints;
  FData.FRowMajor = true;
  if (FDeclaredPoints >= 0 && std::size_t(FDeclaredPoints) != points.size())
    return Fail(FDeclaredLine, "the file declares " + Plural(std::size_t(FDeclaredPoints), "frequency", "frequencies") +
                                   ", holds " + std::to_string(points.size()));
  if (points.empty()) {
    FData.Size = 0;
    return true;
  }
  const int ports = FStream ? FPorts : int(std::lround(std::sqrt(double(FExpectedPairs))));
  if (FReferenceLine > 0 && FReferences.size() != std::size_t(ports))
    return Fail(FReferenceLine, "[Reference] gives " + Plural(FReferences.size(), "reference", "references") +
                                    " for " + Plural(std::size_t(ports), "port", "ports"));

  if (FStream && FMatrix != MatrixFormat::Full) {
    // Fill the other triangle of every matrix, stored row by row.
    const std::size_t n = std::size_t(ports);
    std::vector<TDataPair> full(points.size() * n * n);
    for (std::size_t p = 0; p < points.size(); ++p) {
      const TDataPair* src = &FData.FPairs[points[p].FirstPair];
      TDataPair* dst = &full[p * n * n];
      for (std::size_t r = 0; r < n; ++r) {
        const std::size_t from = FMatrix == MatrixFormat::Upper ? r : 0;
        const std::size_t to = FMatrix == MatrixFormat::Upper ? n : r + 1;
        for (std::size_t c = from; c < to; ++c) {
          dst[r * n + c] = *src;
          dst[c * n + r] = *src;
          ++src;
        }
      }
      points[p].FirstPair = p * n * n;
      points[p].PairCount = std::uint32_t(n * n);
    }
    FData.FPairs = std::move(full);
  } else {
    FData.FRowMajor = !(ports == 2 && !FOrder12_21);
  }
  // Give back what the guess reserved too much; a little slack is cheaper
  // than copying everything once more.
  auto trim = [](auto& v) {
    if (v.capacity() - v.size() > v.size() / 8) v.shrink_to_fit();
  };
  trim(FData.FPairs);
  trim(FData.FPoints);
  trim(FData.FFrequencyTexts);
  FData.Size = ports;
  const TParameterKind kind = ParameterKindFromText(FSNP.Options.Parameter);
  return kind == TParameterKind::S || Convert(kind);
}

// Y-, Z-, H- and G-parameters become S-parameters once, here, so that every
// view shows (and titles) true S-parameters. Version 1 files hold them
// normalised to the reference resistance, version 2 files in ohms and
// siemens, referred to each port's reference.
bool TouchstoneParser::Convert(TParameterKind kind) {
  const std::string name = FSNP.Options.Parameter;
  const int n = FData.Size;
  if ((kind == TParameterKind::H || kind == TParameterKind::G) && n != 2)
    return Fail(0, name + "-parameters are defined for two ports only; the file has " +
                       Plural(std::size_t(n), "port", "ports"));
  std::vector<double> references;
  if (FVersion2) {
    references = FReferences;
    if (references.empty()) {
      double r = 0;
      if (!ReadPlainNumber(FSNP.Options.Resistance, r) || !std::isfinite(r) || r <= 0)
        return Fail(0, "the reference resistance " + Quoted(FSNP.Options.Resistance) + " is no positive number");
      references.assign(std::size_t(n), r);
    }
  }
  const TDataFormat format = FSNP.Options.DataFormat();
  const auto size = std::size_t(n);
  std::vector<TComplex> matrix(size * size), work;
  for (int p = 0; p < FData.GetCount(); ++p) {
    for (int r = 1; r <= n; ++r)
      for (int c = 1; c <= n; ++c) {
        const TDataPair& pair = FData.GetSParameter(p, r, c);
        matrix[std::size_t(r - 1) * size + std::size_t(c - 1)] = {pair.AsReal(format), pair.AsImaginary(format)};
      }
    const TConversion result = ConvertToS(kind, matrix.data(), n, references.empty() ? nullptr : references.data(), work);
    if (result != TConversion::Done) {
      const std::string at = "the " + name + "-parameters of frequency point " + std::to_string(p + 1) + " (" +
                             std::string(FData.GetParameter(p).Frequency()) + ")";
      const int line = p < int(FPointLines.size()) ? FPointLines[std::size_t(p)] : 0;
      if (result == TConversion::NotFinite) return Fail(line, at + " hold a value that is not finite");
      return Fail(line, at + " have no S-parameter equivalent: " +
                            (kind == TParameterKind::Y ? std::string("Y + 1/R") : name + " + R") + " is singular");
    }
    for (int r = 1; r <= n; ++r)
      for (int c = 1; c <= n; ++c) {
        const TComplex s = matrix[std::size_t(r - 1) * size + std::size_t(c - 1)];
        FData.FPairs[FData.FPoints[std::size_t(p)].FirstPair + std::size_t(FData.PairIndex(r, c))] = {s.real(), s.imag()};
      }
  }
  FSNP.Options.Format = "RI";
  FSNP.Options.Parameter = "S";
  FSNP.ConvertedFrom = name;
  return true;
}

// ---- TSNP ----------------------------------------------------------------

bool TSNP::Load(const std::string& AFileName) {
  Lines.Clear();
  FError.clear();
  std::string text;
  bool missing = false;
  // A missing file is no error: the model stays empty, and LastError says why.
  if (!ReadWholeFile(AFileName, text, FError, &missing)) return missing;
  Lines.Assign(std::move(text));
  FileName = AFileName;
  return true;
}

bool TSNP::Parse() {
  FError.clear();
  TouchstoneParser parser(*this, FError);
  if (parser.Run()) return true;
  // Nothing half-read stays behind.
  NetworkData.Clear();
  NoiseData.Clear();
  ConvertedFrom.clear();
  MixedModeOrder.clear();
  DroppedLines = 0;
  FirstDroppedLine = 0;
  return false;
}

void TSNP::Clear() {
  Lines.Clear();
  Options.Clear();
  NetworkData.Clear();
  NoiseData.Clear();
  FileName = "noname";
  ConvertedFrom.clear();
  MixedModeOrder.clear();
  DroppedLines = 0;
  FirstDroppedLine = 0;
  FError.clear();
}

double TSNP::FreqAs(int Index, int Units) const {
  const double f = NetworkData.FrequencyValue(Index);
  const int code = Options.FrequencyUnitCode();
  if (code == fuUndefined) return f;
  return f * GetCoefficient(code, Units);
}

std::string TSNP::GetShortFileName() const {
  std::string_view name = FileName;
  if (auto slash = name.find_last_of("/\\"); slash != std::string_view::npos)
    name.remove_prefix(slash + 1);
  if (auto dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}
