#include <gtest/gtest.h>

#include <QApplication>

// The network tests of this folder wait on Qt's event loop and the news
// window is shown, so the test program owns a widget application.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
