/*
 * Builds ideal networks as point-by-point S matrices and writes them as Touchstone text, along
 * with fixed-seed synthetic files for the benchmarks. The model functions fill a Network from a
 * frequency list, usually one made by LinearSweep. TouchstoneV1 or TouchstoneV2 then walks that
 * network through the Append helpers under a FileLayout, and WriteTextFile stores the text. The
 * Large, Wide, Goal and Example functions pair models with fixed layouts. PointsForSize sizes
 * LargeFile by first writing a 2000-point sample. No state is kept between calls.
 */
#include "touchstone_gen.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

namespace crvgen {
namespace {

constexpr double kPi = 3.141592653589793;
const Complex kJ(0.0, 1.0);

void AppendText(std::string& out, const char* text) { out.append(text); }

// Values go through to_chars only: the text never depends on the locale.
void AppendValue(std::string& out, double v, const FileLayout& layout) {
  char buffer[64];
  // In scientific form the precision counts digits after the point, so Digits - 1 still gives
  // Digits significant digits: with Digits 14, 2e9 becomes 2.0000000000000e+09.
  const auto result = layout.Scientific
      ? std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, layout.Digits - 1)
      : std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, layout.Digits);
  out.append(buffer, result.ptr);
}

// The shortest text that reads back to the same double, never with an
// exponent ("1000000000", "1.01").
void AppendFixed(std::string& out, double v) {
  // With no precision, fixed form is the shortest text that round-trips. A double near the largest
  // value needs over 300 digits before the point, which is why the buffer is 400 bytes.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
  out.append(buffer, result.ptr);
}

const char* UnitName(int code) {
  static const char* const names[] = {"Hz", "kHz", "MHz", "GHz"};
  // Codes outside 0..3 are written as GHz.
  return (code >= 0 && code <= 3) ? names[code] : "GHz";
}

const char* FormatName(PairFormat f) {
  switch (f) {
    case PairFormat::RI: return "RI";
    case PairFormat::DB: return "DB";
    // Any format other than RI or DB is written as MA.
    default: return "MA";
  }
}

// std::arg lies in (-pi, pi], so angles are written in (-180, 180].
double Degrees(const Complex& s) { return std::arg(s) * 180.0 / kPi; }

// Each value gets a leading space, so a line reads as the frequency followed by " a b" per entry.
// For example, s = 0.5 is written as -6.0206 0 in DB, as 0.5 0 in MA and as 0.5 0 in RI.
void AppendPair(std::string& out, const Complex& s, const FileLayout& layout) {
  double first = 0, second = 0;
  switch (layout.Format) {
    case PairFormat::RI:
      first = s.real();
      second = s.imag();
      break;
    case PairFormat::MA:
      first = std::abs(s);
      second = Degrees(s);
      break;
    case PairFormat::DB:
      // A perfect match would be minus infinity: floor it at -600 dB.
      first = 20.0 * std::log10(std::max(std::abs(s), 1e-30));
      second = Degrees(s);
      break;
  }
  out.push_back(' ');
  AppendValue(out, first, layout);
  out.push_back(' ');
  AppendValue(out, second, layout);
}

void AppendHeader(std::string& out, const FileLayout& layout) {
  for (const auto& c : layout.Comments) {
    AppendText(out, "! ");
    out.append(c);
    out.push_back('\n');
  }
}

// With the default layout this gives "# GHz S RI R 50"; AppendFixed writes 50.0 as "50".
void AppendOptionLine(std::string& out, const FileLayout& layout) {
  AppendText(out, "# ");
  AppendText(out, UnitName(layout.UnitCode));
  AppendText(out, " S ");
  AppendText(out, FormatName(layout.Format));
  AppendText(out, " R ");
  AppendFixed(out, layout.Reference);
  out.push_back('\n');
}

// 1000 to the power of the code: code 3 scales by 1e9, so 2e9 Hz is written as "2".
double UnitScale(int code) { return std::pow(1000.0, double(code)); }

// Rows of three or more ports, each row starting a new line, four pairs to a
// line; the frequency leads the first line.
void AppendMatrixRows(std::string& out, const Network& net, std::size_t p,
                      const FileLayout& layout) {
  // A 3-port row holds three pairs on one line. A 16-port row breaks before columns 5, 9 and 13,
  // giving four lines of four pairs. The caller has already written the frequency, so it leads the
  // first line.
  for (int r = 1; r <= net.Ports; ++r) {
    for (int c = 1; c <= net.Ports; ++c) {
      if (c > 1 && (c - 1) % 4 == 0) out.push_back('\n');
      AppendPair(out, net.At(p, r, c), layout);
    }
    out.push_back('\n');
  }
}

