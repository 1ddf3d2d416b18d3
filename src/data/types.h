#pragma once

#include <cstdint>

// A pair of doubles, used as a point and, by every span and range operation,
// as a (minimum, maximum) pair with X the minimum and Y the maximum.
struct TDoublePoint {
  double X = 0.0;
  double Y = 0.0;
  friend bool operator==(const TDoublePoint&, const TDoublePoint&) = default;
};

// Colours are 32-bit values with red in the lowest byte, then green, then blue.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clGray = 0x808080;
// A chart point without a colour of its own: drawn in its series' colour.
inline constexpr TColor clTAColor = 0x20000000;
// No colour at all.
inline constexpr TColor clNone = 0x1FFFFFFF;

inline constexpr std::uint8_t RedOf(TColor c) { return c & 0xFF; }
inline constexpr std::uint8_t GreenOf(TColor c) { return (c >> 8) & 0xFF; }
inline constexpr std::uint8_t BlueOf(TColor c) { return (c >> 16) & 0xFF; }
inline constexpr TColor RGBToColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}
