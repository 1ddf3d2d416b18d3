// Image export item by item: each image item of File > Save as, of the
// graph's pop-up and of the Smith chart's pop-up writes the format it names,
// of the chart on its tab, whatever the chosen name ends in.
#include <QBuffer>
#include <QImageReader>

#include "charts/usmithgrid.h"
#include "ui/image_probe.h"

namespace crvtest {
namespace {

namespace fs = std::filesystem;
using ExportItemsTest = WindowTest;

// A file's bytes decoded by their content alone, its name unseen.
struct Decoded {
  QString format;
  QImage image;
};

Decoded Decode(const fs::path& path) {
  QByteArray bytes = QByteArray::fromStdString(ReadBytes(path));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  Decoded decoded;
  decoded.format = QString::fromLatin1(reader.format());
  decoded.image = reader.read();
  return decoded;
}

TEST_F(ExportItemsTest, EveryImageItemWritesItsOwnFormatOfItsTabsChart) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  constexpr int jpegTolerance = 40;
  const std::vector<ChartOnTab> charts = {{"tsGraph", window->GraphView()},
                                          {"tsSmith", window->SmithView(), std::size_t(SmithGridSeriesCount)}};
  QMenu* const popups[] = {window->GraphPopup(), window->SmithPopup()};
  const std::vector<QColor> own = OwnColours(*window, charts, jpegTolerance);
  ASSERT_FALSE(HasFailure());

  enum Route { FileMenu, Popup };
  const struct {
    std::size_t chart;  // in `charts`
    Route route;
    std::initializer_list<const char*> path;
    const char* format;  // as decoded
    const char* suffix;  // the save dialog's default suffix
  } cases[] = {
      {0, FileMenu, {"miSave", "miAsPNG"}, "png", "png"},
      {0, FileMenu, {"miSave", "miAsBMP"}, "bmp", "bmp"},
      {0, FileMenu, {"miSave", "miAsJPG"}, "jpeg", "jpg"},
      {0, Popup, {"miSaveChart", "miSaveChartAsPNG"}, "png", "png"},
      {0, Popup, {"miSaveChart", "miSaveChartAsBMP"}, "bmp", "bmp"},
      {0, Popup, {"miSaveChart", "miSaveChartAsJPG"}, "jpeg", "jpg"},
      {1, FileMenu, {"miSave", "miAsPNG"}, "png", "png"},
      {1, FileMenu, {"miSave", "miAsBMP"}, "bmp", "bmp"},
      {1, FileMenu, {"miSave", "miAsJPG"}, "jpeg", "jpg"},
      {1, Popup, {"miSmithSavePNG", "miSaveSmithAsPNG"}, "png", "png"},
      {1, Popup, {"miSmithSavePNG", "miSaveSmithAsBMP"}, "bmp", "bmp"},
      {1, Popup, {"miSmithSavePNG", "miSaveSmithAsJPG"}, "jpeg", "jpg"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const ChartOnTab& chart = charts[c.chart];
    const ChartOnTab& other = charts[1 - c.chart];
    SCOPED_TRACE(std::string(chart.tab) + " > " + *(c.path.end() - 1));
    ShowTab(*window, chart.tab);
    // A suffix of no format: the file is where the name says, and only its
    // content tells the format.
    const fs::path saved = Home() / "images" / (std::to_string(++n) + ".img");
    fs::create_directories(saved.parent_path());
    dialogs_->saveNames.push_back(QString::fromStdString(saved.string()));
    if (c.route == FileMenu)
      ChooseMenuPath(*window, "miFile", c.path);
    else
      ASSERT_TRUE(RightClickPath(chart.view, popups[c.chart], c.path));
    ASSERT_TRUE(fs::is_regular_file(saved)) << Status(*window).toStdString();
    EXPECT_EQ(dialogs_->saveSuffixes.last(), QString(c.suffix));
    const Decoded decoded = Decode(saved);
    EXPECT_EQ(decoded.format, QString(c.format));
    ASSERT_FALSE(decoded.image.isNull());
    EXPECT_EQ(decoded.image.size(), chart.view->size());
    const int tolerance = decoded.format == "jpeg" ? jpegTolerance : 0;
    EXPECT_TRUE(HasColour(decoded.image, own[c.chart], tolerance)) << "not the chart of " << chart.tab;
    EXPECT_FALSE(HasColour(decoded.image, own[1 - c.chart], jpegTolerance)) << "the chart of " << other.tab;
  }
  EXPECT_EQ(n, int(dialogs_->saveSuffixes.size()));
}

}  // namespace
}  // namespace crvtest
