#pragma once

#include <QDialog>

// A long text to read and copy, such as the yield report: a modal window
// whose text scrolls in a read-only view above an OK button that stays in
// sight. Shown, it keeps within the available part of its screen, as large
// as the text needs and no larger.
class TfmReport : public QDialog {
  Q_OBJECT
 public:
  // Each "\n\r" of the text (line feed, then carriage return) is one line break.
  TfmReport(QWidget* parent, const QString& title, const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool FFitted = false;
};
