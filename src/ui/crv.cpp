/*
 * Starts the application and shows the main window with the command-line arguments.
 */
#include <QApplication>

#include "ui/platformfolders.h"
#include "ui/umain.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  InstallPlatformFolders();
  TfmMain window(QCoreApplication::arguments().mid(1));
  window.show();
  return app.exec();
}
