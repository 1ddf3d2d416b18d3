#pragma once

#include <QApplication>

// The wait cursor for the life of the object, or until Restore.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { Restore(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
  void Restore() {
    if (FActive) QApplication::restoreOverrideCursor();
    FActive = false;
  }

 private:
  bool FActive = true;
};