std::size_t EstimatedSize(const Network& net, const FileLayout& layout) {
  // This is only a reservation, and the text may grow past it. It allows 1 KB for the header, then
  // per point 16 bytes for the frequency and Digits + 8 characters per value. A two-port at 14
  // digits gets 16 + 4 * 2 * 22 = 192 bytes a point.
  return 1024 + net.PointCount() * (16 + std::size_t(net.Ports * net.Ports) * 2 *
                                             std::size_t(layout.Digits + 8));
}

// Solves (I + z0 Y) X = (I - z0 Y) for X, the scattering matrix of an
// admittance matrix with every port referred to z0.
std::vector<Complex> ScatteringFromAdmittance(const std::vector<Complex>& y, int n, double z0) {
  // a = I + z0 Y and b = I - z0 Y, both row-major n by n like y. Every row operation that turns a
  // into the identity is also applied to b, so b ends as (I + z0 Y)^-1 (I - z0 Y).
  std::vector<Complex> a(std::size_t(n * n)), b(std::size_t(n * n));
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k) {
      const Complex unit = i == k ? 1.0 : 0.0;
      a[std::size_t(i * n + k)] = unit + z0 * y[std::size_t(i * n + k)];
      b[std::size_t(i * n + k)] = unit - z0 * y[std::size_t(i * n + k)];
    }
  // Gauss-Jordan elimination with partial pivoting.
  for (int col = 0; col < n; ++col) {
    // The row with the largest magnitude in this column, at or below the diagonal, becomes the
    // pivot. This keeps the divisor as large as possible.
    int pivot = col;
    for (int i = col + 1; i < n; ++i)
      if (std::abs(a[std::size_t(i * n + col)]) > std::abs(a[std::size_t(pivot * n + col)])) pivot = i;
    if (pivot != col)
      for (int k = 0; k < n; ++k) {
        std::swap(a[std::size_t(col * n + k)], a[std::size_t(pivot * n + k)]);
        std::swap(b[std::size_t(col * n + k)], b[std::size_t(pivot * n + k)]);
      }
    const Complex d = a[std::size_t(col * n + col)];
    for (int k = 0; k < n; ++k) {
      a[std::size_t(col * n + k)] /= d;
      b[std::size_t(col * n + k)] /= d;
    }
    // The column is cleared from every other row, above as well as below, so once the last column
    // is done a is the identity and no back-substitution is needed. Rows whose entry is already
    // zero are skipped.
    for (int i = 0; i < n; ++i) {
      if (i == col) continue;
      const Complex factor = a[std::size_t(i * n + col)];
      if (factor == Complex(0.0)) continue;
      for (int k = 0; k < n; ++k) {
        a[std::size_t(i * n + k)] -= factor * a[std::size_t(col * n + k)];
        b[std::size_t(i * n + k)] -= factor * b[std::size_t(col * n + k)];
      }
    }
  }
  return b;
}

}  // namespace

// Each step is rounded to whole hertz. LinearSweep(1e9, 3e9, 201) steps by 10 MHz: 1e9, 1.01e9 and
// so on. A count of 0 returns an empty vector; a count of 1 divides 0 by 0 and yields NaN.
std::vector<double> LinearSweep(double startHz, double stopHz, std::size_t count) {
  std::vector<double> f(count);
  for (std::size_t i = 0; i < count; ++i)
    f[i] = std::round(startHz + (stopHz - startHz) * double(i) / double(count - 1));
  return f;
}

// Z = R + j(wL - 1/(wC)). With 5 nH and 2 pF, resonance is at w = 1e10 rad/s, about 1591.55 MHz.
// There Z = 25 and S11 = (25 - 50) / 75 = -1/3, as the example file's comment states.
Network SeriesRlcLoad(double r, double l, double c, double z0, const std::vector<double>& fHz) {
  Network net;
  net.Ports = 1;
  net.FrequenciesHz = fHz;
  net.S.resize(fHz.size());
  for (std::size_t p = 0; p < fHz.size(); ++p) {
    const double w = 2.0 * kPi * fHz[p];
    const Complex z(r, w * l - 1.0 / (w * c));
    net.S[p] = (z - z0) / (z + z0);
  }
  return net;
}

