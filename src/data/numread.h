#pragma once

#include <cstddef>
#include <string_view>

// The one reading of number texts from files and range edits: blanks (not
// tabs) may precede the number, then an optional sign, then either "Inf" or
// "Nan" in any letter case, or digits with "." as the only decimal separator
// and an optional exponent. Nothing may follow; longer than 255 characters
// is unreadable. Overflow reads as an infinity, underflow as zero.
bool ReadPlainNumber(std::string_view text, double& value);

// The longest text the plain reading takes.
inline constexpr std::size_t MaxNumberTextLength = 255;

// The plain reading, 0 for an unreadable text.
double PlainNumberOr0(std::string_view text);

// The plain reading of texts[0..count) into values[0..count), one call for a
// whole line of numbers; stops at the first unreadable text and returns its
// position (count when every text was read).
std::size_t ReadPlainNumbers(const std::string_view* texts, std::size_t count, double* values);

// Length of the longest prefix of `text` that the plain reading accepts
// (0 when none); used where a number is followed by a unit.
std::size_t PlainNumberPrefix(std::string_view text);
