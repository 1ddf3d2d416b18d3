#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <iterator>

#include "settings/tempenv.h"
#include "support/httpserver.h"
#include "ui/test_screens.h"

int main(int argc, char** argv) {
  crvtest::TempFolder platform;
  const std::filesystem::path layout = platform.path() / "screens.json";
  crvtest::WriteBytes(layout, crvtest::TestScreenLayout().toStdString());
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + layout.c_str());
  QApplication app(argc, argv);
  if (std::size_t(QGuiApplication::screens().size()) != std::size(crvtest::kTestScreens) ||
      QGuiApplication::primaryScreen()->name() != crvtest::kTestScreens[0].name) {
    std::fprintf(stderr, "the offscreen platform did not take the test screens\n");
    return 1;
  }
  // Every window checks for updates at start-up and fetches the site news
  // at its first activation with the default preferences. Unless a test
  // points them at a server of its own, they reach this one, which
  // publishes nothing, so no test reaches beyond this machine.
  crvtest::TempFolder nothingPublished;
  crvtest::TestHttpServer quietServer(nothingPublished.path());
  crvtest::ScopedEnv updateHost("CRV_UPDATE_HOST", quietServer.Host().toStdString());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
