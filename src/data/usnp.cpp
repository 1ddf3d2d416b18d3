#include "data/usnp.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "data/numread.h"
#include "data/numread_inline.h"
#include "data/paramconvert.h"
#include "data/uutils.h"

// ---- small pieces --------------------------------------------------------

void TOptions::Clear() { *this = TOptions(); }

int TOptions::FrequencyUnitCode() const { return UnitFromString(FrequencyUnit); }

std::string_view TNetworkParameter::Frequency() const {
  const std::uint64_t begin = FIndex > 0 ? FData->FrequencyEnd(FIndex - 1) : 0;
  const std::uint64_t end = FData->FrequencyEnd(FIndex);
  return std::string_view(FData->FFrequencyTexts).substr(std::size_t(begin), std::size_t(end - begin));
}

std::uint64_t TNetworkData::FrequencyEnd(int Index) const {
  const std::size_t wraps = std::size_t(std::upper_bound(FWraps.begin(), FWraps.end(), std::size_t(Index)) - FWraps.begin());
  return (std::uint64_t(wraps) << 32) + FFrequencyEnds[std::size_t(Index)];
}

void TNetworkData::AppendFrequency(std::string_view text, double value) {
  const std::uint64_t before = FFrequencyTexts.size();
  FFrequencyTexts.append(text);
  const std::uint64_t end = FFrequencyTexts.size();
  if ((end >> 32) != (before >> 32)) FWraps.push_back(FFrequencies.size());
  FFrequencyEnds.push_back(std::uint32_t(end));
  FFrequencies.push_back(value);
}

int TNetworkParameter::GetCount() const { return int(FData->PairCount(FIndex)); }

TDataPair TNetworkParameter::GetPair(int Index) const {
  if (Index < 0 || std::size_t(Index) >= FData->PairCount(FIndex))
    throw std::out_of_range("List index (" + std::to_string(Index) + ") out of bounds");
  return FData->FPairs.Get(FData->FirstPair(FIndex) + std::size_t(Index));
}

