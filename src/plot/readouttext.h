#pragma once

#include <string>
#include <string_view>

// A point label in two parts: the read-out before the first "||" and the rest
// after it. Only a "||" after the first character splits: a label without one,
// or one that begins with it, is all read-out with an empty rest.
struct PointLabelParts {
  std::string_view Readout;
  std::string_view Rest;
  bool Split = false;
};
PointLabelParts SplitPointLabel(std::string_view label);

// The charts whose read-outs differ.
enum class ReadoutChart { Graph, Smith, Statistics };

// Four blanks: how "||" shows in the status bar, and the lead of every hint.
inline constexpr std::string_view ReadoutGap = "    ";

// The status-bar text for the label of the point under the mouse:
// graph: "Freq: " and the label with every "||" shown as four blanks;
// Smith: the label unchanged; statistics: the label with every "||" as four blanks.
std::string ReadoutStatusText(ReadoutChart chart, std::string_view label);

// The hint text: four blanks, then the read-out part of the label on the
// graph and the whole label on the other charts.
std::string ReadoutHintText(ReadoutChart chart, std::string_view label);
