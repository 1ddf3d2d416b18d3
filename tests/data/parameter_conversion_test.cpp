// Y-, Z-, H- and G-parameter files come out of the reader as S-parameters,
// checked against values worked out by hand and against the identities
// between the kinds.

#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

#include "data/parse_text.h"
#include "data/usnp.h"

namespace {

using C = std::complex<double>;
using Matrix = std::vector<std::vector<C>>;

using crvtest::ParseText;

C S(const TSNP& snp, int point, int receive, int source) {
  const TDataPair& pair = snp.NetworkData.GetSParameter(point, receive, source);
  const TDataFormat format = snp.Options.DataFormat();
  return {pair.AsReal(format), pair.AsImaginary(format)};
}

Matrix SMatrix(const TSNP& snp, int point) {
  const int n = snp.NetworkData.Size;
  Matrix m(static_cast<std::size_t>(n), std::vector<C>(static_cast<std::size_t>(n)));
  for (int r = 1; r <= n; ++r)
    for (int c = 1; c <= n; ++c) m[std::size_t(r - 1)][std::size_t(c - 1)] = S(snp, point, r, c);
  return m;
}

void ExpectNear(const Matrix& actual, const Matrix& expected, double tolerance, const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t r = 0; r < actual.size(); ++r)
    for (std::size_t c = 0; c < actual.size(); ++c) {
      EXPECT_NEAR(actual[r][c].real(), expected[r][c].real(), tolerance) << what << " S" << r + 1 << c + 1;
      EXPECT_NEAR(actual[r][c].imag(), expected[r][c].imag(), tolerance) << what << " S" << r + 1 << c + 1;
    }
}

// One point of a file, S-matrix expected.
struct Case {
  const char* name;
  std::string text;
  Matrix s;
};

const std::string kV2 = "[Version] 2.0\n";

TEST(ParameterConversionTest, OnePortByHand) {
  const C j(0, 1);
  // Z: S = (z - 1)/(z + 1); Y: S = (1 - y)/(1 + y); z and y normalised to R.
  const Case cases[] = {
      {"Z = R", "# MHz Z RI R 50\n1 1 0\n", {{0.0}}},
      {"Z = 3R", "# MHz Z RI R 50\n1 3 0\n", {{0.5}}},
      {"Z = jR", "# MHz Z RI R 50\n1 0 1\n", {{j}}},
      {"Z in dB/angle: |z| = 1, 0 degrees", "# MHz Z DB R 50\n1 0 0\n", {{0.0}}},
      {"Y = 1/R", "# MHz Y RI R 50\n1 1 0\n", {{0.0}}},
      {"Y = 3/R", "# MHz Y RI R 50\n1 3 0\n", {{-0.5}}},
      {"Y = j/R", "# MHz Y RI R 50\n1 0 1\n", {{-j}}},
      // The value a user met: 0.99 at -4 degrees was drawn as S11 itself.
      {"Z = 0.99 at -4 degrees, R 75", "# MHz Z MA R 75\n100 0.99 -4\n", {{C(-0.005031, -0.034919)}}},
      // Version 2 files hold ohms and siemens.
      {"version 2: Z = 150 ohm, R 50", kV2 + "# MHz Z RI R 50\n[Number of Ports] 1\n[Network Data]\n1 150 0\n", {{0.5}}},
      {"version 2: Z = 75 ohm, [Reference] 25",
       kV2 + "# MHz Z RI R 50\n[Number of Ports] 1\n[Reference] 25\n[Network Data]\n1 75 0\n", {{0.5}}},
      {"version 2: Y = 0.06 S, R 50", kV2 + "# MHz Y RI R 50\n[Number of Ports] 1\n[Network Data]\n1 0.06 0\n", {{-0.5}}},
  };
  for (const Case& c : cases) {
    auto p = ParseText(c.text);
    ASSERT_TRUE(p->ok) << c.name << ": " << p->snp.LastError();
    ExpectNear(SMatrix(p->snp, 0), c.s, 2e-6, c.name);
  }
}

