#pragma once

#include <string>
#include <string_view>

#include "data/types.h"

// The texts of the range edits below the charts, without widgets: reading
// them, checking a typed range, and the slider pop-up's position and value.

// A graph range text: the first "," reads as "."; a text that is no number
// reads as 0.
double ReadGraphRangeText(std::string_view Text);

// Why a typed range is not applied.
enum class RangeRefusal { None, NotFinite, ZeroWidth };
// A graph axis needs two finite ends apart from each other.
RangeRefusal CheckAxisRange(double From, double To);
// The Smith window needs finite ends; equal ends show that one frequency.
RangeRefusal CheckFrequencyWindow(double From, double To);
// The axis check passes.
bool UsableRange(double From, double To);
// The status text of a refusal: What, " not applied: " and the reason;
// empty for RangeRefusal::None.
std::string RangeRefusalText(std::string_view What, RangeRefusal Why);

// The number an edit shows, written by FloatToStrFine with DecimalSeparator;
// NaN when the text is no such number.
double ReadShownNumber(std::string_view Text, char DecimalSeparator);

// What a range edit shows of a value: FloatToStrFine's text, unless that
// is 0 for a value that is not (1e-300, or 0.00002), which would read back
// as another value; then the exponent form, which reads back exactly. Both
// read back through ReadGraphRangeText to the value or to what is shown.
std::string RangeEditText(double Value, char DecimalSeparator);

// Where the slider of an edit starts: |low - v| * 100 / span, rounded half
// to even and held within 0..100; 50 without a usable span or value.
int SliderPosition(TDoublePoint Range, double Value);
// The value at a slider position: low + p * (high - low) / 100, in this
// order; worked on halves where the product overflows.
double SliderValue(TDoublePoint Range, int Position);
