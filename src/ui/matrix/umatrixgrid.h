#pragma once

#include <QAbstractTableModel>

#include <functional>

class TSNP;

// The S-matrix grid's cells as a table the view asks for: row 0 and column
// 0 hold the port numbers, the corner is empty, and data cell (column c,
// row r) the value of S(r, c) at the selected point in the chosen
// quantity. Texts are written only for the cells drawn, so a matrix of
// thousands of ports costs what the screen shows. Header cells take no part
// in the choice of the current cell (no flags).
class TMatrixGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // `File` gives the loaded file whenever a cell is asked for.
  TMatrixGridModel(std::function<const TSNP&()> File, QObject* parent = nullptr);

  // Shows `Ports` ports of point `Point` in display quantity `Display`, every
  // cell in the scientific form or none. Before any file: 2 x 2 empty cells.
  void Show(int Point, int Display, int Ports, bool Scientific, char DecimalSeparator);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::function<const TSNP&()> FFile;
  bool FLoaded = false;
  int FPoint = 0;
  int FDisplay = 0;
  int FPorts = 1;
  bool FScientific = false;
  char FSeparator = '.';
};