TEST(ParameterConversionTest, TwoAndThreePortsByHand) {
  const double third = 1.0 / 3;
  // Z = [[2, 0], [1, 1]] (normalised): (Z - I)(Z + I)^-1 = [[1/3, 0], [1/3, 0]];
  // a file lists Z11 Z21 Z12 Z22. The zero S12 shows any transposition.
  const Case cases[] = {
      {"Z, version 1", "# GHz Z RI R 50\n1 2 0 1 0 0 0 1 0\n", {{third, 0}, {third, 0}}},
      {"Y, version 1", "# GHz Y RI R 50\n1 2 0 1 0 0 0 1 0\n", {{-third, 0}, {-third, 0}}},
      // The same Z in ohms for references 50 and 12.5: Zjk = zjk * sqrt(Rj Rk).
      {"Z, version 2, a reference per port",
       kV2 + "# GHz Z RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n[Reference] 50 12.5\n"
             "[Network Data]\n1 100 0 0 0 25 0 12.5 0\n",
       {{third, 0}, {third, 0}}},
      // Z11 = -1 puts a zero where the first pivot would be:
      // Z = [[-1, 1], [1, 0]] gives S = [[3, -2], [-2, 1]].
      {"Z needing a row exchange", "# GHz Z RI R 50\n1 -1 0 1 0 1 0 0 0\n", {{3, -2}, {-2, 1}}},
      // Three ports, rows on lines: Z = I + E13 gives S13 = 1/2 alone.
      {"Z of three ports", "# GHz Z RI R 50\n1 1 0 0 0 1 0\n0 0 1 0 0 0\n0 0 0 0 1 0\n",
       {{0, 0, 0.5}, {0, 0, 0}, {0, 0, 0}}},
  };
  for (const Case& c : cases) {
    auto p = ParseText(c.text);
    ASSERT_TRUE(p->ok) << c.name << ": " << p->snp.LastError();
    ExpectNear(SMatrix(p->snp, 0), c.s, 1e-12, c.name);
  }
}

// A series impedance z between the ports and a shunt admittance y across
// them, both normalised to R = 50: the textbook S-parameters
//   series: S11 = S22 = z/(z + 2), S21 = S12 = 2/(z + 2)
//   shunt:  S11 = S22 = -y/(y + 2), S21 = S12 = 2/(y + 2)
// come out of every kind that can describe the network.
TEST(ParameterConversionTest, HybridAndOtherKindsOfTheSameNetworks) {
  const C z(0.5, 0.5), y(0.4, -0.2);
  const Matrix series = {{z / (z + 2.0), 2.0 / (z + 2.0)}, {2.0 / (z + 2.0), z / (z + 2.0)}};
  const Matrix shunt = {{-y / (y + 2.0), 2.0 / (y + 2.0)}, {2.0 / (y + 2.0), -y / (y + 2.0)}};
  const Case cases[] = {
      // Series: h11 = z, h12 = 1, h21 = -1, h22 = 0 (file order h11 h21 h12 h22).
      {"series z as H", "# GHz H RI R 50\n1 0.5 0.5 -1 0 1 0 0 0\n", series},
      {"series z as H in ohms", kV2 + "# GHz H RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
                                      "[Network Data]\n1 25 25 1 0 -1 0 0 0\n", series},
      // 1/z = 1 - j: Y = [[1/z, -1/z], [-1/z, 1/z]].
      {"series z as Y", "# GHz Y RI R 50\n1 1 -1 -1 1 -1 1 1 -1\n", series},
      // Shunt: g11 = y, g12 = -1, g21 = 1, g22 = 0.
      {"shunt y as G", "# GHz G RI R 50\n1 0.4 -0.2 1 0 -1 0 0 0\n", shunt},
      {"shunt y as G in siemens", kV2 + "# GHz G RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
                                        "[Network Data]\n1 0.008 -0.004 -1 0 1 0 0 0\n", shunt},
      // 1/y = 2 + j: Z = [[1/y, 1/y], [1/y, 1/y]].
      {"shunt y as Z", "# GHz Z RI R 50\n1 2 1 2 1 2 1 2 1\n", shunt},
  };
  for (const Case& c : cases) {
    auto p = ParseText(c.text);
    ASSERT_TRUE(p->ok) << c.name << ": " << p->snp.LastError();
    ExpectNear(SMatrix(p->snp, 0), c.s, 1e-12, c.name);
  }
}

