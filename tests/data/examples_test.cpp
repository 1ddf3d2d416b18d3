// The example files hold ideal circuits: each test checks a physical fact
// that the numbers must show once the reader has placed them.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "data/ugoals.h"
#include "data/usnp.h"
#include "data/uutils.h"

namespace {

// Pi to double precision, used to turn hertz into angular frequency.
constexpr double kPi = 3.141592653589793;

// Joins the examples folder named by the CRV_EXAMPLES macro with the file name.
std::string ExamplePath(const char* name) { return std::string(CRV_EXAMPLES) + "/" + name; }

// Loads and parses an example; fails the test when either step fails.
void LoadExample(TSNP& snp, const char* name) {
  // Clearing first lets one TSNP object be reused across loads without earlier data remaining.
  snp.Clear();
  ASSERT_TRUE(snp.Load(ExamplePath(name))) << snp.LastError();
  // A load that succeeds but yields no lines is reported as the generated example not being
  // present.
  ASSERT_GT(snp.Lines.Count(), 0) << name << " is missing: run make examples";
  ASSERT_TRUE(snp.Parse()) << snp.LastError();
}

// Builds the complex S-parameter at a point from the pair read in the file's own format. Port
// numbers are 1-based, as in S21, where receive is 2 and source is 1.
std::complex<double> S(const TSNP& snp, int point, int receive, int source) {
  const TDataPair& pair = snp.NetworkData.GetSParameter(point, receive, source);
  const TDataFormat fmt = snp.Options.DataFormat();
  return {pair.AsReal(fmt), pair.AsImaginary(fmt)};
}

// Scans every point for the frequency closest to the given one. The strict < keeps the earliest
// point on a tie, and a trace with one point or none returns 0.
int PointNearest(const TSNP& snp, double hertz) {
  int best = 0;
  for (int p = 1; p < snp.NetworkData.GetCount(); ++p)
    if (std::abs(snp.FreqAs(p, fuHz) - hertz) < std::abs(snp.FreqAs(best, fuHz) - hertz)) best = p;
  return best;
}

}  // namespace

TEST(ExampleTest, RlcLoadShowsItsSeriesResistanceAndResonance) {
  TSNP snp;
  LoadExample(snp, "rlc_load.s1p");
  ASSERT_EQ(snp.NetworkData.Size, 1);
  ASSERT_EQ(snp.NetworkData.GetCount(), 291);
  EXPECT_EQ(snp.Options.FrequencyUnit, "MHZ");
  EXPECT_EQ(snp.Options.Format, "RI");

  // The series R, L and C values and the 50-ohm reference that the test expects the example to
  // contain.
  const double r = 25.0, l = 5e-9, c = 2e-12, z0 = 50.0;
  // Starts above any passive reflection magnitude, which is at most 1, so the first point always
  // replaces it.
  double smallest = 2.0;
  int smallestAt = -1;
  for (int p = 0; p < snp.NetworkData.GetCount(); ++p) {
    const std::complex<double> s11 = S(snp, p, 1, 1);
    // Back from the reflection to the load impedance.
    const std::complex<double> z = z0 * (1.0 + s11) / (1.0 - s11);
    // Angular frequency in radians per second, taken from the point's frequency in hertz.
    const double w = 2.0 * kPi * snp.FreqAs(p, fuHz);
    EXPECT_NEAR(z.real(), r, 1e-5) << "point " << p;
    // The reactance of the series L and C: wL - 1/(wC), which is negative below resonance and
    // positive above it.
    const double x = w * l - 1.0 / (w * c);
    // The tolerance is relative because the reactance grows to large values at the ends of the
    // sweep.
    EXPECT_NEAR(z.imag(), x, 1e-6 * std::max(1.0, std::abs(x))) << "point " << p;
    if (std::abs(s11) < smallest) {
      smallest = std::abs(s11);
      smallestAt = p;
    }
  }
  // Only R is left at resonance, 1/(2 pi sqrt(LC)) = 1591.55 MHz.
  EXPECT_EQ(smallestAt, PointNearest(snp, 1.0 / (2.0 * kPi * std::sqrt(l * c))));
  // At resonance the impedance is 25 ohms, so |S11| = |25 - 50| / (25 + 50) = 1/3.
  EXPECT_NEAR(smallest, std::abs((r - z0) / (r + z0)), 1e-4);
}

