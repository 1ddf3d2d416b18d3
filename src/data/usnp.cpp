#include "data/usnp.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "data/numread.h"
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
  explicit TouchstoneParser(TSNP& snp) : FSNP(snp), FData(snp.NetworkData) {}

  bool Run(std::string& error);

 private:
  enum class MatrixFormat { Full, Upper, Lower };

  bool Line(std::string_view line, std::string& error);
  void OptionLine(const std::vector<std::string_view>& words);
  void KeywordLine(std::string_view line);
  bool NetworkLine(const std::vector<std::string_view>& words, std::string& error);
  bool StreamLine(const std::vector<std::string_view>& words, std::string& error);
  void NoiseLine(const std::vector<std::string_view>& words);
  void TakeReferences(const std::vector<std::string_view>& words);
  void StartPoint(std::string_view frequency, double value);
  void AddValues(double first, double second);
  // Appends `pairs` pairs read from words[0 .. 2*pairs) to the last point.
  void AddPairs(const std::string_view* words, std::size_t pairs);
  bool Finish(std::string& error);
  std::size_t PairsPerPoint() const;
  void ReserveFromFirstPoint();

  TSNP& FSNP;
  TNetworkData& FData;
  WordSplitter FSplitter;
  std::string FFailure;
  int FLineNumber = 0;
  // Where the text ends, the current line and the first point begin: the
  // first point's size predicts how much room the rest will take.
  const char* FTextEnd = nullptr;
  const char* FLineStart = nullptr;
  const char* FFirstPointLine = nullptr;
  bool FReserved = false;

  double FLastFreq = -1.0;
  bool FNoiseBlock = false;
  bool FEnded = false;
  bool FInformation = false;  // inside [Begin Information] .. [End Information]

  // Version 2 keywords.
  int FPorts = 0;            // [Number of Ports]
  bool FOrder12_21 = false;  // [Two-Port Data Order] 12_21
  MatrixFormat FMatrix = MatrixFormat::Full;
  int FPendingReferences = 0;  // reference values still expected on later lines
  bool FReferenceLineOpen = false;
  // With the port count known, values run freely across lines.
  bool FStream = false;
  std::size_t FStreamValuesLeft = 0;
  // The first number of a pair split across lines, read at once: the word
  // itself may not outlive its line (an unquoted copy does not).
  double FPendingFirst = 0.0;
  std::vector<double> FValues;  // one line's numbers
  bool FHavePendingFirst = false;
};

bool TouchstoneParser::Run(std::string& error) {
  const TLines& lines = FSNP.Lines;
  if (lines.Count() > 0) FTextEnd = lines[lines.Count() - 1].data() + lines[lines.Count() - 1].size();
  for (int i = 0; i < lines.Count() && !FEnded; ++i) {
    FLineNumber = i + 1;
    std::string_view line = lines[i];
    FLineStart = line.data();
    if (!Line(line, error)) return false;
  }
  return Finish(error);
}

bool TouchstoneParser::Line(std::string_view line, std::string& error) {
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
    OptionLine(*w);
    return true;
  }
  if (first == '[') {
    KeywordLine(line);
    return true;
  }
  if (FInformation) return true;
  if (FReferenceLineOpen || FPendingReferences > 0) {
    TakeReferences(*w);
    return true;
  }
  if (FStream && !FNoiseBlock) return StreamLine(*w, error);
  return NetworkLine(*w, error);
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

void TouchstoneParser::KeywordLine(std::string_view line) {
  if (auto bang = line.find('!'); bang != std::string_view::npos) line = line.substr(0, bang);
  const auto open = line.find('[');
  const auto close = line.find(']', open);
  if (close == std::string_view::npos) return;
  const std::string keyword = CollapseKeyword(line.substr(open + 1, close - open - 1));
  const std::string_view rest = line.substr(close + 1);
  const auto& words = FSplitter.Split(rest);
  const std::string value = words.empty() ? std::string() : UpperCaseAscii(words[0]);

  if (keyword == "NUMBER OF PORTS") {
    double n = 0;
    if (!words.empty() && ReadPlainNumber(words[0], n) && n >= 1 && n <= 100000 && n == std::floor(n)) {
      FPorts = int(n);
      if (FData.GetCount() == 0) FStream = true;
    }
  } else if (keyword == "TWO-PORT DATA ORDER") {
    FOrder12_21 = value == "12_21";
  } else if (keyword == "MATRIX FORMAT") {
    FMatrix = value == "UPPER" ? MatrixFormat::Upper
            : value == "LOWER" ? MatrixFormat::Lower
                               : MatrixFormat::Full;
  } else if (keyword == "REFERENCE") {
    FSNP.Options.References.clear();
    FPendingReferences = FPorts;
    FReferenceLineOpen = FPorts == 0;
    TakeReferences(words);
    FReferenceLineOpen = FPorts == 0 && FSNP.Options.References.empty();
  } else if (keyword == "BEGIN INFORMATION") {
    FInformation = true;
  } else if (keyword == "END INFORMATION") {
    FInformation = false;
  } else if (keyword == "NOISE DATA") {
    FNoiseBlock = true;
  } else if (keyword == "END") {
    FEnded = true;
  }
}

void TouchstoneParser::TakeReferences(const std::vector<std::string_view>& words) {
  auto& refs = FSNP.Options.References;
  for (auto word : words) {
    if (FPorts > 0 && FPendingReferences <= 0) break;
    refs.emplace_back(word);
    --FPendingReferences;
  }
  FReferenceLineOpen = false;
  if (!refs.empty()) FSNP.Options.Resistance = refs.front();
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
  FLastFreq = value;
}

