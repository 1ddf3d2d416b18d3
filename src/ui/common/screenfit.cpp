#include "ui/common/screenfit.h"

#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

// The margins the desktop draws around `window`; none before they are
// known, or where the desktop draws none.
QMargins FrameOf(const QWidget* window) {
  if (!window || !window->isVisible()) return {};
  const QRect outer = window->frameGeometry();
  const QRect inner = window->geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

}  // namespace

void FitToScreen(QWidget* Window, QSize Wanted, Centring Centre) {
  const QWidget* owner = Window->parentWidget() ? Window->parentWidget()->window() : nullptr;
  const QScreen* shownOn = owner ? owner->screen() : Window->screen();
  const QRect available = shownOn->availableGeometry();
  // Some desktops tell a window's frame only once it is on screen; the
  // owner's frame is then the best guess.
  QMargins frame = FrameOf(Window);
  if (frame.isNull()) frame = FrameOf(owner);

  QRect outer(QPoint(), Wanted.boundedTo(available.marginsRemoved(frame).size()).grownBy(frame));
  outer.moveCenter(owner && Centre == Centring::OverOwner ? owner->frameGeometry().center() : available.center());
  outer.moveLeft(std::max(available.left(), std::min(outer.left(), available.right() + 1 - outer.width())));
  outer.moveTop(std::max(available.top(), std::min(outer.top(), available.bottom() + 1 - outer.height())));
  // Placed by its client area: a move would count a frame that the desktop
  // has not told yet as none.
  Window->setGeometry(outer.marginsRemoved(frame));
}