std::size_t TNetworkData::PairCount(int Index) const {
  if (FPairsPerPoint == 0) return FPairs.Size();
  return std::min(FPairsPerPoint, FPairs.Size() - FirstPair(Index));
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

TDataPair TNetworkData::GetSParameter(int Point, int Receive, int Source) const {
  CheckPoint(Point);
  if (Receive < 1 || Receive > Size || Source < 1 || Source > Size)
    throw std::out_of_range("Port out of range");
  return TNetworkParameter(*this, Point).GetPair(PairIndex(Receive, Source));
}

double TNetworkData::FrequencyValue(int Point) const {
  CheckPoint(Point);
  return FFrequencies[std::size_t(Point)];
}

void TNetworkData::Clear() {
  // Swapped out, so the memory goes back at once.
  std::vector<double>().swap(FFrequencies);
  std::vector<std::uint32_t>().swap(FFrequencyEnds);
  FWraps.clear();
  std::string().swap(FFrequencyTexts);
  FPairs.Clear();
  FPairsPerPoint = 0;
  FRowMajor = false;
  Size = 0;
}

// ---- the reader ----------------------------------------------------------

namespace {

bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }

// End of the word that starts at line[i]: the first separator or "!" (the
// bytes up to 0x21) at or after i. Eight bytes at a time where possible;
// words of numbers are long enough for it to matter.
[[gnu::always_inline]] inline std::size_t WordEnd(std::string_view line, std::size_t i) {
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

// Words of a text without quotes, up to its comment: the bytes above the
// blank that follow a blank or the start, before the first "!" (a "!"
// inside a word ends it and begins the comment), sixteen bytes at a time
// where the processor allows.
std::size_t CountPlainWords(std::string_view text) {
  text = text.substr(0, text.find('!'));
  std::size_t count = 0, i = 0;
  bool inWord = false;
#if defined(__SSE2__)
  const __m128i blank = _mm_set1_epi8(0x20);
  const __m128i flip = _mm_set1_epi8(char(0x80));
  while (i + 16 <= text.size()) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    // Bytes above the blank, compared unsigned.
    const unsigned word =
        unsigned(_mm_movemask_epi8(_mm_cmpgt_epi8(_mm_xor_si128(v, flip), _mm_xor_si128(blank, flip))));
    const unsigned starts = word & ~((word << 1) | unsigned(inWord));
    count += std::size_t(__builtin_popcount(starts & 0xFFFFu));
    inWord = (word >> 15) & 1u;
    i += 16;
  }
#endif
  for (; i < text.size(); ++i) {
    const bool word = static_cast<unsigned char>(text[i]) > 0x20;
    count += word && !inWord;
    inWord = word;
  }
  return count;
}

// Splits a line into words: control characters and blanks separate, a word
// that starts with a double quote runs to the closing one (doubled quotes
// inside stand for one), and "!" outside quotes starts a comment. Words are
// taken a batch at a time, so a line of millions of values needs no list of
// them all.
class WordSplitter {
 public:
  static constexpr std::size_t All = std::size_t(-1);

  // Starts on `line` and takes its first words, at most `most`; empty words
  // (from "") are left out when `dropEmpty` holds.
  const std::vector<std::string_view>& Split(std::string_view line, std::size_t most = All,
                                             bool dropEmpty = false) {
    FLine = line;
    FPosition = 0;
    FDone = false;
    FDropEmpty = dropEmpty;
    return More(most);
  }
  // The next words of the same line, in place of the ones taken before.
  const std::vector<std::string_view>& More(std::size_t most) {
    FWords.clear();
    FUnquoted.clear();
    std::string_view word;
    bool doubled = false;
    while (FWords.size() < most) {
      if (!Scan(FPosition, word, doubled)) {
        FDone = true;
        break;
      }
      if (doubled) {
        auto text = std::make_unique<std::string>();
        for (std::size_t k = 0; k < word.size(); ++k) {
          text->push_back(word[k]);
          if (word[k] == '"') ++k;
        }
        FUnquoted.push_back(std::move(text));
        word = *FUnquoted.back();
      }
      if (word.empty() && FDropEmpty) continue;
      FWords.push_back(word);
    }
    if (!FDone) {
      // Nothing but blanks or a comment may follow.
      std::size_t i = FPosition;
      FDone = !Scan(i, word, doubled);
    }
    return FWords;
  }
  // Whether the words taken so far reach the end of the line.
  bool Complete() const { return FDone; }
  // How many words the rest of the line holds, without taking them.
  std::size_t CountRest() const {
    if (PlainRest()) return CountPlainWords(Rest());
    std::size_t count = 0, i = FPosition;
    std::string_view word;
    bool doubled = false;
    while (Scan(i, word, doubled))
      if (!FDropEmpty || !word.empty()) ++count;
    return count;
  }
  // The rest of the line after the words taken, and whether it holds no
  // quote: then its words are simply the runs of bytes above the blank, up
  // to a "!" that starts a comment.
  std::string_view Rest() const { return FLine.substr(FPosition); }
  bool PlainRest() const { return Rest().find('"') == std::string_view::npos; }

 private:
  // The next word at or after `i` as written (quotes taken off, doubled
  // ones still doubled); false at the end of the line or at a comment.
  bool Scan(std::size_t& i, std::string_view& word, bool& doubled) const {
    const std::string_view line = FLine;
    const std::size_t n = line.size();
    doubled = false;
    while (i < n && IsSeparator(line[i])) ++i;
    if (i >= n || line[i] == '!') return false;
    if (line[i] == '"') {
      ++i;
      const std::size_t start = i;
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
      word = line.substr(start, i - start);
      if (i < n) ++i;  // the closing quote
      return true;
    }
    const std::size_t start = i;
    i = WordEnd(line, i);
    word = line.substr(start, i - start);
    return true;
  }

  std::string_view FLine;
  std::size_t FPosition = 0;
  bool FDone = true;
  bool FDropEmpty = false;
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
  TouchstoneParser(TSNP& snp, const TLines& lines, std::string& error)
      : FSNP(snp), FData(snp.NetworkData), FLines(lines), FError(error) {}

  bool Run();
  // Reads the lines, without the checks and conversions at the end.
  bool Walk();
  // The line on which point `Point` begins, found by reading the text again
  // as far as that point; 0 when there is none.
  static int LineOfPoint(const TLines& lines, int Point);

 private:
  enum class MatrixFormat { Full, Upper, Lower };
  // The point that data lines of an even word count go on filling.
  enum class OpenPoint { None, Kept, Dropped };

  bool Line(std::string_view line);
  // The common line of numbers alone, read without a list of its words.
  enum class Quick { Done, Failed, NotMine };
  Quick NumbersLine(std::string_view line);
  // Reads the words of a line of numbers alone into FValues, from `p` to
  // the line's end: `end`, or with InText the first LF or CR (then left in
  // `lineEnd`). False for anything else: quotes, a word that is no number,
  // too many words; with InText also a comment, a Ctrl-Z, or a line whose
  // end is not read yet.
  template <bool InText>
  bool ReadNumbers(const char* p, const char* end, const char*& lineEnd, std::size_t& count,
                   std::string_view& first);
  // Takes the values read for the current line.
  Quick TakeNumbers(std::size_t count, std::string_view first);
  // A line whose words are all in `words`.
  bool Words(const std::vector<std::string_view>& words, std::string_view line);
  // A line of more words than one batch holds, `words` its first batch:
  // data are taken batch by batch.
  bool LongLine(const std::vector<std::string_view>& words, std::string_view line);
  void OptionLine(const std::vector<std::string_view>& words);
  bool KeywordLine(std::string_view line);
  // A data line of `count` words, of which `words` holds the first ones
  // (all of them when the splitter has reached the line's end).
  bool NetworkLine(const std::vector<std::string_view>& words, std::size_t count);
  bool StreamLine(const std::vector<std::string_view>& words);
  bool NoiseBlockLine(const std::vector<std::string_view>& words);
  void NoiseLine(const std::vector<std::string_view>& words);
  bool TakeReferences(const std::vector<std::string_view>& words);
  void StartPoint(std::string_view frequency, double value);
  // Counts `pairs` more pairs for the open point: false when it would hold
  // more than the first point does.
  bool CountPairs(std::size_t pairs);
  // Appends `pairs` pairs read from the words from words[from] on (batch
  // after batch when the line goes on) to the open point.
  bool AddPairs(const std::vector<std::string_view>& words, std::size_t from, std::size_t pairs);
  // The same with the values read already.
  void AddValues(const double* values, std::size_t pairs);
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
  const TLines& FLines;
  std::string& FError;
  WordSplitter FSplitter;
  int FLineNumber = 0;
  // Where the text ends, the current line and the first point begin: the
  // first point's size predicts how much room the rest will take.
  std::uint64_t FTextEnd = 0;
  std::uint64_t FLineStart = 0;
  std::uint64_t FFirstPointLine = 0;
  bool FReserved = false;
  // LineOfPoint's reading stops as the point after this one begins.
  int FStopAfterPoint = -1;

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
  // Words taken at once; longer lines are read a batch at a time.
  static constexpr std::size_t kBatch = 4096;
  std::vector<double> FValues = std::vector<double>(kBatch + 1);  // of a line of numbers alone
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

bool TouchstoneParser::Run() { return Walk() && Finish(); }

int TouchstoneParser::LineOfPoint(const TLines& lines, int Point) {
  TSNP scratch;
  std::string error;
  TouchstoneParser again(scratch, lines, error);
  again.FStopAfterPoint = Point;
  again.Walk();
  return scratch.NetworkData.GetCount() > Point ? again.FLineNumber : 0;
}

bool TouchstoneParser::Walk() {
  TLines::Walker walker(FLines);
  FTextEnd = walker.Size();
  std::string_view line;
  while (!FEnded) {
    if (!FInformation && !FReferencesOpen && !FNoiseBlock && !FStream) {
      // Lines of numbers alone are read straight from the text, their end
      // found as their words are read; anything else goes line by line.
      const char* lineEnd = nullptr;
      std::size_t count = 0;
      std::string_view first;
      if (ReadNumbers<true>(walker.Begin(), walker.End(), lineEnd, count, first) && walker.CanTake(lineEnd)) {
        ++FLineNumber;
        FLineStart = walker.NextOffset();
        const Quick quick = TakeNumbers(count, first);
        if (quick == Quick::Failed) return false;
        if (quick == Quick::Done) {
          walker.Take(lineEnd);
          continue;
        }
        --FLineNumber;
      }
    }
    if (!walker.Next(line)) break;
    ++FLineNumber;
    FLineStart = walker.Offset();
    if (!Line(line)) return false;
  }
  if (!walker.Error().empty()) return Fail(0, walker.Error());
  return true;
}

bool TouchstoneParser::Line(std::string_view line) {
  if (!FInformation && !FReferencesOpen && !FNoiseBlock && !FStream) {
    const Quick quick = NumbersLine(line);
    if (quick != Quick::NotMine) return quick == Quick::Done;
  }
  // Empty words (from "") carry nothing.
  const auto& words = FSplitter.Split(line, kBatch + 1, true);
  if (!FSplitter.Complete()) return LongLine(words, line);
  return Words(words, line);
}

template <bool InText>
bool TouchstoneParser::ReadNumbers(const char* p, const char* end, const char*& lineEnd, std::size_t& count,
                                   std::string_view& first) {
  // The words are read where they stand, each number to its end at once.
  double* const values = FValues.data();
  count = 0;
  for (;;) {
    while (p < end && IsSeparator(*p)) {
      if constexpr (InText) {
        if (static_cast<unsigned char>(*p) < 0x20 && (*p == '\n' || *p == '\r' || *p == '\x1A')) {
          if (*p == '\x1A') return false;
          lineEnd = p;
          return true;
        }
      }
      ++p;
    }
    if (p == end) return !InText;
    if (*p == '!') return !InText;
    if (*p == '"' || count > kBatch) return false;
    const char* wordEnd = ReadPlainNumberWord(p, end, values[count]);
    if (!wordEnd) return false;
    if (count++ == 0) first = std::string_view(p, std::size_t(wordEnd - p));
    p = wordEnd;
  }
}

TouchstoneParser::Quick TouchstoneParser::NumbersLine(std::string_view line) {
  // Anything but plain numbers (quotes, text, a number that does not read)
  // goes the general way, which also words the errors; so does a line too
  // long for one batch. Nothing is changed before that is known.
  const char* lineEnd = nullptr;
  std::size_t count = 0;
  std::string_view first;
  if (!ReadNumbers<false>(line.data(), line.data() + line.size(), lineEnd, count, first)) return Quick::NotMine;
  return TakeNumbers(count, first);
}

TouchstoneParser::Quick TouchstoneParser::TakeNumbers(std::size_t count, std::string_view first) {
  if (count == 0) return Quick::Done;
  if (count % 2 == 0) {
    if (FOpen == OpenPoint::None) return Quick::NotMine;
    if (FOpen == OpenPoint::Dropped) CountDropped();
    if (!CountPairs(count / 2)) return Quick::Failed;
    AddValues(FValues.data(), count / 2);
    return Quick::Done;
  }
  const double f = FValues[0];
  if (!std::isfinite(f)) return Quick::NotMine;
  const bool rises = f > FLastFreq;
  const std::size_t pairs = (count - 1) / 2;
  if (rises && pairs == FExpectedPairs && pairs > 0 && FReserved && FStopAfterPoint < 0 &&
      (FOpen == OpenPoint::None || (FOpen == OpenPoint::Kept && FOpenPairs == FExpectedPairs))) {
    // The commonest line of all, a whole point after whole points: the
    // steps below, less the checks that cannot fail here.
    FData.AppendFrequency(first, f);
    FLastFreq = f;
    FOpen = OpenPoint::Kept;
    FOpenPairs = pairs;
    FOpenStartLine = FOpenLastLine = FLineNumber;
    AddValues(FValues.data() + 1, pairs);
    return Quick::Done;
  }
  if (!rises && count == 5 && !FData.FFrequencies.empty()) return Quick::NotMine;  // noise
  if (!ClosePoint()) return Quick::Failed;
  if (rises) {
    StartPoint(first, f);
    FOpen = OpenPoint::Kept;
  } else {
    CountDropped();
    FOpen = OpenPoint::Dropped;
  }
  FOpenPairs = 0;
  FOpenStartLine = FLineNumber;
  if (!CountPairs(pairs)) return Quick::Failed;
  AddValues(FValues.data() + 1, pairs);
  return Quick::Done;
}

bool TouchstoneParser::Words(const std::vector<std::string_view>& w, std::string_view line) {
  if (w.empty()) return true;
  const char first = w[0][0];
  if (first == '#') {
    FReferencesOpen = false;
    OptionLine(w);
    return true;
  }
  if (first == '[') return KeywordLine(line);
  if (FInformation) return true;
  if (FReferencesOpen) {
    // A line continues the references only while they are short and it
    // holds no more values than are missing; anything else is data.
    FReferencesOpen = false;
    const std::size_t missing = FPorts > 0 ? std::size_t(FPorts) - std::min(FReferences.size(), std::size_t(FPorts)) : 0;
    if (w.size() <= missing) return TakeReferences(w);
  }
  if (FNoiseBlock) return NoiseBlockLine(w);
  if (FStream) return StreamLine(w);
  return NetworkLine(w, w.size());
}

bool TouchstoneParser::LongLine(const std::vector<std::string_view>& w, std::string_view line) {
  const std::size_t count = w.size() + FSplitter.CountRest();
  const char first = w[0][0];
  const std::size_t missing = FPorts > 0 ? std::size_t(FPorts) - std::min(FReferences.size(), std::size_t(FPorts)) : 0;
  if (first == '#' || first == '[' || FInformation || (FReferencesOpen && count <= missing)) {
    // Lines of these kinds are short in any sensible file: all words at once.
    return Words(FSplitter.Split(line, WordSplitter::All, true), line);
  }
  FReferencesOpen = false;
  if (FNoiseBlock) return NoiseBlockLine(w);
  if (FStream) {
    if (!StreamLine(w)) return false;
    while (!FSplitter.Complete())
      if (!StreamLine(FSplitter.More(kBatch))) return false;
    return true;
  }
  return NetworkLine(w, count);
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
  if (FLineStart <= FFirstPointLine || FTextEnd < FLineStart) return;
  const std::size_t pairCount = FData.FPairs.Size();
  const std::size_t frequencyLength = FData.FFrequencyTexts.size();
  const std::size_t pointBytes = std::size_t(FLineStart - FFirstPointLine);
  const std::size_t estimate = std::size_t(FTextEnd - FLineStart) / pointBytes;
  const std::size_t points = FData.FFrequencies.size() + 1 + estimate + estimate / 16;
  try {
    FData.FFrequencies.reserve(points);
    FData.FFrequencyEnds.reserve(points);
    FData.FPairs.Reserve(points * pairCount);
    FData.FFrequencyTexts.reserve(points * (frequencyLength + 2));
  } catch (const std::exception&) {
    // Only a guess: the vectors grow as they need to.
  }
}

void TouchstoneParser::StartPoint(std::string_view frequency, double value) {
  if (FData.FFrequencies.empty()) FFirstPointLine = FLineStart;
  else if (!FReserved) ReserveFromFirstPoint();
  FData.AppendFrequency(frequency, value);
  if (FStopAfterPoint >= 0 && FData.GetCount() > FStopAfterPoint) FEnded = true;
  FLastFreq = value;
}

std::string TouchstoneParser::PointName() const {
  if (FOpen == OpenPoint::Dropped) return "the point dropped at line " + std::to_string(FOpenStartLine);
  return "frequency point " + std::to_string(FData.GetCount()) + " (" +
         std::string(TNetworkParameter(FData, FData.GetCount() - 1).Frequency()) + ")";
}

bool TouchstoneParser::CountPairs(std::size_t pairs) {
  if (FExpectedPairs > 0 && FOpenPairs + pairs > FExpectedPairs)
    return Fail(FLineNumber, "these values would give " + PointName() + " " + std::to_string(FOpenPairs + pairs) +
                                 " value pairs instead of " + std::to_string(FExpectedPairs));
  FOpenPairs += pairs;
  FOpenLastLine = FLineNumber;
  return true;
}

void TouchstoneParser::AddValues(const double* values, std::size_t pairs) {
  if (FOpen == OpenPoint::Dropped) return;
  auto& out = FData.FPairs;
  for (std::size_t k = 0; k < pairs; ++k) out.Append(values[2 * k], values[2 * k + 1]);
}

bool TouchstoneParser::AddPairs(const std::vector<std::string_view>& words, std::size_t from, std::size_t pairs) {
  if (!CountPairs(pairs)) return false;
  if (FOpen == OpenPoint::Dropped) return true;
  auto& out = FData.FPairs;
  auto bad = [this](std::string_view word) { return Fail(FLineNumber, Quoted(word) + " is not a number"); };
  if (words.size() - from == 2 * pairs) {
    const std::string_view* w = words.data() + from;
    for (std::size_t k = 0; k < pairs; ++k) {
      double first = 0, second = 0;
      if (!ReadPlainNumberInline(w[2 * k], first)) return bad(w[2 * k]);
      if (!ReadPlainNumberInline(w[2 * k + 1], second)) return bad(w[2 * k + 1]);
      out.Append(first, second);
    }
    return true;
  }
  // The line goes on beyond this batch: its values come batch by batch, and
  // a pair may begin in one and end in the next. The first point's room is
  // known now, rather than found by growing (which would hold two copies).
  if (FData.GetCount() == 1) out.Reserve(out.Size() + pairs);
  std::size_t left = 2 * pairs;
  double first = 0;
  auto take = [&](std::string_view word) {
    double v = 0;
    if (!ReadPlainNumberInline(word, v)) return false;
    if (left-- % 2 == 0) first = v;
    else out.Append(first, v);
    return true;
  };
  for (std::size_t i = from; i < words.size(); ++i)
    if (!take(words[i])) return bad(words[i]);
  if (FSplitter.PlainRest()) {
    // No quotes: the words straight from the text, without lists of them.
    // The rest holds `left` words before any comment.
    const std::string_view rest = FSplitter.Rest();
    const char* p = rest.data();
    const char* const end = p + rest.size();
    // Numbers as read, digits and places: the store codes them without
    // dividing and checking each one.
    TReadNumber pair[2];
    pair[0].Value = first;
    std::size_t have = left % 2;  // a pair begun in the batch
    while (left > 0) {
      while (p < end && IsSeparator(*p)) ++p;
      const char* wordEnd = p < end ? ReadPlainNumberWord(p, end, pair[have]) : nullptr;
      if (!wordEnd) {
        const std::size_t at = std::size_t(p - rest.data());
        return bad(rest.substr(at, WordEnd(rest, at) - at));
      }
      p = wordEnd;
      --left;
      if (++have == 2) {
        out.AppendRead(pair[0], pair[1]);
        have = 0;
      }
    }
    return true;
  }
  while (left > 0) {
    for (const std::string_view word : FSplitter.More(kBatch))
      if (!take(word)) return bad(word);
  }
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
    FData.FPairsPerPoint = FExpectedPairs;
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

bool TouchstoneParser::NetworkLine(const std::vector<std::string_view>& w, std::size_t n) {
  if (n % 2 == 0) {
    // A continuation of the open point.
    if (FOpen == OpenPoint::None) return Fail(FLineNumber, "data before the first frequency point");
    if (FOpen == OpenPoint::Dropped) CountDropped();
    return AddPairs(w, 0, n / 2);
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
    return AddPairs(w, 1, (n - 1) / 2);
  }
  // The noise block begins at the first 5-word line that does not go on
  // rising in frequency.
  if (n == 5 && !FData.FFrequencies.empty()) {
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
  return AddPairs(w, 1, (n - 1) / 2);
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
      FData.FPairsPerPoint = PairsPerPoint();
      continue;
    }
    if (FHavePendingFirst) {
      FData.FPairs.Append(FPendingFirst, v);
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
  const std::size_t points = FData.FFrequencies.size();
  FData.FRowMajor = true;
  if (FDeclaredPoints >= 0 && std::size_t(FDeclaredPoints) != points)
    return Fail(FDeclaredLine, "the file declares " + Plural(std::size_t(FDeclaredPoints), "frequency", "frequencies") +
                                   ", holds " + std::to_string(points));
  if (points == 0) {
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
    TPairStore full;
    full.Resize(points * n * n);
    for (std::size_t p = 0; p < points; ++p) {
      std::size_t src = FData.FirstPair(int(p));
      const std::size_t dst = p * n * n;
      for (std::size_t r = 0; r < n; ++r) {
        const std::size_t from = FMatrix == MatrixFormat::Upper ? r : 0;
        const std::size_t to = FMatrix == MatrixFormat::Upper ? n : r + 1;
        for (std::size_t c = from; c < to; ++c) {
          const TDataPair pair = FData.FPairs.Get(src++);
          full.Set(dst + r * n + c, pair);
          full.Set(dst + c * n + r, pair);
        }
      }
    }
    FData.FPairs = std::move(full);
    FData.FPairsPerPoint = n * n;
  } else {
    FData.FRowMajor = !(ports == 2 && !FOrder12_21);
  }
  // Give back what the guess reserved too much; a little slack is cheaper
  // than copying everything once more.
  auto trim = [](auto& v) {
    if (v.capacity() - v.size() > v.size() / 8) v.shrink_to_fit();
  };
  if (FData.FPairs.Capacity() - FData.FPairs.Size() > FData.FPairs.Size() / 8) FData.FPairs.ShrinkToFit();
  trim(FData.FFrequencies);
  trim(FData.FFrequencyEnds);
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
      const int line = LineOfPoint(FLines, p);
      if (result == TConversion::NotFinite) return Fail(line, at + " hold a value that is not finite");
      return Fail(line, at + " have no S-parameter equivalent: " +
                            (kind == TParameterKind::Y ? std::string("Y + 1/R") : name + " + R") + " is singular");
    }
    for (int r = 1; r <= n; ++r)
      for (int c = 1; c <= n; ++c) {
        const TComplex s = matrix[std::size_t(r - 1) * size + std::size_t(c - 1)];
        FData.FPairs.Set(FData.FirstPair(p) + std::size_t(FData.PairIndex(r, c)), {s.real(), s.imag()});
      }
  }
  FSNP.Options.Format = "RI";
  FSNP.Options.Parameter = "S";
  FSNP.ConvertedFrom = name;
  return true;
}

// ---- TSNP ----------------------------------------------------------------

bool TSNP::Load(const std::string& AFileName) {
  FError.clear();
  bool missing = false;
  // A missing file is no error: the model stays empty, and LastError says why.
  if (!Lines.Load(AFileName, FError, &missing)) return missing;
  FileName = AFileName;
  return true;
}

bool TSNP::Parse() {
  FError.clear();
  bool parsed = false;
  {
    TouchstoneParser parser(*this, Lines, FError);
    parsed = parser.Run();
  }
  // The text has served its purpose: only the model is kept.
  Lines.Clear();
  if (parsed) return true;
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
  return ConvertUnits(Options.FrequencyUnitCode(), Units, NetworkData.FrequencyValue(Index));
}

std::string TSNP::GetShortFileName() const {
  std::string_view name = FileName;
  if (auto slash = name.find_last_of("/\\"); slash != std::string_view::npos)
    name.remove_prefix(slash + 1);
  if (auto dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}
