// Feeds arbitrary bytes to the goal-file reader, line by line as Load does.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/ugoals.h"
#include "data/textlines.h"
#include "data/uutils.h"
#include "fuzz_check.h"

namespace {

bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void CheckGoal(const TGoal& g) {
  const double tick = g.FromAbove ? -g.SideMarks : g.SideMarks;
  FUZZ_CHECK(Same(g.GetPoints(0).X, g.FromFrequency()));
  FUZZ_CHECK(Same(g.GetPoints(1).X, g.FromFrequency()));
  FUZZ_CHECK(Same(g.GetPoints(2).X, g.ToFrequency()));
  FUZZ_CHECK(Same(g.GetPoints(3).X, g.ToFrequency()));
  FUZZ_CHECK(Same(g.GetPoints(1).Y, g.Goal()));
  FUZZ_CHECK(Same(g.GetPoints(2).Y, g.GoalStop()));
  FUZZ_CHECK(Same(g.GetPoints(0).Y, g.Goal() + tick));
  FUZZ_CHECK(Same(g.GetPoints(3).Y, g.GoalStop() + tick));
  FUZZ_CHECK(g.Sloped == !(g.GoalStop() == g.Goal()));
  FUZZ_CHECK(!g.Active);
  FUZZ_CHECK(!g.Title.empty());
  // The ends in every display unit: not-a-number stays so, the sign stays,
  // and the order of the two ends stays (the yield relies on it).
  for (int units = fuHz; units <= fuTHz; ++units) {
    const double from = ConvertUnits(fuHz, units, g.FromFrequency());
    const double to = ConvertUnits(fuHz, units, g.ToFrequency());
    FUZZ_CHECK(std::isnan(from) == std::isnan(g.FromFrequency()));
    FUZZ_CHECK(std::isnan(from) || std::signbit(from) == std::signbit(g.FromFrequency()));
    if (g.FromFrequency() <= g.ToFrequency()) FUZZ_CHECK(from <= to);
    if (g.FromFrequency() == g.ToFrequency()) FUZZ_CHECK(from == to);
  }
  // The goals grid shows the values with the label format.
  for (double v : {g.FromFrequency(), g.ToFrequency(), g.Goal(), g.GoalStop()}) {
    FUZZ_CHECK(!FloatToStrFine(v, '.').empty());
    FUZZ_CHECK(!FloatToStrFine(v, ',').empty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  TLines lines;
  lines.Assign(std::string(reinterpret_cast<const char*>(bytes), size));
  TGoals goals;
  lines.ForEach([&goals](std::string_view line) {
    const int before = goals.GetCount();
    const bool added = goals.ParseLine(line);
    FUZZ_CHECK(goals.GetCount() == before + (added ? 1 : 0));
    if (added) CheckGoal(*goals.GetItems(before));
  });
  FUZZ_CHECK(goals.GetItems(-1) == nullptr);
  FUZZ_CHECK(goals.GetItems(goals.GetCount()) == nullptr);

  // Walking the active goals visits each once, in order.
  for (int i = 0; i < goals.GetCount(); i += 2) goals.GetItems(i)->Active = true;
  int visited = 0;
  for (TGoalPtr g = goals.GetFirst(); g; g = goals.GetNext(g.get())) ++visited;
  FUZZ_CHECK(visited == (goals.GetCount() + 1) / 2);
  goals.DeactivateAll();
  FUZZ_CHECK(goals.GetFirst() == nullptr);
  return 0;
}
