/*
 * Serves the S-matrix grid's cells to a Qt view on demand. Show records the point, quantity, port
 * count and number form and resets the model, so the view asks again for every cell; data then
 * writes the text of only the cell asked for, reading the file through the stored callback at that
 * moment. Until the first Show, data gives nothing and the one port makes a 2 x 2 table.
 */
#include "ui/matrix/umatrixgrid.h"

#include "ui/matrix/umatrixvalues.h"

TMatrixGridModel::TMatrixGridModel(std::function<const TSNP&()> File, QObject* parent)
    : QAbstractTableModel(parent), FFile(std::move(File)) {}

// The reset tells every attached view that all counts and cells may have changed, so the view
// drops what it drew for the old port count.
void TMatrixGridModel::Show(int Point, int Display, int Ports, bool Scientific, char DecimalSeparator) {
  beginResetModel();
  FLoaded = true;
  FPoint = Point;
  FDisplay = Display;
  FPorts = Ports;
  FScientific = Scientific;
  FSeparator = DecimalSeparator;
  endResetModel();
}

// A valid parent means a child of a cell, and a flat table has none; one extra row and column
// carry the port numbers.
int TMatrixGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FPorts + 1; }

int TMatrixGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FPorts + 1; }

QVariant TMatrixGridModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || !FLoaded) return {};
  const int column = index.column(), row = index.row();
  if (column == 0 && row == 0) return {};
  if (column == 0) return QString::number(row);
  if (row == 0) return QString::number(column);
  // Computed at each call, so the text follows whatever file the callback returns at that moment.
  return QString::fromStdString(MatrixCellText(FFile(), FDisplay, FPoint, column, row, FScientific, FSeparator));
}

Qt::ItemFlags TMatrixGridModel::flags(const QModelIndex& index) const {
  // A press on a header must never make it the current cell, which "Add
  // chart" acts on: the view only moves the current cell to enabled cells.
  if (!index.isValid() || index.row() == 0 || index.column() == 0) return Qt::NoItemFlags;
  // Data cells can become the current cell and be selected, but not edited.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
