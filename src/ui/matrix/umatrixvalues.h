#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/types.h"

class TSNP;

// What the S-matrix grid shows, without widgets: the values of one point in
// a display quantity, the threshold range over the whole file and which
// cells are highlighted against it. Display is the display format index
// (0..6 offered by the tab); a cell (ACol, ARow) is S(ARow, ACol), the
// column being the source port and the row the receive port, from 1.

// The value of one cell at Point; none when the point lacks that pair.
std::optional<double> MatrixCellValue(const TSNP& SNP, int Display, int Point, int ACol, int ARow);

// The data cells of one point: the port count N comes from the point's own
// pair count (the nearest whole square root). When any value is below
// 0.0001 in size and ScienceFormat holds, every cell takes the scientific
// form, otherwise the fixed one; a missing pair leaves its cell empty.
struct TMatrixCells {
  int Ports = 0;
  std::vector<std::string> Texts;  // (ACol - 1) * Ports + (ARow - 1)
  const std::string& Text(int ACol, int ARow) const;
};
int MatrixPortCount(const TSNP& SNP, int Point);
TMatrixCells MatrixCells(const TSNP& SNP, int Display, int Point, bool ScienceFormat, char DecimalSeparator);
// The same a cell at a time, for a grid that writes only the cells it
// shows: whether the cells of the point take the scientific form, and the
// text of one data cell in that form.
bool MatrixShowsScientific(const TSNP& SNP, int Display, int Point, bool ScienceFormat);
std::string MatrixCellText(const TSNP& SNP, int Display, int Point, int ACol, int ARow, bool Scientific,
                           char DecimalSeparator);

// (lowest, highest) finite value over every pair of every point; (0, 0) when
// the file holds none.
TDoublePoint MatrixThresholdRange(const TSNP& SNP, int Display);
// The threshold at a slider position 0..100 over the range.
double MatrixThreshold(TDoublePoint Range, int Position);

struct TMatrixCellStyle {
  bool Bold = false;
  bool Highlight = false;
  friend bool operator==(const TMatrixCellStyle&, const TMatrixCellStyle&) = default;
};
// How a cell is drawn: header cells (column or row 0) plain, the diagonal
// bold; the value as shown in the cell (a "," read as ".") is highlighted
// when it lies below the threshold with Less, at or above it without. An
// empty cell or one showing NaN is never highlighted; other unreadable
// texts count as 0.
TMatrixCellStyle MatrixCellStyle(int ACol, int ARow, std::string_view CellText, double Threshold, bool Less);

// The hint of a data cell: "S<row>,<column>", a line end, then the value in the
// scientific form with 4 significant digits for display indices 0..3 and 5
// for the others; only the name when the pair is missing, empty outside the
// data cells or without points.
std::string MatrixCellHint(const TSNP& SNP, int Display, int Point, int ACol, int ARow, char DecimalSeparator);