// A lossless two-port has |S11|^2 + |S21|^2 = 1 for each source port, and a reciprocal one has S12
// = S21. The test also checks full transmission at 2 GHz and near-total reflection at the lowest
// frequency.
TEST(ExampleTest, BandPassIsLosslessReciprocalAndPassesItsCentre) {
  TSNP snp;
  LoadExample(snp, "bandpass.s2p");
  ASSERT_EQ(snp.NetworkData.Size, 2);
  ASSERT_EQ(snp.NetworkData.GetCount(), 201);
  EXPECT_EQ(snp.Options.FrequencyUnit, "GHZ");
  EXPECT_EQ(snp.Options.Format, "DB");

  for (int p = 0; p < snp.NetworkData.GetCount(); ++p) {
    const auto s11 = S(snp, p, 1, 1), s21 = S(snp, p, 2, 1);
    // Power balance for excitation from port 1; the next line checks the same for port 2.
    EXPECT_NEAR(std::norm(s11) + std::norm(s21), 1.0, 1e-8) << "point " << p;
    EXPECT_NEAR(std::norm(S(snp, p, 2, 2)) + std::norm(S(snp, p, 1, 2)), 1.0, 1e-8) << "point " << p;
    EXPECT_NEAR(std::abs(S(snp, p, 1, 2) - s21), 0.0, 1e-9) << "point " << p;
  }
  const TDataFormat fmt = snp.Options.DataFormat();
  // The 2 GHz centre must fall exactly on a sample point; the next line checks this with an exact
  // comparison.
  const int centre = PointNearest(snp, 2e9);
  EXPECT_DOUBLE_EQ(snp.FreqAs(centre, fuHz), 2e9);
  // 0 dB means all power passes at the centre, and the next line requires reflection below -100
  // dB.
  EXPECT_NEAR(snp.NetworkData.GetSParameter(centre, 2, 1).AsDBMagnitude(fmt), 0.0, 1e-6);
  EXPECT_LT(snp.NetworkData.GetSParameter(centre, 1, 1).AsDBMagnitude(fmt), -100.0);
  // Far below the band nearly everything is reflected.
  EXPECT_LT(snp.NetworkData.GetSParameter(0, 2, 1).AsDBMagnitude(fmt), -40.0);
  // Above -0.001 dB means the reflection magnitude at the first point is within about 0.01% of 1.
  EXPECT_GT(snp.NetworkData.GetSParameter(0, 1, 1).AsDBMagnitude(fmt), -0.001);
}

// Checks that the three-port divider's matrix is symmetric, that no column of the matrix carries
// more power than it receives, and that ports 2 and 3 match each other. At 1 GHz, it must split
// the input equally at -90 degrees with all ports matched and ports 2 and 3 isolated.
TEST(ExampleTest, DividerIsReciprocalPassiveAndSplitsEquallyAtItsCentre) {
  TSNP snp;
  LoadExample(snp, "divider.s3p");
  ASSERT_EQ(snp.NetworkData.Size, 3);
  ASSERT_EQ(snp.NetworkData.GetCount(), 51);
  EXPECT_EQ(snp.Options.FrequencyUnit, "HZ");
  EXPECT_EQ(snp.Options.Format, "MA");

  for (int p = 0; p < snp.NetworkData.GetCount(); ++p) {
    // Visits each off-diagonal pair once, (1,2), (1,3) and (2,3), comparing it with its transpose.
    for (int r = 1; r <= 3; ++r)
      for (int c = r + 1; c <= 3; ++c)
        EXPECT_NEAR(std::abs(S(snp, p, r, c) - S(snp, p, c, r)), 0.0, 1e-9)
            << "point " << p << " S" << r << c;
    // The resistor can only take power away.
    for (int c = 1; c <= 3; ++c) {
      // The sum of |S_rc|^2 over r is the fraction of the power fed into port c that comes back
      // out. A tiny margin allows for rounding.
      double power = 0;
      for (int r = 1; r <= 3; ++r) power += std::norm(S(snp, p, r, c));
      EXPECT_LE(power, 1.0 + 1e-9) << "point " << p << " column " << c;
    }
    // Ports 2 and 3 are mirror images.
    EXPECT_NEAR(std::abs(S(snp, p, 2, 1) - S(snp, p, 3, 1)), 0.0, 1e-9);
    EXPECT_NEAR(std::abs(S(snp, p, 2, 2) - S(snp, p, 3, 3)), 0.0, 1e-9);
  }

  const int centre = PointNearest(snp, 1e9);
  ASSERT_DOUBLE_EQ(snp.FreqAs(centre, fuHz), 1e9);
  const TDataFormat fmt = snp.Options.DataFormat();
  const auto& s21 = snp.NetworkData.GetSParameter(centre, 2, 1);
  // An equal split of the power puts |S21| at 1/sqrt(2), about -3.0103 dB.
  EXPECT_NEAR(s21.AsDBMagnitude(fmt), 20.0 * std::log10(1.0 / std::sqrt(2.0)), 1e-6);
  EXPECT_NEAR(s21.AsAngle(fmt), -90.0, 1e-6);
  for (int port = 1; port <= 3; ++port)
    EXPECT_LT(std::abs(S(snp, centre, port, port)), 1e-8) << "S" << port << port;
  // The isolation between the two output ports.
  EXPECT_LT(std::abs(S(snp, centre, 2, 3)), 1e-8);
  // Away from the centre the match degrades.
  EXPECT_GT(std::abs(S(snp, 0, 1, 1)), 0.1);
}

