/*
 * Turns one stored value pair into each quantity a display format can show, given the file's data
 * format. DB pairs hold decibels and degrees, MA pairs hold magnitude and degrees, and RI pairs
 * hold real and imaginary parts. Each view converts from the stored form, and AsDisplay picks a
 * view by display format index.
 */
#include "data/datapair.h"

#include <cmath>
#include <limits>

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
// Used as the decibel value of a zero MA magnitude, in place of the minus infinity that log10 of
// zero would give.
constexpr double kSmallestSubnormal = std::numeric_limits<double>::denorm_min();

double Radians(double degrees) { return degrees * kPi / 180.0; }

// Angle of a + jb in degrees, with the negative real axis at -180.
double AngleOf(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
  if (a == 0.0) {
    if (b > 0) return 90.0;
    if (b < 0) return -90.0;
    // The origin has no angle.
    return std::numeric_limits<double>::quiet_NaN();
  }
  double t = std::atan(b / a);
  // atan alone covers only -90..90 degrees, so a negative real part turns the result half a
  // circle: -1 + j1 gives -45 + 180 = 135 degrees, and -1 + j0 gives 0 - 180 = -180.
  if (a < 0) t = b > 0 ? t + kPi : t - kPi;
  return (t * 180.0) / kPi;
}
}  // namespace

const char* const kDisplayFormatNames[kDisplayFormatCount] = {
    "Magnitude (DB)", "Magnitude",   "Angle", "Real", "Imaginary", "Inductance",
    "Capacitance",    "R-eqv-UnNorm (dev)", "VSWR"};

TDataFormat DataFormatFromText(std::string_view Src) {
  if (Src == "DB") return TDataFormat::DB;
  if (Src == "MA") return TDataFormat::MA;
  if (Src == "RI") return TDataFormat::RI;
  return TDataFormat::Other;
}

double TDataPair::AsDBMagnitude(TDataFormat Src) const {
  const double a = FirstValue, b = SecondValue;
  switch (Src) {
    case TDataFormat::MA: return a == 0.0 ? kSmallestSubnormal : 20.0 * std::log10(a);
    case TDataFormat::RI: return 20.0 * std::log10(std::sqrt(a * a + b * b));
    // DB pairs already hold decibels, and Other formats pass the first value through.
    default: return a;
  }
}

double TDataPair::AsMagnitude(TDataFormat Src) const {
  const double a = FirstValue, b = SecondValue;
  switch (Src) {
    // For example, -6 dB gives about 0.501.
    case TDataFormat::DB: return std::pow(10.0, a / 20.0);
    case TDataFormat::RI: return std::sqrt(a * a + b * b);
    default: return a;
  }
}

double TDataPair::AsAngle(TDataFormat Src) const {
  // DB and MA pairs keep the angle in degrees as the second value.
  return Src == TDataFormat::RI ? AngleOf(FirstValue, SecondValue) : SecondValue;
}

double TDataPair::AsReal(TDataFormat Src) const {
  const double a = FirstValue, b = SecondValue;
  switch (Src) {
    case TDataFormat::DB: return std::pow(10.0, a / 20.0) * std::cos(Radians(b));
    case TDataFormat::MA: return a * std::cos(Radians(b));
    default: return a;
  }
}

double TDataPair::AsImaginary(TDataFormat Src) const {
  const double a = FirstValue, b = SecondValue;
  switch (Src) {
    case TDataFormat::DB: return std::pow(10.0, a / 20.0) * std::sin(Radians(b));
    case TDataFormat::MA: return a * std::sin(Radians(b));
    default: return b;
  }
}

double TDataPair::AsInductance(TDataFormat Src, double Freq) const {
  // A zero frequency gives 0 instead of a division by zero.
  if (Freq == 0.0) return 0.0;
  return AsImaginary(Src) / (kTwoPi * Freq);
}

double TDataPair::AsCapacity(TDataFormat Src, double Freq) const {
  const double x = AsImaginary(Src);
  if (x == 0.0 || Freq == 0.0) return 0.0;
  return -1.0 / (kTwoPi * Freq * x);
}

double TDataPair::AsRes(TDataFormat Src) const {
  const double r = AsReal(Src);
  // Only the real part of the reflection coefficient is used; exactly 1 gives 0 instead of a
  // division by zero.
  if (r == 1.0) return 0.0;
  return (1.0 + r) / (1.0 - r);
}

double TDataPair::AsVSWR(TDataFormat Src) const {
  const double m = AsMagnitude(Src);
  // For example, a magnitude of 0.5 gives 1.5 / 0.5 = 3.
  if (m == 1.0) return std::numeric_limits<double>::infinity();
  return (1.0 + m) / (1.0 - m);
}

double TDataPair::AsDisplay(int Fmt, TDataFormat Src, double Freq) const {
  switch (Fmt) {
    case 0: return AsDBMagnitude(Src);
    case 1: return AsMagnitude(Src);
    case 2: return AsAngle(Src);
    case 3: return AsReal(Src);
    case 4: return AsImaginary(Src);
    case 5: return AsInductance(Src, Freq);
    case 6: return AsCapacity(Src, Freq);
    case 7: return AsRes(Src);
    case 8: return AsVSWR(Src);
    default: return std::numeric_limits<double>::quiet_NaN();
  }
}
