#include "ui/chartview/chartcolor.h"

QColor ToQColor(TColor color) {
  // Only the low 24 bits are a colour; the special values live above them.
  if (color > 0xFFFFFF) return QColor(Qt::transparent);
  return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}
