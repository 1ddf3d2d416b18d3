#pragma once

#include <string>

// Appends the bytes of the regular file `name` (links followed) to `text`,
// at most as many as the file held when it was opened, so a file that grows
// meanwhile cannot keep the reader busy. Anything but a regular file (a
// folder, a FIFO, a device) is refused before it is read: a FIFO would
// block and a device may never end. On failure returns false with a message
// "cannot open <name>: <reason>" or "cannot read <name>: <reason>"; `missing`,
// when given, tells whether the failure was that no such file exists.
bool ReadWholeFile(const std::string& name, std::string& text, std::string& error,
                   bool* missing = nullptr);
