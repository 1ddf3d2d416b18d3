/*
 * Converts the range edits' texts to numbers and back, checks a typed range before it is applied,
 * and maps a value to and from a 0..100 slider position. Where a difference or product would
 * overflow, the slider mapping works on halved values.
 */
#include "ui/common/urangeedit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/generalnumber.h"
#include "data/numread.h"
#include "data/ulimits.h"
#include "data/uutils.h"

double ReadGraphRangeText(std::string_view Text) {
  double value = 0.0;
  // A text that does not read gives 0, the same as a typed 0.
  if (!ReadRangeText(Text, value)) return 0.0;
  return value;
}

RangeRefusal CheckAxisRange(double From, double To) {
  // Non-finite ends are checked before the width, so a NaN end always reports NotFinite.
  if (!std::isfinite(From) || !std::isfinite(To)) return RangeRefusal::NotFinite;
  if (From == To) return RangeRefusal::ZeroWidth;
  return RangeRefusal::None;
}

RangeRefusal CheckFrequencyWindow(double From, double To) {
  if (!std::isfinite(From) || !std::isfinite(To)) return RangeRefusal::NotFinite;
  return RangeRefusal::None;
}

bool UsableRange(double From, double To) { return CheckAxisRange(From, To) == RangeRefusal::None; }

std::string RangeRefusalText(std::string_view What, RangeRefusal Why) {
  std::string reason;
  switch (Why) {
    case RangeRefusal::None: return {};
    case RangeRefusal::NotFinite: reason = "an end is not a finite number"; break;
    case RangeRefusal::ZeroWidth: reason = "both ends are equal"; break;
  }
  return std::string(What) + " not applied: " + reason;
}

double ReadShownNumber(std::string_view Text, char DecimalSeparator) {
  std::string text(Text);
  // Every DecimalSeparator becomes '.', so with ',' the text "1,5" reads as 1.5. A failed read
  // gives NaN, where ReadGraphRangeText gives 0.
  for (char& c : text)
    if (c == DecimalSeparator) c = '.';
  double value = 0.0;
  if (!ReadPlainNumber(text, value)) return std::numeric_limits<double>::quiet_NaN();
  return value;
}

std::string RangeEditText(double Value, char DecimalSeparator) {
  const std::string text = FloatToStrFine(Value, DecimalSeparator);
  if (text == "0" && Value != 0) return FloatToStrExponent(Value, DecimalSeparator);
  return text;
}

int SliderPosition(TDoublePoint Range, double Value) {
  if (!std::isfinite(Value)) return 50;
  double span = Range.Y - Range.X;
  double distance = std::fabs(Range.X - Value);
  if (!std::isfinite(span) || !std::isfinite(distance)) {
    // Between the largest doubles: both halved, the same ratio.
    span = Range.Y / 2 - Range.X / 2;
    distance = std::fabs(Range.X / 2 - Value / 2);
  }
  if (!std::isfinite(span) || span == 0) return 50;
  // Range 10..20 and value 15 give 5 * 100 / 10 = 50.
  double position = distance * 100 / span;
  // When only the multiplication by 100 overflowed, dividing first still gives a finite ratio.
  if (std::isinf(position) && std::isinf(distance * 100)) position = distance / span * 100;
  if (!std::isfinite(position)) return 50;
  position = std::clamp(position, 0.0, 100.0);
  return int(std::nearbyint(position));  // halves to the even neighbour
}

double SliderValue(TDoublePoint Range, int Position) {
  const double product = Position * (Range.Y - Range.X);
  if (std::isfinite(product)) return Range.X + product / 100;
  // Wide ranges: the same on halves, so that no step leaves the doubles.
  return 2 * (Range.X / 2 + Position * ((Range.Y / 2 - Range.X / 2) / 100));
}
