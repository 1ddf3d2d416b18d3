#pragma once

#include <QMainWindow>
#include <memory>

#include "data/usnp.h"

class TfmMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TfmMain(QWidget* parent = nullptr);
  ~TfmMain() override;

  void SetCaption();
  QString StringVersion() const;
  // Opens a Touchstone file into the model; false when it could not be read.
  bool OpenFile(const QString& name);

  const TSNP& SNP() const { return *FSNP; }

 private:
  std::unique_ptr<TSNP> FSNP;
};
