#pragma once

#include <QColor>

#include "data/types.h"

// The program's 32-bit colours (red in the lowest byte) as Qt colours.
// clNone is transparent; clTAColor stands for a series colour and must be
// resolved by the series first, so it too comes out transparent.
QColor ToQColor(TColor color);
