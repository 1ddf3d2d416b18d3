/*
 * Turns point labels into status-bar and hint text for each kind of chart, splitting them or
 * spacing them out at the "||" separator.
 */
#include "plot/readouttext.h"

namespace {

constexpr std::string_view Separator = "||";

std::string ReplaceSeparators(std::string_view label) {
  std::string result;
  result.reserve(label.size() + 8);
  std::size_t from = 0;
  // Each search starts after the last separator found, so "a||b||c" becomes "a", gap, "b", gap,
  // "c".
  for (std::size_t at = label.find(Separator); at != std::string_view::npos;
       at = label.find(Separator, from)) {
    result.append(label.substr(from, at - from));
    result.append(ReadoutGap);
    from = at + Separator.size();
  }
  result.append(label.substr(from));
  return result;
}

}  // namespace

PointLabelParts SplitPointLabel(std::string_view label) {
  const std::size_t at = label.find(Separator);
  // A separator at 0 would leave an empty read-out, so such a label counts as unsplit.
  if (at == std::string_view::npos || at == 0) return {label, {}, false};
  return {label.substr(0, at), label.substr(at + Separator.size()), true};
}

std::string ReadoutStatusText(ReadoutChart chart, std::string_view label) {
  switch (chart) {
    case ReadoutChart::Graph:
      return "Freq: " + ReplaceSeparators(label);
    case ReadoutChart::Smith:
      return std::string(label);
    case ReadoutChart::Statistics:
      return ReplaceSeparators(label);
  }
  // Reached only for a value outside the named cases, and the label is then returned unchanged.
  return std::string(label);
}

std::string ReadoutHintText(ReadoutChart chart, std::string_view label) {
  std::string result(ReadoutGap);
  // On the graph, "1 GHz||note" gives the four blanks followed by "1 GHz".
  result.append(chart == ReadoutChart::Graph ? SplitPointLabel(label).Readout : label);
  return result;
}
