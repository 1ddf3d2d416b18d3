/*
 * Keeps goal lines in blocks of BlockSize slots and reads them from goal files. Add fills the next
 * slot of the last block, and GetItems hands out a shared_ptr that shares its block's ownership,
 * so a goal stays valid while any holder keeps it, even after Clear. ParseLine splits one file
 * line on ";" and passes the fields to Add; Load and LoadDefault feed it every line of a file.
 * GetFirst and GetNext walk only the active goals, finding a goal's index from its address.
 */
#include "data/ugoals.h"

#include <cmath>
#include <filesystem>
#include <functional>

#include "data/filecheck.h"
#include "data/numread.h"
#include "data/textlines.h"
#include "data/uconst.h"
#include "data/uutils.h"

void TGoal::SetFromFrequency(double AValue) { FFromFrequency = AValue; }

void TGoal::SetToFrequency(double AValue) { FToFrequency = AValue; }

void TGoal::SetGoal(double AValue) {
  FGoal = AValue;
  FDrawn = Drawn::WholeToGoal;
}

void TGoal::SetGoalStop(double AValue) {
  FGoalStop = AValue;
  // Keeps the start drawn when SetGoal ran first. Add calls SetGoal and then SetGoalStop, so every
  // added goal ends as WholeToStop: points 0 and 1 sit at the start value, and points 2 and 3 at
  // the stop value.
  FDrawn = FDrawn == Drawn::Nothing || FDrawn == Drawn::EndToStop ? Drawn::EndToStop : Drawn::WholeToStop;
}

TDoublePoint TGoal::GetPoints(int Index) const {
  const bool start = FDrawn == Drawn::WholeToGoal || FDrawn == Drawn::WholeToStop;
  const bool end = FDrawn != Drawn::Nothing;
  const double endValue = FDrawn == Drawn::WholeToGoal ? FGoal : FGoalStop;
  switch (Index) {
    // For an upper limit at -20 with SideMarks 10, point 0 is (from, -30): the tick hangs 10 below
    // the line. A part the setters have not drawn yet gives 0.
    case 0: return {FFromFrequency, start ? TickEnd(FGoal) : 0.0};
    case 1: return {FFromFrequency, start ? FGoal : 0.0};
    case 2: return {FToFrequency, end ? endValue : 0.0};
    case 3: return {FToFrequency, end ? TickEnd(endValue) : 0.0};
    default: return {};
  }
}

TGoalPtr TGoals::GetItems(int Index) const {
  if (Index < 0 || Index >= GetCount()) return nullptr;
  // Shares the ownership of the goal's block.
  return TGoalPtr(FBlocks[std::size_t(Index / BlockSize)], &At(Index));
}

TGoalPtr TGoals::Add(const std::string& Title, double AFrom, double ATo, double AGoalStart,
                     double AGoalStop, bool AAbove) {
  // A new block is made whenever the count is a multiple of BlockSize, so goal 1024 opens the
  // second block. Blocks never move, so earlier goals keep their addresses.
  if (FCount % BlockSize == 0) FBlocks.push_back(std::make_shared<TGoal[]>(BlockSize));
  TGoal& goal = At(FCount++);
  goal.FromAbove = AAbove;
  goal.Title = Title;
  goal.SetFromFrequency(AFrom);
  goal.SetToFrequency(ATo);
  goal.Sloped = !(AGoalStop == AGoalStart);
  goal.SetGoal(AGoalStart);
  goal.SetGoalStop(AGoalStop);
  return GetItems(FCount - 1);
}

namespace {

bool IsControlOrBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsControlOrBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsControlOrBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A frequency with an optional unit suffix, in hertz; blanks anywhere are
// ignored ("1 000 000", "1500 MHz").
bool ReadFrequency(std::string_view field, double& hertz) {
  std::string text;
  for (char c : field)
    if (c != ' ') text.push_back(c);
  // A plain number reads at once. Otherwise only its leading number is read, and the rest must
  // name a unit, so "1 GHz" becomes "1GHz" and is then converted to hertz.
  if (ReadPlainNumber(text, hertz)) return true;
  const std::size_t numberLength = PlainNumberPrefix(text);
  if (numberLength == 0 || !ReadPlainNumber(std::string_view(text).substr(0, numberLength), hertz))
    return false;
  const int unit = UnitFromString(Trim(std::string_view(text).substr(numberLength)));
  if (unit == fuUndefined) return false;
  hertz = ConvertUnits(unit, fuHz, hertz);
  return true;
}

bool ReadValue(std::string_view field, double& value) {
  // Infinite and NaN limit values are refused.
  return ReadPlainNumber(Trim(field), value) && std::isfinite(value);
}

}  // namespace

