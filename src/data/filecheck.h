#pragma once

#include <cstdint>
#include <string>

// Whether a file the program reads whole at start-up may be read: only a
// regular file (links followed) no larger than a bound, so that a device,
// a pipe or a huge file behind a familiar name cannot stall or exhaust it.
enum class TFileCheck { Missing, Ready, Refused };

// Missing when nothing is there (a link to nothing included); Refused, with
// the reason in Reason, for anything else that is not a regular file of at
// most MaxSize bytes.
TFileCheck CheckFileToRead(const std::string& Name, std::uintmax_t MaxSize, std::string& Reason);
