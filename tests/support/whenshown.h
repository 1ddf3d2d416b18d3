#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>

namespace crvtest {

// Runs Action on every modal window that comes up while the object lives,
// once per window; the action closes it (or the test does after it). Modal
// windows run an event loop of their own, so the action comes from a timer
// that this loop runs.
class WhenShown {
 public:
  explicit WhenShown(std::function<void(QDialog*)> action) : action_(std::move(action)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!window || !window->isVisible() || window->property(kSeen).toBool()) return;
      window->setProperty(kSeen, true);
      ++count_;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
      action_(window);
    });
    timer_.start(5);
  }
  bool shown() const { return count_ > 0; }
  // How many windows came up.
  int count() const { return count_; }

 private:
  static constexpr const char* kSeen = "crvtestSeen";
  std::function<void(QDialog*)> action_;
  QTimer timer_;
  int count_ = 0;
};

}  // namespace crvtest
