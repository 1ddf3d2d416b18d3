#include <QApplication>

#include "ui/umain.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  TfmMain window;
  window.show();
  return app.exec();
}
