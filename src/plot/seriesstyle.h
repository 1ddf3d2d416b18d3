#pragma once

#include "data/types.h"

// Point marker shapes, in the order in which a new trace's marker is chosen.
enum TSeriesPointerStyle : int {
  psNone,
  psRectangle,
  psCircle,
  psCross,
  psDiagCross,
  psStar,
  psLowBracket,
  psHighBracket,
  psLeftBracket,
  psRightBracket,
  psDiamond,
  psTriangle,
  psLeftTriangle,
  psRightTriangle,
  psVertBar,
  psHorBar,
  psPoint,
  psDownTriangle,
  psHexagon,
  psFullStar,
};

inline constexpr int SeriesPointerStyleCount = psFullStar + 1;

// Dash pattern of a series line; Clear draws no line at all.
enum class TPenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Clear };

// The point marker of a series. A colour of clTAColor is drawn in the series colour.
struct TSeriesPointer {
  bool Visible = false;
  TSeriesPointerStyle Style = psRectangle;
  int HorizSize = 4;  // half-width in pixels
  int VertSize = 4;   // half-height in pixels
  TColor BrushColor = clTAColor;
  TColor PenColor = clTAColor;
  friend bool operator==(const TSeriesPointer&, const TSeriesPointer&) = default;
};

// What a point mark shows next to its point.
enum class MarksStyle { Label, Value, XValue };

// Texts drawn next to the points of a series. A point whose mark text is
// empty shows no mark.
struct TChartMarks {
  bool Visible = false;
  MarksStyle Style = MarksStyle::Label;
  int Distance = 10;            // pixels between point and text
  TColor FontColor = clBlack;
  bool LinkVisible = true;      // line from the point to its text
  TColor BackgroundColor = clWhite;  // clNone: no background
  bool BackgroundClear = false;      // true: no background, whatever the colour
  friend bool operator==(const TChartMarks&, const TChartMarks&) = default;
};
