#include <gtest/gtest.h>

#include <QApplication>

#include "settings/tempenv.h"
#include "support/httpserver.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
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