// The T network of 20, 30 and 50 ohm: its Z- and its Y-parameters (Y = Z^-1
// worked out by hand) describe one network, so their S-parameters agree.
TEST(ParameterConversionTest, ZAndYOfOneNetworkAgree) {
  const std::string head = kV2 + "[Number of Ports] 2\n[Two-Port Data Order] 12_21\n[Network Data]\n";
  // Z = [[70, 50], [50, 80]]; det = 3100; Y = [[80, -50], [-50, 70]] / 3100.
  auto fromZ = ParseText(kV2 + "# GHz Z RI R 50\n" + head.substr(kV2.size()) + "1 70 0 50 0 50 0 80 0\n");
  auto fromY = ParseText(kV2 + "# GHz Y RI R 50\n" + head.substr(kV2.size()) +
                         "1 0.025806451612903226 0 -0.016129032258064516 0 -0.016129032258064516 0 "
                         "0.022580645161290321 0\n");
  ASSERT_TRUE(fromZ->ok) << fromZ->snp.LastError();
  ASSERT_TRUE(fromY->ok) << fromY->snp.LastError();
  const Matrix z = SMatrix(fromZ->snp, 0);
  ExpectNear(SMatrix(fromY->snp, 0), z, 1e-12, "Y against Z");
  // And by hand: z = Z/50 = [[1.4, 1], [1, 1.6]], d = det(z + I) = 2.4 * 2.6 - 1,
  // S = (z - I)(z + I)^-1 = [[0.4 * 2.6 - 1, 2.4 - 0.4], [2.6 - 0.6, 0.6 * 2.4 - 1]] / d.
  const double d = 2.4 * 2.6 - 1.0;
  const Matrix byHand = {{0.04 / d, 2.0 / d}, {2.0 / d, 0.44 / d}};
  ExpectNear(z, byHand, 1e-12, "Z by hand");
}

TEST(ParameterConversionTest, TheModelThenSaysSAndKeepsTheNoise) {
  auto p = ParseText("# GHz Z MA R 50\n1 1 0 0 0 0 0 1 0\n2 1 0 0 0 0 0 1 0\n1 2.5 0.5 45 0.3\n");
  ASSERT_TRUE(p->ok) << p->snp.LastError();
  EXPECT_EQ(p->snp.Options.Parameter, "S");
  EXPECT_EQ(p->snp.Options.Format, "RI");
  EXPECT_EQ(p->snp.ConvertedFrom, "Z");
  EXPECT_EQ(p->snp.Options.FrequencyUnit, "GHZ");
  EXPECT_EQ(p->snp.Options.Resistance, "50");
  ASSERT_EQ(p->snp.NoiseData.GetCount(), 1);
  EXPECT_EQ(p->snp.NoiseData.FNoiseItems[0].Frequency, "1");
  EXPECT_EQ(p->snp.NoiseData.FNoiseItems[0].FItems, (std::vector<std::string>{"2.5", "0.5", "45", "0.3"}));
  ExpectNear(SMatrix(p->snp, 1), {{0, 0}, {0, 0}}, 1e-15, "matched");

  // S files are left exactly as written.
  auto s = ParseText("# GHz S MA R 50\n1 0.5 30\n");
  ASSERT_TRUE(s->ok);
  EXPECT_EQ(s->snp.ConvertedFrom, "");
  EXPECT_EQ(s->snp.Options.Format, "MA");
  EXPECT_EQ(s->snp.NetworkData.GetSParameter(0, 1, 1).SecondValue, 30.0);
  s->snp.Clear();
  EXPECT_EQ(p->snp.ConvertedFrom, "Z");
  p->snp.Clear();
  EXPECT_EQ(p->snp.ConvertedFrom, "");
}

TEST(ParameterConversionTest, MixedModeFilesKeepTheirMatrixAndNameTheOrder) {
  std::string matrix;
  for (int r = 1; r <= 4; ++r) {
    for (int c = 1; c <= 4; ++c) matrix += " " + std::to_string(r * 10 + c) + " 0";
    matrix += "\n";
  }
  auto p = ParseText(kV2 + "# GHz S RI R 50\n[Number of Ports] 4\n[Mixed-Mode Order] D2,3 D1,4  C2,3 C1,4 ! order\n"
                           "[Network Data]\n1" + matrix);
  ASSERT_TRUE(p->ok) << p->snp.LastError();
  EXPECT_EQ(p->snp.MixedModeOrder, "D2,3 D1,4 C2,3 C1,4");
  EXPECT_EQ(p->snp.NetworkData.GetSParameter(0, 2, 3).FirstValue, 23.0);
  EXPECT_EQ(p->snp.NetworkData.GetSParameter(0, 4, 1).FirstValue, 41.0);
  // A version 1 file knows no such keyword.
  auto v1 = ParseText("[Mixed-Mode Order] D1,2 C1,2\n1 0.5 0 0 0 0 0 0.5 0\n");
  ASSERT_TRUE(v1->ok);
  EXPECT_EQ(v1->snp.MixedModeOrder, "");
}

}  // namespace
