#pragma once

#include <QString>
#include <ostream>

// Readable QString values in failure messages (found by argument lookup).
// Every test file of this program that compares QStrings includes it, so
// that all of them print QStrings alike.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
