#pragma once

#include <memory>
#include <string>

#include "data/usnp.h"

// A Touchstone model parsed from text, as a loaded file would hold it.
inline std::unique_ptr<TSNP> SnpFromText(const std::string& text,
                                         const std::string& fileName = "/data/amp.s2p") {
  auto snp = std::make_unique<TSNP>();
  snp->FileName = fileName;
  snp->Lines.Assign(text);
  if (!snp->Parse()) return nullptr;
  return snp;
}