bool TGoals::ParseLine(std::string_view Line) {
  const std::string_view line = Trim(Line);
  // Blank lines and "#" comment lines add nothing and report false.
  if (line.empty() || line.front() == '#') return false;
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t semicolon = line.find(';', start);
    fields.push_back(line.substr(start, semicolon == std::string_view::npos ? std::string_view::npos
                                                                            : semicolon - start));
    if (semicolon == std::string_view::npos) break;
    start = semicolon + 1;
  }
  // One ";" closing the line is tolerated; any other empty field would
  // shift the meaning of the fields after it, so the line is refused.
  if (fields.size() > 1 && fields.back().empty()) fields.pop_back();
  for (auto f : fields)
    if (Trim(f).empty()) return false;
  // "Pass;1 GHz;2 GHz;-20;TRUE" has five fields, and its stop value is its start value. A sixth
  // field adds a separate stop value before the flag.
  if (fields.size() != 5 && fields.size() != 6) return false;

  double from = 0, to = 0, start_value = 0, stop_value = 0;
  if (!ReadFrequency(fields[1], from) || !ReadFrequency(fields[2], to)) return false;
  if (!std::isfinite(from) || !std::isfinite(to)) return false;
  if (!ReadValue(fields[3], start_value)) return false;
  if (fields.size() == 6) {
    if (!ReadValue(fields[4], stop_value)) return false;
  } else {
    stop_value = start_value;
  }
  // Any last field other than TRUE (in any case) gives a lower limit.
  const bool above = UpperCaseAscii(Trim(fields.back())) == "TRUE";
  Add(std::string(fields[0]), from, to, start_value, stop_value, above);
  return true;
}

bool TGoals::Load(const std::string& FileName, std::string* Reason) {
  std::string error;
  TLines lines;
  if (!lines.Load(FileName, error)) {
    if (Reason) *Reason = error;
    return false;
  }
  // Lines that do not parse are skipped without a word, and the file still counts as loaded.
  lines.ForEach([this](std::string_view line) { ParseLine(line); });
  LastFile = FileName;
  return true;
}

bool TGoals::LoadDefault(std::string* Reason) {
  const std::string folder = GetDocumentsDir();
  // Without a data folder there is nothing to load, which is no failure.
  if (folder.empty()) return true;
  const std::string name = folder + kGoalsFolder + "/" + kDefaultGoalFile;
  std::string why;
  switch (CheckFileToRead(name, MaxDefaultFileSize, why)) {
    case TFileCheck::Missing: return true;
    case TFileCheck::Refused: break;
    case TFileCheck::Ready:
      if (Load(name)) return true;
      // Load's own reason is replaced by this shorter one.
      why = "Cannot read " + name;
      break;
  }
  if (Reason) *Reason = why;
  return false;
}

void TGoals::Clear() {
  // Only the list's own references go; blocks that hold goals still in use elsewhere stay alive.
  FBlocks.clear();
  FCount = 0;
}

void TGoals::DeactivateAll() {
  for (int i = 0; i < FCount; ++i) At(i).Active = false;
}

int TGoals::IndexOf(const TGoal* Goal) const {
  // std::less gives a total order even for pointers into different blocks, where the plain <
  // operator does not.
  const std::less<const TGoal*> before;
  for (std::size_t b = 0; b < FBlocks.size(); ++b) {
    const TGoal* first = FBlocks[b].get();
    if (!before(Goal, first) && before(Goal, first + BlockSize)) {
      // A goal in slot 5 of block 2 gives 2 * 1024 + 5 = 2053.
      return int(b) * BlockSize + int(Goal - first);
    }
  }
  return -1;
}

TGoalPtr TGoals::GetFirst() const { return GetNext(nullptr); }

TGoalPtr TGoals::GetNext(const TGoal* Base) const {
  int i = 0;
  if (Base) {
    const int base = IndexOf(Base);
    // A goal from outside the list ends the walk.
    if (base < 0) return nullptr;
    i = base + 1;
  }
  for (; i < FCount; ++i)
    if (At(i).Active) return GetItems(i);
  return nullptr;
}
