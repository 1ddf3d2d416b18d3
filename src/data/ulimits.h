#pragma once

#include <functional>
#include <limits>
#include <string_view>

using TLimitsFromFrequencyChanged = std::function<void()>;
using TLimitsToFrequencyChanged = std::function<void()>;

// One frequency window in its owner's display unit, with change events.
class TLimits {
 public:
  double fromFrequency() const { return FFromFrequency; }
  double toFrequency() const { return FToFrequency; }

  // Store and raise the event only when the value changes (NaN always does).
  void SetFromFrequency(double AValue);
  void SetToFrequency(double AValue);
  // Range-edit texts: the first "," reads as "."; an unreadable text changes nothing.
  void SetFrom(std::string_view Value);
  void SetTo(std::string_view Value);

  TLimitsFromFrequencyChanged OnFromFrequencyChanged;
  TLimitsToFrequencyChanged OnToFrequencyChanged;

 private:
  double FFromFrequency = std::numeric_limits<double>::denorm_min();
  double FToFrequency = 1.7e308;
};

// Reads a range-edit text: the first "," becomes "."; false when unreadable.
bool ReadRangeText(std::string_view Value, double& Number);
