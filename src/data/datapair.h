#pragma once

#include <string_view>

// The data format of a file's value pairs; anything but the three known
// texts (compared exactly) is `Other`.
enum class TDataFormat { DB, MA, RI, Other };

TDataFormat DataFormatFromText(std::string_view Src);

// Display format index shared by the graph, the matrix and the trace titles.
inline constexpr int kDisplayFormatCount = 9;
extern const char* const kDisplayFormatNames[kDisplayFormatCount];

// One complex value of one S-parameter at one frequency point. The two
// numbers are read from the file's texts once, when the file is parsed; an
// unreadable text reads as 0.
struct TDataPair {
  double FirstValue = 0.0;
  double SecondValue = 0.0;

  double AsDBMagnitude(TDataFormat Src) const;
  double AsMagnitude(TDataFormat Src) const;
  double AsAngle(TDataFormat Src) const;
  double AsReal(TDataFormat Src) const;
  double AsImaginary(TDataFormat Src) const;
  // Freq in the caller's unit sets the scale (H for Hz, nH for GHz).
  double AsInductance(TDataFormat Src, double Freq) const;
  // -1/(2*pi*f*Im), with the same frequency argument as the inductance view.
  double AsCapacity(TDataFormat Src, double Freq) const;
  double AsRes(TDataFormat Src) const;
  double AsVSWR(TDataFormat Src) const;

  // The quantity that display format index `Fmt` (0..8) selects; Freq is
  // used by the inductance and capacitance views. Other indexes give NaN.
  double AsDisplay(int Fmt, TDataFormat Src, double Freq) const;

  double AsDBMagnitude(std::string_view Src) const { return AsDBMagnitude(DataFormatFromText(Src)); }
  double AsMagnitude(std::string_view Src) const { return AsMagnitude(DataFormatFromText(Src)); }
  double AsAngle(std::string_view Src) const { return AsAngle(DataFormatFromText(Src)); }
  double AsReal(std::string_view Src) const { return AsReal(DataFormatFromText(Src)); }
  double AsImaginary(std::string_view Src) const { return AsImaginary(DataFormatFromText(Src)); }
  double AsInductance(std::string_view Src, double Freq) const { return AsInductance(DataFormatFromText(Src), Freq); }
  double AsCapacity(std::string_view Src, double Freq) const { return AsCapacity(DataFormatFromText(Src), Freq); }
  double AsRes(std::string_view Src) const { return AsRes(DataFormatFromText(Src)); }
  double AsVSWR(std::string_view Src) const { return AsVSWR(DataFormatFromText(Src)); }
  double AsDisplay(int Fmt, std::string_view Src, double Freq) const { return AsDisplay(Fmt, DataFormatFromText(Src), Freq); }
};
