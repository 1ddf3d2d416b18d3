#include "ui/dialogs/ureport.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ui/common/screenfit.h"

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

}  // namespace

TfmReport::TfmReport(QWidget* parent, const QString& title, const QString& text) : QDialog(parent) {
  setObjectName("fmReport");
  setWindowTitle(title);
  setModal(true);

  auto* icon = new QLabel(this);
  const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(iconSize));
  icon->setAlignment(Qt::AlignTop);

  auto* view = new WholeTextView(this);
  view->setObjectName("mReport");
  view->setReadOnly(true);
  view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
  view->setFrameShape(QFrame::NoFrame);
  // The view would draw the carriage return of each pair as a second line break.
  QString shown = text;
  shown.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
  view->setPlainText(shown);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->setObjectName("Buttons");
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* row = new QHBoxLayout;
  row->addWidget(icon);
  row->addWidget(view, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row, 1);
  layout->addWidget(buttons);
}

void TfmReport::showEvent(QShowEvent* event) {
  if (!FFitted) {
    FFitted = true;
    FitToScreen(this, sizeHint().expandedTo(minimumSizeHint()), Centring::OverOwner);
  }
  QDialog::showEvent(event);
}
