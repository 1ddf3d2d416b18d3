#include <QApplication>

#include "ui/main/platformfolders.h"
#include "ui/main/umain.h"

int main(int argc, char* argv[]) {
  // QApplication takes its own options out of argv.
  QApplication app(argc, argv);
  InstallPlatformFolders();
  // File names stay the bytes they are: a Latin-1 name is no UTF-8.
  QList<QByteArray> arguments;
  for (int i = 1; i < argc; ++i) arguments << QByteArray(argv[i]);
  TfmMain window(arguments);
  window.show();
  return app.exec();
}
