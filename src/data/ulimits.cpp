/*
 * Holds a from/to frequency window whose setters store a value and raise its event only on a
 * change, and reads range-edit texts into it.
 */
#include "data/ulimits.h"

#include <string>

#include "data/numread.h"

bool ReadRangeText(std::string_view Value, double& Number) {
  std::string text(Value);
  // Only the first comma becomes a point, so "1,5" reads as 1.5.
  if (auto comma = text.find(','); comma != std::string::npos) text[comma] = '.';
  return ReadPlainNumber(text, Number);
}

void TLimits::SetFromFrequency(double AValue) {
  if (AValue == FFromFrequency) return;
  FFromFrequency = AValue;
  if (OnFromFrequencyChanged) OnFromFrequencyChanged();
}

void TLimits::SetToFrequency(double AValue) {
  if (AValue == FToFrequency) return;
  FToFrequency = AValue;
  if (OnToFrequencyChanged) OnToFrequencyChanged();
}

void TLimits::SetFrom(std::string_view Value) {
  double v = 0;
  // An unreadable text leaves the value unchanged and raises no event.
  if (ReadRangeText(Value, v)) SetFromFrequency(v);
}

void TLimits::SetTo(std::string_view Value) {
  double v = 0;
  if (ReadRangeText(Value, v)) SetToFrequency(v);
}
