#pragma once

#include <complex>
#include <string_view>
#include <vector>

using TComplex = std::complex<double>;

// The network parameters a Touchstone file may hold.
enum class TParameterKind { S, Y, Z, H, G };

// "S", "Y", "Z", "H" or "G" as the option line stores them; S for any other.
TParameterKind ParameterKindFromText(std::string_view Text);

// Solves A X = B for the n x n matrices A and B (row by row), leaving X in
// B; A is destroyed. LU decomposition with partial pivoting. Returns false,
// with B undefined, when a pivot falls to `Tolerance` or below.
bool SolveInPlace(TComplex* A, TComplex* B, int N, double Tolerance);

enum class TConversion { Done, Singular, NotFinite };

// Turns the n x n matrix `M` (row by row) of Y-, Z-, H- or G-parameters
// into S-parameters in place. Without `References` the values are
// normalised already (version 1 files); otherwise they are in ohms and
// siemens and `References` gives each port's reference resistance, to which
// the S-parameters are then referred. H and G need N = 2. `Singular` when
// the matrix that must be inverted (Z + R for Z-parameters) is singular,
// `NotFinite` when the values hold an infinity or NaN.
TConversion ConvertToS(TParameterKind Kind, TComplex* M, int N, const double* References,
                       std::vector<TComplex>& Work);
