#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "data/types.h"

// Frequency-unit codes: the power of 1000 relative to hertz.
inline constexpr int fuUndefined = -1;
inline constexpr int fuHz = 0;
inline constexpr int fuKHz = 1;
inline constexpr int fuMHz = 2;
inline constexpr int fuGHz = 3;
inline constexpr int fuTHz = 4;

// Tag kinds of chart series.
inline constexpr int tdkGoal = 1;

// The factor from one unit to another, 10^(3 x (OldUnits - NewUnits)); 1
// when either is undefined. It describes a conversion; values are converted
// with ConvertUnits.
double GetCoefficient(int OldUnits, int NewUnits);
// Frequency, counted in OldUnits, counted in NewUnits: the double that the
// same frequency typed in NewUnits reads as (2400 MHz becomes the 2.4 that
// "2.4" reads as, not 2400 x 1e-3 = 2.4000000000000004), so a value and its
// conversion compare equal in every unit. Unchanged when either unit is
// undefined; not-a-number, infinities and zero keep their kind.
//
// The decimal taken for a value is the shortest that reads as it (of those,
// the nearest). A normal value whose result lies below the normal range is
// that decimal rounded once into the subnormal range, as typing it would
// be. A subnormal value stands for itself: the shortest text of 4.9e-324 is
// 5e-324, yet THz to Hz gives its exact product 4.94...e-312, rounded once.
// Order is kept: a < b gives ConvertUnits(a) <= ConvertUnits(b).
double ConvertUnits(int OldUnits, int NewUnits, double Frequency);
// Converts every frequency in place, each as ConvertUnits does.
void ConvertUnits(int OldUnits, int NewUnits, std::span<double> Frequencies);
std::string UnitToString(int Index);
int UnitFromString(std::string_view S);

// Four decimals, trailing zeros and a trailing separator removed.
std::string FloatToStrFine(double Number, char DecimalSeparator = '.');

// One of 125 colours whose components are 00, 33, 66, 99 or CC; the
// sequence is the same in every run.
TColor RandomColor();
void ResetRandomColor();  // restarts the sequence (tests)

// The user's home folder ($HOME) when it can hold the user's files: an
// absolute path to an existing folder other than the file-system root;
// empty otherwise (a home that is not set must not turn into "/").
std::string UsableHomeFolder();

// The data folder: the user's Documents folder + "Corvina" + delimiter;
// empty when the user has no Documents folder to speak of. Looking it up
// creates nothing: only a command that writes there makes the folders.
std::string GetDocumentsDir();
// The Documents folder comes from the windowing layer when it installs a
// provider; otherwise, or when the provider answers empty, from an absolute
// XDG_DOCUMENTS_DIR or the usable home's "Documents".
void SetDocumentsFolderProvider(std::function<std::string()> provider);

std::string UpperCaseAscii(std::string_view s);

class TGoal;

// Marks a chart series as the drawing of a goal; refers to the goal without
// owning it alone (the goal list shares it).
struct TTagDescriptor {
  int Kind = 0;
  std::shared_ptr<TGoal> Obj;
};