// The version 2 reader must give a trace identical to the version 1 file, with an exact double
// comparison on every frequency and value. The reference resistance is kept as the text "50".
TEST(ExampleTest, VersionTwoBandPassHoldsTheVersionOneValues) {
  TSNP v1, v2;
  LoadExample(v1, "bandpass.s2p");
  LoadExample(v2, "bandpass_v2.ts");
  ASSERT_EQ(v2.NetworkData.Size, 2);
  ASSERT_EQ(v2.NetworkData.GetCount(), v1.NetworkData.GetCount());
  EXPECT_EQ(v2.Options.FrequencyUnit, v1.Options.FrequencyUnit);
  EXPECT_EQ(v2.Options.Format, v1.Options.Format);
  EXPECT_EQ(v2.Options.Resistance, "50");
  for (int p = 0; p < v1.NetworkData.GetCount(); ++p) {
    ASSERT_EQ(v2.FreqAs(p, fuHz), v1.FreqAs(p, fuHz)) << "point " << p;
    for (int r = 1; r <= 2; ++r)
      for (int c = 1; c <= 2; ++c) {
        const TDataPair& a = v1.NetworkData.GetSParameter(p, r, c);
        const TDataPair& b = v2.NetworkData.GetSParameter(p, r, c);
        EXPECT_EQ(b.FirstValue, a.FirstValue) << "point " << p << " S" << r << c;
        EXPECT_EQ(b.SecondValue, a.SecondValue) << "point " << p << " S" << r << c;
      }
  }
}

// Reads the example goal file, counts its sloped goals and its upper limits, and then checks every
// bandpass point inside each goal's frequency range against the straight limit line.
TEST(ExampleTest, BandPassMeetsEveryExampleGoal) {
  TGoals goals;
  ASSERT_TRUE(goals.Load(ExamplePath("example.gls")));
  ASSERT_EQ(goals.GetCount(), 5);
  int sloped = 0, upper = 0;
  for (int i = 0; i < goals.GetCount(); ++i) {
    // The bool fields add as 0 or 1.
    sloped += goals.GetItems(i)->Sloped;
    upper += goals.GetItems(i)->FromAbove;
  }
  EXPECT_EQ(sloped, 1);
  EXPECT_EQ(upper, 4);

  TSNP snp;
  LoadExample(snp, "bandpass.s2p");
  const TDataFormat fmt = snp.Options.DataFormat();
  for (int i = 0; i < goals.GetCount(); ++i) {
    const TGoal& g = *goals.GetItems(i);
    // The title names the parameter: "S21 ..." or "S11 ...".
    ASSERT_GE(g.Title.size(), 3u);
    // The digits in characters 1 and 2 of the title give the ports: "S21" gives receive 2 and
    // source 1.
    const int receive = g.Title[1] - '0', source = g.Title[2] - '0';
    int tested = 0;
    for (int p = 0; p < snp.NetworkData.GetCount(); ++p) {
      const double f = snp.FreqAs(p, fuHz);
      if (f < g.FromFrequency() || f > g.ToFrequency()) continue;
      // The fraction of the way across the goal's range. For a range from 1 GHz to 3 GHz, 2 GHz
      // gives t = 0.5, so the limit lies halfway between the goal's start and stop values.
      const double t = (f - g.FromFrequency()) / (g.ToFrequency() - g.FromFrequency());
      const double limit = g.GoalStart() + t * (g.GoalStop() - g.GoalStart());
      const double value = snp.NetworkData.GetSParameter(p, receive, source).AsDBMagnitude(fmt);
      // FromAbove makes the limit an upper bound, so the value must stay below it; otherwise the
      // value must stay above it.
      if (g.FromAbove) EXPECT_LT(value, limit) << g.Title << " at " << f;
      else EXPECT_GT(value, limit) << g.Title << " at " << f;
      ++tested;
    }
    // Requires at least 20 points inside each range, so a goal cannot pass without any points
    // being checked.
    EXPECT_GE(tested, 20) << g.Title;
  }
}
