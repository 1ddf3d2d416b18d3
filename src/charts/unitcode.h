#pragma once

#include "data/uutils.h"

// The unit codes the unit setters accept: hertz to terahertz. The undefined
// unit is a state a cleared graph holds, never one a caller can ask for: a
// chart in it would title hertz over values of some other unit.
inline bool IsAcceptedUnitCode(int units) { return units >= fuHz && units <= fuTHz; }