Network LcBandPass(double f0, double fbw, double z0, const std::vector<double>& fHz) {
  // Butterworth prototype values for three sections.
  constexpr std::array<double, 3> g = {1.0, 2.0, 1.0};
  const double w0 = 2.0 * kPi * f0;
  // Each arm resonates at w0. With f0 = 2 GHz, fbw = 0.2 and z0 = 50, the series arm is about 19.9
  // nH with 0.318 pF and the shunt arm about 15.9 pF with 0.398 nH. At f0, zs and yp are zero, the
  // ABCD matrix is the identity, and S21 = 2 / 2 = 1.
  const double seriesL = g[0] * z0 / (w0 * fbw);
  const double seriesC = fbw / (w0 * g[0] * z0);
  const double shuntC = g[1] / (w0 * fbw * z0);
  const double shuntL = fbw * z0 / (w0 * g[1]);

  Network net;
  net.Ports = 2;
  net.FrequenciesHz = fHz;
  net.S.resize(fHz.size() * 4);
  for (std::size_t p = 0; p < fHz.size(); ++p) {
    const double w = 2.0 * kPi * fHz[p];
    const Complex zs = kJ * w * seriesL + 1.0 / (kJ * w * seriesC);
    const Complex yp = kJ * w * shuntC + 1.0 / (kJ * w * shuntL);
    // [1 zs; 0 1] [1 0; yp 1] [1 zs; 0 1]
    const Complex A = 1.0 + zs * yp;
    const Complex B = zs * (2.0 + zs * yp);
    const Complex C = yp;
    const Complex D = 1.0 + zs * yp;
    const Complex den = A + B / z0 + C * z0 + D;
    // The usual conversion from ABCD to S with both ports referred to z0. AD - BC works out to
    // exactly 1 here, so S12 and S21 agree up to rounding.
    net.At(p, 1, 1) = (A + B / z0 - C * z0 - D) / den;
    net.At(p, 1, 2) = 2.0 * (A * D - B * C) / den;
    net.At(p, 2, 1) = 2.0 / den;
    net.At(p, 2, 2) = (-A + B / z0 - C * z0 + D) / den;
  }
  return net;
}

Network WilkinsonDivider(double f0, double z0, const std::vector<double>& fHz) {
  // yc is the admittance of the sqrt(2) z0 lines (70.71 Ohm at 50 Ohm). g is the conductance of
  // the 2 z0 resistor (100 Ohm).
  const double yc = 1.0 / (std::sqrt(2.0) * z0);
  const double g = 1.0 / (2.0 * z0);
  Network net;
  net.Ports = 3;
  net.FrequenciesHz = fHz;
  net.S.reserve(fHz.size() * 9);
  for (double f : fHz) {
    // theta is the electrical length, pi/2 at f0. The lines' Y parameters are Y11 = -j yc
    // cot(theta) and Y12 = j yc / sin(theta).
    const double theta = 0.5 * kPi * f / f0;
    const Complex self = -kJ * yc * std::cos(theta) / std::sin(theta);
    const Complex mutual = kJ * yc / std::sin(theta);
    // Nodes 1-2 and 1-3 joined by the lines, 2-3 by the resistor.
    const std::vector<Complex> y = {
        2.0 * self, mutual,   mutual,
        mutual,     self + g, -g,
        mutual,     -g,       self + g,
    };
    // Each point's 3x3 matrix is appended row by row, which matches the indexing used by
    // Network::At.
    const auto s = ScatteringFromAdmittance(y, 3, z0);
    net.S.insert(net.S.end(), s.begin(), s.end());
  }
  return net;
}

Network SyntheticMultiport(int ports, const std::vector<double>& fHz) {
  Network net;
  net.Ports = ports;
  net.FrequenciesHz = fHz;
  net.S.resize(fHz.size() * std::size_t(ports * ports));
  for (std::size_t p = 0; p < fHz.size(); ++p)
    for (int r = 1; r <= ports; ++r)
      for (int c = 1; c <= ports; ++c) {
        // Diagonal magnitudes are 0.1 + 0.02 r. Off-diagonal magnitudes fall with distance from
        // the diagonal and carry 0.001 c, so S21 is 0.251 while S12 is 0.252. The phase is a pure
        // delay: S21 uses (1 + 2 + 2) * 10 ps = 50 ps.
        const double a = r == c ? 0.1 + 0.02 * r : 0.5 / (1.0 + std::abs(r - c)) + 0.001 * c;
        const double delay = (1.0 + r + 2.0 * c) * 10e-12;
        net.At(p, r, c) = std::polar(a, -2.0 * kPi * fHz[p] * delay);
      }
  return net;
}

