#include "ui/common/elidedlabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <QStyle>
#include <algorithm>

namespace {

const QChar kEllipsis(0x2026);

// A cut at Pos that would split a surrogate pair moves before the pair.
qsizetype CutBefore(const QString& Text, qsizetype Pos) {
  return Pos > 0 && Pos < Text.size() && Text.at(Pos).isLowSurrogate() ? Pos - 1 : Pos;
}

// One line of the tooltip from Pos on: at most kTipLineChars, broken after
// a blank or a path separator in its second half when there is one.
qsizetype TipLineEnd(const QString& Text, qsizetype Pos) {
  const qsizetype end = Pos + ElidedLabel::kTipLineChars;
  if (end >= Text.size()) return Text.size();
  for (qsizetype i = end; i > Pos + ElidedLabel::kTipLineChars / 2; --i) {
    const QChar c = Text.at(i - 1);
    if (c == ' ' || c == '/' || c == '\\') return i;
  }
  return CutBefore(Text, end);
}

}  // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QFrame(parent) {}

QString ElidedLabel::Bounded(const QString& Text, qsizetype Chars) {
  if (Text.size() <= Chars) return Text;
  const qsizetype keep = std::max<qsizetype>(Chars - 1, 0);
  const qsizetype head = CutBefore(Text, keep / 2 + keep % 2);
  qsizetype tail = Text.size() - keep / 2;
  if (tail < Text.size() && Text.at(tail).isLowSurrogate()) ++tail;
  return Text.left(head) + kEllipsis + Text.mid(tail);
}

QString ElidedLabel::Cut(const QString& Text, qsizetype Chars) {
  if (Text.size() <= Chars) return Text;
  return Text.left(CutBefore(Text, Chars)) + QStringLiteral("...");
}

QString ElidedLabel::TipText(const QString& Text) {
  QStringList lines;
  qsizetype pos = 0;
  while (pos < Text.size() && lines.size() < kTipLines) {
    const qsizetype end = TipLineEnd(Text, pos);
    lines << Text.mid(pos, end - pos);
    pos = end;
  }
  if (pos < Text.size()) {
    QString& last = lines.last();
    last = last.left(CutBefore(last, last.size() - 1)) + kEllipsis;
  }
  for (QString& line : lines) line = line.toHtmlEscaped();
  // Rich text of our own making: a text that looks like markup shows as
  // the characters it is, and the lines are not wrapped again.
  return QStringLiteral("<p style=\"white-space:pre\">") + lines.join(QStringLiteral("<br>")) + QStringLiteral("</p>");
}

void ElidedLabel::setText(const QString& Text) {
  FText = Bounded(Text, kKeptChars);
  FLine = FText;
  for (QChar& c : FLine)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  Elide();
}

void ElidedLabel::setAlignment(Qt::Alignment Alignment) {
  FAlignment = Alignment;
  update();
}

QSize ElidedLabel::minimumSizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  const QMargins margins = contentsMargins();
  return {metrics.horizontalAdvance(kEllipsis) + margins.left() + margins.right(),
          metrics.height() + margins.top() + margins.bottom()};
}

QSize ElidedLabel::sizeHint() const {
  const QSize least = minimumSizeHint();
  return {least.width() + 10 * fontMetrics().averageCharWidth(), least.height()};
}

void ElidedLabel::Elide() {
  const int width = contentsRect().width();
  const QFontMetrics metrics = fontMetrics();
  // The elision measures the start, the mark and the end apart, in
  // fractions of a pixel; drawn as one line the text can come out a pixel
  // or two wider. Elide again into less room by what it was over until the
  // whole line fits.
  FShown.clear();
  for (int room = width; room > 0;) {
    FShown = metrics.elidedText(FLine, Qt::ElideMiddle, room);
    const int over = metrics.horizontalAdvance(FShown) - width;
    if (over <= 0) break;
    room -= over;
    FShown.clear();
  }
  setToolTip(FShown == FLine ? QString() : TipText(FLine));
  update();
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), int(FAlignment), palette(), isEnabled(), FShown, foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  Elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    updateGeometry();
    Elide();
  }
}
