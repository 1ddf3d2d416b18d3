#include "data/paramconvert.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

TParameterKind ParameterKindFromText(std::string_view Text) {
  if (Text == "Y") return TParameterKind::Y;
  if (Text == "Z") return TParameterKind::Z;
  if (Text == "H") return TParameterKind::H;
  if (Text == "G") return TParameterKind::G;
  return TParameterKind::S;
}

namespace {

double Size1(TComplex z) { return std::abs(z.real()) + std::abs(z.imag()); }

bool IsFinite(TComplex z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

// Whether port k of a matrix of `Kind` takes its current as the independent
// quantity (a column of Z), rather than its voltage (a column of Y).
bool CurrentIn(TParameterKind Kind, int k) {
  switch (Kind) {
    case TParameterKind::Z: return true;
    case TParameterKind::H: return k == 0;
    case TParameterKind::G: return k == 1;
    default: return false;
  }
}

}  // namespace

bool SolveInPlace(TComplex* A, TComplex* B, int N, double Tolerance) {
  const auto n = std::size_t(N);
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t pivot = k;
    double best = Size1(A[k * n + k]);
    for (std::size_t i = k + 1; i < n; ++i)
      if (const double s = Size1(A[i * n + k]); s > best) {
        best = s;
        pivot = i;
      }
    if (!(best > Tolerance)) return false;
    if (pivot != k)
      for (std::size_t j = 0; j < n; ++j) {
        std::swap(A[k * n + j], A[pivot * n + j]);
        std::swap(B[k * n + j], B[pivot * n + j]);
      }
    const TComplex inverse = 1.0 / A[k * n + k];
    for (std::size_t i = k + 1; i < n; ++i) {
      const TComplex factor = A[i * n + k] * inverse;
      if (factor == 0.0) continue;
      for (std::size_t j = k + 1; j < n; ++j) A[i * n + j] -= factor * A[k * n + j];
      for (std::size_t j = 0; j < n; ++j) B[i * n + j] -= factor * B[k * n + j];
    }
  }
  for (std::size_t k = n; k-- > 0;) {
    const TComplex inverse = 1.0 / A[k * n + k];
    for (std::size_t j = 0; j < n; ++j) {
      TComplex sum = B[k * n + j];
      for (std::size_t i = k + 1; i < n; ++i) sum -= A[k * n + i] * B[i * n + j];
      B[k * n + j] = sum * inverse;
    }
  }
  return true;
}

// With the waves a = (v + i)/2 and b = (v - i)/2 of the normalised voltage
// v = V/sqrt(R) and current i = I*sqrt(R) of each port, every kind is a
// relation y = P x, where port k puts x = i, y = v (current in) or x = v,
// y = i (voltage in). Writing x = a + d b and y = a - d b with d = -1 for
// current in and +1 for voltage in gives S = D (P + I)^-1 (I - P): for Z
// this is (Z - I)(Z + I)^-1, for Y (I - Y)(I + Y)^-1.
TConversion ConvertToS(TParameterKind Kind, TComplex* M, int N, const double* References,
                       std::vector<TComplex>& Work) {
  const auto n = std::size_t(N);
  for (std::size_t i = 0; i < n * n; ++i)
    if (!IsFinite(M[i])) return TConversion::NotFinite;
  if (References) {
    // Voltages scale by 1/sqrt(R), currents by sqrt(R).
    for (std::size_t j = 0; j < n; ++j)
      for (std::size_t k = 0; k < n; ++k) {
        const double rootJ = std::sqrt(References[j]), rootK = std::sqrt(References[k]);
        const double out = CurrentIn(Kind, int(j)) ? 1.0 / rootJ : rootJ;
        const double in = CurrentIn(Kind, int(k)) ? rootK : 1.0 / rootK;
        M[j * n + k] *= out / in;
      }
  }
  Work.assign(n * n, TComplex());
  TComplex* a = Work.data();
  double scale = 0.0;
  for (std::size_t j = 0; j < n; ++j) {
    double row = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
      const TComplex p = M[j * n + k];
      row += Size1(p);
      const double identity = j == k ? 1.0 : 0.0;
      a[j * n + k] = p + identity;
      M[j * n + k] = identity - p;
    }
    scale = std::max(scale, row);
  }
  // A pivot this small against the values that met in it is cancellation,
  // not information: S would be noise of any size.
  const double tolerance = 64.0 * std::numeric_limits<double>::epsilon() * (scale + 1.0);
  if (!SolveInPlace(a, M, N, tolerance)) return TConversion::Singular;
  for (std::size_t j = 0; j < n; ++j)
    if (CurrentIn(Kind, int(j)))
      for (std::size_t k = 0; k < n; ++k) M[j * n + k] = -M[j * n + k];
  for (std::size_t i = 0; i < n * n; ++i)
    if (!IsFinite(M[i])) return TConversion::Singular;
  return TConversion::Done;
}