// Version 1 has no keyword lines: comments, then the option line, then one frequency per point in
// the layout's unit. One-port and two-port points sit on one line; larger matrices go through
// AppendMatrixRows.
std::string TouchstoneV1(const Network& net, const FileLayout& layout) {
  std::string out;
  out.reserve(EstimatedSize(net, layout));
  AppendHeader(out, layout);
  AppendOptionLine(out, layout);
  const double scale = UnitScale(layout.UnitCode);
  for (std::size_t p = 0; p < net.PointCount(); ++p) {
    AppendFixed(out, net.FrequenciesHz[p] / scale);
    if (net.Ports <= 2) {
      // Two-port files list S11 S21 S12 S22: column by column.
      for (int c = 1; c <= net.Ports; ++c)
        for (int r = 1; r <= net.Ports; ++r) AppendPair(out, net.At(p, r, c), layout);
      out.push_back('\n');
    } else {
      AppendMatrixRows(out, net, p, layout);
    }
  }
  return out;
}

// Here two-port points go row by row, S11 S12 S21 S22, which is the 12_21 order the header
// declares. [Reference] repeats layout.Reference once per port, for example "[Reference] 50 50".
std::string TouchstoneV2(const Network& net, const FileLayout& layout) {
  std::string out;
  out.reserve(EstimatedSize(net, layout));
  AppendHeader(out, layout);
  AppendText(out, "[Version] 2.0\n");
  AppendOptionLine(out, layout);
  AppendText(out, "[Number of Ports] ");
  out.append(std::to_string(net.Ports));
  out.push_back('\n');
  if (net.Ports == 2) AppendText(out, "[Two-Port Data Order] 12_21\n");
  AppendText(out, "[Number of Frequencies] ");
  out.append(std::to_string(net.PointCount()));
  out.push_back('\n');
  AppendText(out, "[Reference]");
  for (int i = 0; i < net.Ports; ++i) {
    out.push_back(' ');
    AppendFixed(out, layout.Reference);
  }
  out.push_back('\n');
  AppendText(out, "[Network Data]\n");
  const double scale = UnitScale(layout.UnitCode);
  for (std::size_t p = 0; p < net.PointCount(); ++p) {
    AppendFixed(out, net.FrequenciesHz[p] / scale);
    if (net.Ports <= 2) {
      for (int r = 1; r <= net.Ports; ++r)
        for (int c = 1; c <= net.Ports; ++c) AppendPair(out, net.At(p, r, c), layout);
      out.push_back('\n');
    } else {
      AppendMatrixRows(out, net, p, layout);
    }
  }
  AppendText(out, "[End]\n");
  return out;
}

bool WriteTextFile(const std::string& path, const std::string& text, std::string& error) {
  // "wb" writes the bytes without newline translation and truncates any existing file. On the
  // early returns the deleter closes the file.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!f) {
    error = "Cannot create " + path;
    return false;
  }
  if (std::fwrite(text.data(), 1, text.size(), f.get()) != text.size()) {
    error = "Cannot write " + path;
    return false;
  }
  // release hands the file to fclose, so the deleter does not close it a second time. The result
  // is checked because buffered data can still fail to reach the file at close.
  if (std::fclose(f.release()) != 0) {
    error = "Cannot close " + path;
    return false;
  }
  return true;
}

// RI values in Hz, each with an exponent and 14 significant digits, over a 10 MHz to 10 GHz sweep.
std::string LargeTwoPortFile(std::size_t points) {
  FileLayout layout;
  layout.Format = PairFormat::RI;
  layout.UnitCode = 0;
  layout.Digits = 14;
  layout.Scientific = true;
  layout.Comments = {"Band-pass filter, generated for the reader benchmark"};
  return TouchstoneV1(LcBandPass(2e9, 0.2, 50.0, LinearSweep(10e6, 10e9, points)), layout);
}

std::string LargeSixteenPortFile(std::size_t points) {
  FileLayout layout;
  layout.Format = PairFormat::RI;
  layout.UnitCode = 0;
  layout.Digits = 13;
  layout.Scientific = true;
  layout.Comments = {"Synthetic 16-port, generated for the reader benchmark"};
  return TouchstoneV1(SyntheticMultiport(16, LinearSweep(10e6, 20e9, points)), layout);
}