void TouchstoneParser::AddPairs(const std::string_view* words, std::size_t pairs) {
  FValues.resize(2 * pairs);
  PlainNumbersOr0(words, 2 * pairs, FValues.data());
  for (std::size_t k = 0; k < pairs; ++k) FData.FPairs.push_back(TDataPair{FValues[2 * k], FValues[2 * k + 1]});
  FData.FPoints.back().PairCount += std::uint32_t(pairs);
}

void TouchstoneParser::AddValues(double first, double second) {
  FData.FPairs.push_back(TDataPair{first, second});
  ++FData.FPoints.back().PairCount;
}

bool TouchstoneParser::NetworkLine(const std::vector<std::string_view>& w, std::string& error) {
  const std::size_t n = w.size();
  if (FNoiseBlock) {
    NoiseLine(w);
    return true;
  }
  if (n % 2 == 0) {
    if (FData.FPoints.empty()) {
      error = "Line " + std::to_string(FLineNumber) + ": data before the first frequency point";
      return false;
    }
    AddPairs(w.data(), n / 2);
    return true;
  }
  double f = 0;
  // An infinite or undefined frequency is no frequency point.
  const bool readable = ReadPlainNumber(w[0], f) && std::isfinite(f);
  if (readable && f > FLastFreq) {
    StartPoint(w[0], f);
    AddPairs(w.data() + 1, (n - 1) / 2);
    return true;
  }
  // The noise block begins at the first 5-word line that does not go on
  // rising in frequency; from then on only noise lines follow.
  if (readable && n == 5 && !FData.FPoints.empty() && f <= FLastFreq) {
    FNoiseBlock = true;
    NoiseLine(w);
  }
  return true;
}

std::size_t TouchstoneParser::PairsPerPoint() const {
  const std::size_t n = std::size_t(FPorts);
  return FMatrix == MatrixFormat::Full ? n * n : n * (n + 1) / 2;
}

bool TouchstoneParser::StreamLine(const std::vector<std::string_view>& w, std::string& error) {
  for (auto word : w) {
    if (FStreamValuesLeft == 0) {
      double f = 0;
      // Frequencies must rise, as in version 1 files; NaN never does.
      if (!ReadPlainNumber(word, f) || !(f > FLastFreq)) {
        error = "Line " + std::to_string(FLineNumber) + ": \"" + std::string(word.substr(0, 40)) +
                "\" is no frequency above the last one";
        return false;
      }
      StartPoint(word, f);
      FStreamValuesLeft = 2 * PairsPerPoint();
      continue;
    }
    if (FHavePendingFirst) {
      AddValues(FPendingFirst, PlainNumberOr0(word));
      FHavePendingFirst = false;
    } else {
      FPendingFirst = PlainNumberOr0(word);
      FHavePendingFirst = true;
    }
    --FStreamValuesLeft;
  }
  return true;
}

void TouchstoneParser::NoiseLine(const std::vector<std::string_view>& w) {
  if (w.size() != 5) return;
  TNoiseItem item;
  item.Frequency = std::string(w[0]);
  for (std::size_t i = 1; i < w.size(); ++i) item.FItems.emplace_back(w[i]);
  FSNP.NoiseData.FNoiseItems.push_back(std::move(item));
}

bool TouchstoneParser::Finish(std::string& error) {
  auto& points = FData.FPoints;
  FData.FRowMajor = true;
  if (points.empty()) {
    FData.Size = 0;
    return true;
  }
  if (FStream && FStreamValuesLeft > 0) {
    error = "The last frequency point is incomplete";
    return false;
  }
  std::size_t expected = points.front().PairCount;
  int ports = FStream ? FPorts : int(std::lround(std::sqrt(double(expected))));
  if (FStream) expected = PairsPerPoint();
  if (expected == 0 || (!FStream && std::size_t(ports) * std::size_t(ports) != expected)) {
    error = "The first frequency point holds " + std::to_string(points.front().PairCount) +
            " value pairs, which form no square matrix";
    return false;
  }
  for (std::size_t i = 0; i < points.size(); ++i)
    if (points[i].PairCount != expected) {
      error = "Frequency point " + std::to_string(i + 1) + " (" +
              std::string(TNetworkParameter(FData, int(i)).Frequency()) + ") holds " +
              std::to_string(points[i].PairCount) + " value pairs instead of " + std::to_string(expected);
      return false;
    }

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
  return true;
}

// ---- TSNP ----------------------------------------------------------------

bool TSNP::Load(const std::string& AFileName) {
  Lines.Clear();
  FError.clear();
  std::error_code ec;
  if (!std::filesystem::exists(AFileName, ec)) return true;
  std::string text;
  if (!ReadWholeFile(AFileName, text, FError)) return false;
  Lines.Assign(std::move(text));
  FileName = AFileName;
  return true;
}

bool TSNP::Parse() {
  FError.clear();
  TouchstoneParser parser(*this);
  if (parser.Run(FError)) return true;
  // Nothing half-read stays behind.
  NetworkData.Clear();
  NoiseData.Clear();
  return false;
}

void TSNP::Clear() {
  Lines.Clear();
  Options.Clear();
  NetworkData.Clear();
  NoiseData.Clear();
  FileName = "noname";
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
