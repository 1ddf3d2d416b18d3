#pragma once

#include <memory>
#include <string>

#include "data/usnp.h"

namespace crvtest {

// A model parsed from a text, as a file of that text would be.
struct Parsed {
  TSNP snp;
  bool ok = false;
};

inline std::unique_ptr<Parsed> ParseText(const std::string& text) {
  auto p = std::make_unique<Parsed>();
  p->snp.Clear();
  p->snp.Lines.Assign(text);
  p->ok = p->snp.Parse();
  return p;
}

}  // namespace crvtest