Network RandomNetwork(int ports, const std::vector<double>& fHz, std::uint64_t seed) {
  Network net;
  net.Ports = ports;
  net.FrequenciesHz = fHz;
  net.S.resize(fHz.size() * std::size_t(ports * ports));
  std::mt19937_64 engine(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // The square root of a uniform draw spreads magnitudes evenly over the disc's area rather than
  // its radius. The angle is uniform in [-pi, pi). Each entry takes two draws.
  for (Complex& s : net.S) s = std::polar(std::sqrt(unit(engine)), 2.0 * kPi * unit(engine) - kPi);
  return net;
}

std::string LargeFile(int ports, std::size_t points, bool random) {
  FileLayout layout;
  layout.Format = PairFormat::RI;
  layout.UnitCode = 0;
  layout.Digits = 14;
  layout.Scientific = true;
  layout.Comments = {std::string(random ? "Random" : "Smooth") + " " + std::to_string(ports) +
                     "-port, generated for the large-file benchmarks"};
  // Point counts below 2 are raised to 2, so LinearSweep always gets a count it can step through.
  const std::vector<double> f = LinearSweep(10e6, 10e9, std::max<std::size_t>(points, 2));
  if (random) return TouchstoneV1(RandomNetwork(ports, f), layout);
  switch (ports) {
    case 1: return TouchstoneV1(SeriesRlcLoad(25.0, 5e-9, 2e-12, 50.0, f), layout);
    case 2: return TouchstoneV1(LcBandPass(2e9, 0.2, 50.0, f), layout);
    default: return TouchstoneV1(SyntheticMultiport(ports, f), layout);
  }
}

std::size_t PointsForSize(int ports, std::size_t bytes, bool random) {
  constexpr std::size_t sample = 2000;
  // The bytes per point come from a 2000-point file, header included. If that sample is 384,000
  // bytes, perPoint is 192, and 35,000,000 bytes gives 182,291 points. perPoint is floored at 1 so
  // the division can't be by zero.
  const std::size_t perPoint = LargeFile(ports, sample, random).size() / sample;
  return std::max<std::size_t>(2, bytes / std::max<std::size_t>(perPoint, 1));
}

std::string WideMatrixFile(int ports) {
  const std::size_t pairs = std::size_t(ports) * std::size_t(ports);
  // Everything sits at a single frequency "1" (GHz). Each pair " .d .d" takes 6 characters, which
  // the reservation counts, plus 1 for the newline.
  std::string out = "! " + std::to_string(ports) + "-port matrix of one point on one line\n# GHz S RI R 50\n1";
  out.reserve(out.size() + pairs * 6 + 1);
  std::mt19937_64 engine(7);
  for (std::size_t i = 0; i < pairs; ++i) {
    const auto digits = engine();
    out += " .";
    out.push_back(char('0' + digits % 10));
    out += " .";
    out.push_back(char('0' + (digits >> 8) % 10));
  }
  out.push_back('\n');
  return out;
}

std::string WideMatrixFileWithoutSmallValues(int ports, std::size_t points) {
  const std::size_t pairs = std::size_t(ports) * std::size_t(ports);
  std::string out = "! " + std::to_string(ports) + "-port matrix of " + std::to_string(points) +
                    " points, no value below 0.0001\n# GHz S RI R 50\n";
  out.reserve(out.size() + points * (pairs * 8 + 16));
  std::mt19937_64 engine(11);
  for (std::size_t p = 0; p < points; ++p) {
    out += std::to_string(p + 1);
    for (std::size_t i = 0; i < pairs; ++i) {
      const auto digits = engine();
      // a and b run from 10 to 99. The magnitude is exactly 1 only when a² + b² = 10000, as with
      // (60, 80) or (28, 96). b never reaches 100 here, because that would need a² = 10000 - 99² =
      // 199, which is not a square.
      int a = 10 + int(digits % 90), b = 10 + int((digits >> 16) % 90);
      if (a * a + b * b == 100 * 100) ++b;  // (.60, .80) and the like: 0 dB
      const char pair[] = {' ', '.', char('0' + a / 10), char('0' + a % 10), ' ', '.', char('0' + b / 10),
                           char('0' + b % 10)};
      out.append(pair, sizeof pair);
    }
    out.push_back('\n');
  }
  return out;
}

std::string GoalFile(std::size_t goals) {
  static const char* const units[] = {"Hz", "MHz", "GHz"};
  std::string out = "# " + std::to_string(goals) + " goals\n";
  out.reserve(out.size() + goals * 34);
  std::mt19937_64 engine(13);
  for (std::size_t i = 0; i < goals; ++i) {
    const auto r = engine();
    // Fields come from separate bit ranges of one draw. The start runs from 1 to 900, the width
    // from 1 to 99 in the same unit, and the limit from 0 to 59 below zero. Bit 40 adds a second
    // limit 3 dB lower, giving the six-field form; bit 41 picks TRUE or FALSE. A line might read
    // G0;120MHz;135MHz;-20;FALSE.
    const int from = 1 + int(r % 900), width = 1 + int((r >> 10) % 99), value = int((r >> 20) % 60);
    const char* unit = units[(r >> 30) % 3];
    out += "G" + std::to_string(i) + ';' + std::to_string(from) + unit + ';' + std::to_string(from + width) +
           unit + ";-" + std::to_string(value) + ';';
    if ((r >> 40) % 2) out += '-' + std::to_string(value + 3) + ';';
    out += (r >> 41) % 2 ? "TRUE\n" : "FALSE\n";
  }
  return out;
}

std::vector<ExampleFile> ExampleFiles() {
  std::vector<ExampleFile> files;

  FileLayout rlc;
  rlc.Format = PairFormat::RI;
  rlc.UnitCode = 2;
  // 100 to 3000 MHz in 291 points steps by 10 MHz, written in MHz as RI.
  rlc.Comments = {"Series RLC load: R = 25 Ohm, L = 5 nH, C = 2 pF to ground, 50 Ohm reference",
                  "Resonance at 1591.55 MHz, where |S11| = 1/3"};
  files.push_back({"rlc_load.s1p",
                   TouchstoneV1(SeriesRlcLoad(25.0, 5e-9, 2e-12, 50.0, LinearSweep(100e6, 3000e6, 291)),
                                rlc)});

  // Built once, so bandpass.s2p and bandpass_v2.ts hold the same values; only the layout and the
  // extra comment differ.
  const Network bandPass = LcBandPass(2e9, 0.2, 50.0, LinearSweep(1e9, 3e9, 201));
  FileLayout bp;
  bp.Format = PairFormat::DB;
  bp.UnitCode = 3;
  bp.Comments = {"Band-pass filter: third-order Butterworth LC ladder (series LC, shunt LC, series LC)",
                 "Centre 2 GHz, 20 % bandwidth, lossless, 50 Ohm"};
  files.push_back({"bandpass.s2p", TouchstoneV1(bandPass, bp)});
  FileLayout bp2 = bp;
  bp2.Comments.push_back("The same data as bandpass.s2p, written in version 2.0 with 12_21 order");
  files.push_back({"bandpass_v2.ts", TouchstoneV2(bandPass, bp2)});

  FileLayout div;
  div.Format = PairFormat::MA;
  div.UnitCode = 0;
  div.Comments = {"Equal-split Wilkinson divider centred on 1 GHz: quarter-wave lines of 70.71 Ohm",
                  "from port 1 to ports 2 and 3, 100 Ohm between ports 2 and 3, 50 Ohm reference"};
  // 0.5 to 1.5 GHz in 51 points steps by 20 MHz, written in Hz as MA.
  files.push_back({"divider.s3p",
                   TouchstoneV1(WilkinsonDivider(1e9, 50.0, LinearSweep(0.5e9, 1.5e9, 51)), div)});

  files.push_back({"example.gls",
                   "# Goals for bandpass.s2p (and bandpass_v2.ts).\n"
                   "# title;start;stop;value;side or title;start;stop;start value;stop value;side\n"
                   "# Side TRUE: an upper limit, the trace must stay below it.\n"
                   "S21 pass;1.9GHz;2.1GHz;-3;FALSE\n"
                   "S11 match;1.9 GHz;2.1 GHz;-15;TRUE\n"
                   "S21 low stop;1GHz;1500MHz;-20;TRUE\n"
                   "S21 high stop;2.6 GHz;3 GHz;-20;TRUE\n"
                   "# A sloped upper limit along the upper skirt.\n"
                   "S21 skirt;2.3GHz;2.6GHz;-6;-24;TRUE\n"});
  return files;
}

}  // namespace crvgen
