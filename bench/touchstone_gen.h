#pragma once

// Ideal circuit models and a Touchstone writer: the source of the committed
// example files and of the large inputs the reader benchmark generates.

#include <complex>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace crvgen {

using Complex = std::complex<double>;

// A network sampled at a list of frequencies.
struct Network {
  int Ports = 0;
  std::vector<double> FrequenciesHz;
  // S(receive, source) of every point, point by point, each matrix row by row.
  std::vector<Complex> S;

  std::size_t PointCount() const { return FrequenciesHz.size(); }
  // Ports counted from 1, like S21.
  Complex& At(std::size_t point, int receive, int source) {
    return S[point * std::size_t(Ports * Ports) + std::size_t((receive - 1) * Ports + (source - 1))];
  }
  const Complex& At(std::size_t point, int receive, int source) const {
    return S[point * std::size_t(Ports * Ports) + std::size_t((receive - 1) * Ports + (source - 1))];
  }
};

enum class PairFormat { RI, MA, DB };

// How a network is written out.
struct FileLayout {
  PairFormat Format = PairFormat::RI;
  int UnitCode = 3;  // 0 Hz, 1 kHz, 2 MHz, 3 GHz
  double Reference = 50.0;
  int Digits = 10;          // significant digits of every value
  bool Scientific = false;  // values always with an exponent (the large files)
  std::vector<std::string> Comments;  // written as "! ..." lines at the top
};

// Whole-hertz frequencies from start to stop in equal steps (count >= 2).
std::vector<double> LinearSweep(double startHz, double stopHz, std::size_t count);

// A series R-L-C to ground at port 1: S11 = (Z - Z0) / (Z + Z0).
Network SeriesRlcLoad(double r, double l, double c, double z0, const std::vector<double>& fHz);

// Third-order Butterworth band-pass ladder (series LC, shunt LC, series LC)
// centred on f0 with fractional bandwidth fbw, from ABCD matrices. Lossless
// and reciprocal.
Network LcBandPass(double f0, double fbw, double z0, const std::vector<double>& fHz);

// Equal-split Wilkinson divider: two quarter-wave lines of sqrt(2)*Z0 at f0
// from port 1 to ports 2 and 3, and 2*Z0 between ports 2 and 3.
Network WilkinsonDivider(double f0, double z0, const std::vector<double>& fHz);

// A smooth made-up N-port for throughput tests; every S(r, c) differs.
Network SyntheticMultiport(int ports, const std::vector<double>& fHz);

// Touchstone version 1: two-port points S11 S21 S12 S22 on one line; larger
// matrices row by row, each row starting a new line, at most four pairs to a
// line.
std::string TouchstoneV1(const Network& net, const FileLayout& layout);

// Touchstone version 2.0 with [Number of Ports], [Number of Frequencies],
// [Reference] and [Network Data]; two-port data in 12_21 order, every matrix
// row by row.
std::string TouchstoneV2(const Network& net, const FileLayout& layout);

// Writes `text` to `path` (replacing it); false with a message on failure.
bool WriteTextFile(const std::string& path, const std::string& text, std::string& error);

// The reader benchmark's inputs: a two-port RI file of 200,000 points (about
// 35 MB) and a 16-port RI file of 2,000 points (about 20 MB).
std::string LargeTwoPortFile(std::size_t points = 200000);
std::string LargeSixteenPortFile(std::size_t points = 2000);

// A network whose every S(r, c) at every point is drawn at random, uniformly
// over the unit disc (a passive device's reach), from a fixed seed.
Network RandomNetwork(int ports, const std::vector<double>& fHz, std::uint64_t seed = 1);

// The large-file benchmarks' inputs: RI in Hz with 14-digit values, from
// 10 MHz to 10 GHz; smooth (a series RLC load for one port, the band-pass
// for two, the synthetic N-port for more) or random.
std::string LargeFile(int ports, std::size_t points, bool random);
// About how many points make LargeFile `bytes` long.
std::size_t PointsForSize(int ports, std::size_t bytes, bool random);

// One point of a `ports`-port matrix on a single line, each value a single
// random digit after the point (".3 .7"): the widest matrix a file of a
// given size can hold.
std::string WideMatrixFile(int ports);
// `points` points of a `ports`-port matrix, each point on one line, every
// value two random digits after the point (".37 .82", from .10 to .99) and
// no pair of magnitude 1: no value is below 0.0001 in size in dB,
// magnitude, angle, real or imaginary, so a look for small values must see
// every one.
std::string WideMatrixFileWithoutSmallValues(int ports, std::size_t points);

// A goal file of `goals` lines (about 33 bytes each), five- and six-field
// forms, upper and lower limits, in Hz, MHz and GHz, from a fixed seed.
std::string GoalFile(std::size_t goals);

// The example files, by name, as written to examples/.
struct ExampleFile {
  std::string Name;
  std::string Text;
};
std::vector<ExampleFile> ExampleFiles();

}  // namespace crvgen
