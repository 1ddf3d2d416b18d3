#pragma once

#include <string>

// Reads a whole file into `text`; on failure returns false with a message.
bool ReadWholeFile(const std::string& name, std::string& text, std::string& error);
