#include "charts/usmithgrid.h"

#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr double TwoPi = 6.283185307179586;
constexpr double ArcStep = 0.015707963267948967;  // pi / 200: 401 samples per turn

// A label on the point itself, in blue, 10 pixels off, with no connecting
// line and no background.
TChartMarks GridMarks() {
  TChartMarks marks;
  marks.Visible = true;
  marks.Style = MarksStyle::Label;
  marks.Distance = 10;
  marks.FontColor = clBlue;
  marks.LinkVisible = false;
  marks.BackgroundColor = clNone;
  marks.BackgroundClear = true;
  return marks;
}

std::string ValueLabel(double value, char decimalSeparator) {
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, 1);
  std::string text(buffer.data(), result.ptr);
  for (char& c : text)
    if (c == '.') c = decimalSeparator;
  return text;
}

enum class LabelAt { First, Middle, Last };

// A circle of radius r about (cx, cy), sampled every pi/200 from angle 0,
// keeping the samples within the rim. The angle is accumulated, not
// multiplied, so the last sample falls just short of 2 pi and the circle is
// not closed by a repeated sample.
std::unique_ptr<TLineSeries> NewArc(double r, double cx, double cy, double base, TColor color,
                                    bool legend) {
  auto series = std::make_unique<TLineSeries>();
  series->SetSeriesColor(color);
  series->SetShowInLegend(legend);
  for (double a = 0.0; a <= TwoPi; a += ArcStep) {
    const double x = std::cos(a) * r + cx;
    const double y = std::sin(a) * r + cy;
    if (PointInCircle(x, y, base)) series->AddXY(x, y, std::string(), clTAColor);
  }
  return series;
}

// Labels one sample of a grid arc and turns its marks on, before the arc
// joins the chart; an arc that kept no sample has nothing to label.
void AddLabelledArc(TChart& chart, std::unique_ptr<TLineSeries> arc, LabelAt at,
                    const std::string& text) {
  arc->SetMarks(GridMarks());
  const std::size_t count = arc->Count();
  if (count > 0) {
    const std::size_t index = at == LabelAt::Middle ? count / 2 : at == LabelAt::Last ? count - 1 : 0;
    arc->SetLabel(index, text);
  }
  chart.AddSeries(std::move(arc));
}

}  // namespace

bool PointInCircle(double X, double Y, double R) { return std::sqrt(X * X + Y * Y) <= R; }

TLineSeries& DrawArc(TChart& Chart, double R, double CX, double CY, double Base, TColor Color,
                     bool Legend) {
  return Chart.AddSeries(NewArc(R, CX, CY, Base, Color, Legend));
}

bool IsUsableSmithBase(double ABase) { return std::isfinite(ABase) && ABase > 0.0; }

double SmithBase(double ABase) { return IsUsableSmithBase(ABase) ? ABase : SmithDefaultBase; }

void DrawSmithChart(TChart& Chart, double ABase, char DecimalSeparator) {
  const double b = SmithBase(ABase);
  auto axis = std::make_unique<TLineSeries>();
  axis->SetShowInLegend(false);
  axis->AddXY(-b, 0.0, std::string(), clTAColor);
  axis->AddXY(b, 0.0, std::string(), clTAColor);
  Chart.AddSeries(std::move(axis));

  DrawArc(Chart, b, 0.0, 0.0, b, clGray, false);
  for (double v : SmithGridValues) {
    const std::string label = ValueLabel(v, DecimalSeparator);
    const double r = b * (1.0 / (v * 1.0 + 1.0));
    AddLabelledArc(Chart, NewArc(r, b - r, 0.0, b, clGray, false), LabelAt::Middle, label);
    const double x = 1.0 / (v / b);
    AddLabelledArc(Chart, NewArc(x, b, x, b, clGray, false), LabelAt::First, label);
    AddLabelledArc(Chart, NewArc(x, b, -x, b, clGray, false), LabelAt::Last, label);
  }
}
