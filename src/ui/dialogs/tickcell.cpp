/*
 * Draws and builds grid cells whose text is a tick: the painter lets the style draw the cell's
 * background and selection with the text removed, then a check box in the state that text gave.
 * NewTickCell and IsTicked use the same "1" test, so a cell made one way reads back the same.
 */
#include "ui/dialogs/tickcell.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTableWidgetItem>

void TickCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  // The state has to be read here, before the next line empties the text, or every cell would
  // paint unticked.
  const bool ticked = cell.text == TickedText;
  cell.text.clear();
  const QWidget* widget = cell.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

  QStyleOptionButton box;
  box.state = QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
  box.rect = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, widget);
  // The style places the indicator for its own rect; moving its centre onto the cell's centre puts
  // the box in the middle of the cell.
  box.rect.moveCenter(option.rect.center());
  style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
}

QTableWidgetItem* NewTickCell(bool Ticked) {
  auto* item = new QTableWidgetItem(Ticked ? TickedText : UntickedText);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

bool IsTicked(const QTableWidgetItem* Item) { return Item && Item->text() == TickedText; }
