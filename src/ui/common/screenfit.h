#pragma once

#include <QSize>

class QWidget;

// Where a window about to be shown is centred.
enum class Centring { OverOwner, OnScreen };

// Gives Window, a top-level window at its first showing, the client size
// Wanted where that fits the available part of its screen (its owner's
// screen, when it has an owner) together with the frame the desktop draws,
// and shrinks it to that part where it does not; then centres it as asked,
// pushed back onto that part.
void FitToScreen(QWidget* Window, QSize Wanted, Centring Centre);
