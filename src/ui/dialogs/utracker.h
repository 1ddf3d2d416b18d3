#pragma once

#include <QWidget>
#include <functional>

class QFrame;
class QSlider;

// Run by every move of the slider pop-up.
using TTrackerCallback = std::function<void()>;

// The range slider pop-up: a small frameless window beside a range edit
// whose vertical slider (0 at the bottom, 100 at the top) writes that edit.
// It hides itself when it loses activation and lives until its owner goes.
class TfmTracker : public QWidget {
  Q_OBJECT
 public:
  explicit TfmTracker(QWidget* owner);

  // Prepares the pop-up for one edit: width 50, the edit's callback and the
  // starting position (held within 0..100). Placing the slider never runs
  // the callback: opening the pop-up must not change any range.
  void Setup(TTrackerCallback Callback, int APos);
  int CurrentPosition() const;
  QSlider* Slider() const { return tbMain; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void tbMainChange();

  QFrame* Panel1;
  QSlider* tbMain;
  TTrackerCallback FCallback;
};
