#pragma once

#include <QStyledItemDelegate>

class QTableWidgetItem;

// Grid cells that hold a tick as their text: "1" is ticked, any other text
// is not. They are drawn as a check box in the middle of the cell, without
// the text, and the user cannot type into them.
class TickCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

inline const QString TickedText = QStringLiteral("1");
inline const QString UntickedText = QStringLiteral("0");

// A new tick cell holding "1" or "0".
QTableWidgetItem* NewTickCell(bool Ticked);
// Whether a cell's text is exactly "1"; a missing cell is not ticked.
bool IsTicked(const QTableWidgetItem* Item);
