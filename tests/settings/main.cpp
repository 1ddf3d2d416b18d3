#include <gtest/gtest.h>

#include <QCoreApplication>

// The network tests of this folder wait on Qt's event loop, so the test
// program owns an application object.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
