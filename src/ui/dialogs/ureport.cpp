#include "ui/dialogs/ureport.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// A read-only view that asks for room for its whole text; the window
// shrinks it to what the screen allows and it scrolls the rest.
class WholeTextView : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;

  QSize sizeHint() const override {
    const QFontMetrics metrics(font());
    int width = 0, lines = 0;
    for (const QString& line : toPlainText().split(QLatin1Char('\n'))) {
      width = std::max(width, metrics.horizontalAdvance(line));
      ++lines;
    }
    const int margins = 2 * (frameWidth() + int(std::ceil(document()->documentMargin())));
    // Room for the scroll bar that appears when the window cannot hold it all.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return {width + margins + bar + metrics.averageCharWidth(), lines * metrics.lineSpacing() + margins + bar};
  }
};

// The margins the desktop draws around a window, as it draws them around
// `window`; none before it is shown, or where the desktop draws none.
QMargins FrameOf(const QWidget* window) {
  if (!window || !window->isVisible()) return {};
  const QRect outer = window->frameGeometry();
  const QRect inner = window->geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

}  // namespace

TfmReport::TfmReport(QWidget* parent, const QString& title, const QString& text) : QDialog(parent) {
  setObjectName("fmReport");
  setWindowTitle(title);
  setModal(true);

  auto* icon = new QLabel(this);
  const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(iconSize));
  icon->setAlignment(Qt::AlignTop);

  FText = new WholeTextView(this);
  FText->setObjectName("mReport");
  FText->setReadOnly(true);
  FText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  FText->setLineWrapMode(QPlainTextEdit::NoWrap);
  FText->setFrameShape(QFrame::NoFrame);
  // The view would draw the carriage return of each pair as a second line break.
  QString shown = text;
  shown.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
  FText->setPlainText(shown);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->setObjectName("Buttons");
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* row = new QHBoxLayout;
  row->addWidget(icon);
  row->addWidget(FText, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row, 1);
  layout->addWidget(buttons);
}

void TfmReport::showEvent(QShowEvent* event) {
  if (!FFitted) {
    FFitted = true;
    FitToScreen();
  }
  QDialog::showEvent(event);
}

void TfmReport::FitToScreen() {
  const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  const QScreen* shownOn = owner ? owner->screen() : screen();
  const QRect available = shownOn->availableGeometry();
  const QMargins frame = FrameOf(owner);

  QSize size = sizeHint().expandedTo(minimumSizeHint());
  size = size.boundedTo(available.marginsRemoved(frame).size());
  resize(size);

  // Centred over its owner, then pushed back onto the screen's free area.
  QRect outer(QPoint(), size.grownBy(frame));
  outer.moveCenter(owner ? owner->frameGeometry().center() : available.center());
  outer.moveLeft(std::max(available.left(), std::min(outer.left(), available.right() + 1 - outer.width())));
  outer.moveTop(std::max(available.top(), std::min(outer.top(), available.bottom() + 1 - outer.height())));
  move(outer.topLeft());
}
