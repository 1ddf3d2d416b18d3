/*
 * Sorts a named file into Missing, Refused (with a message in Reason, for a failed status, a
 * non-regular file or one over MaxSize) or Ready.
 */
#include "data/filecheck.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

TFileCheck CheckFileToRead(const std::string& Name, std::uintmax_t MaxSize, std::string& Reason) {
  std::error_code ec;
  const fs::file_status status = fs::status(Name, ec);
  // Tested before the error code, so a missing path is Missing whatever the status call reported.
  if (status.type() == fs::file_type::not_found) return TFileCheck::Missing;
  if (ec) {
    Reason = Name + ": " + ec.message();
    return TFileCheck::Refused;
  }
  if (status.type() != fs::file_type::regular) {
    Reason = Name + " is not a regular file";
    return TFileCheck::Refused;
  }
  const std::uintmax_t size = fs::file_size(Name, ec);
  if (ec) {
    Reason = Name + ": " + ec.message();
    return TFileCheck::Refused;
  }
  if (size > MaxSize) {
    Reason = Name + " is too large (" + std::to_string(size) + " bytes, at most " + std::to_string(MaxSize) + ")";
    return TFileCheck::Refused;
  }
  return TFileCheck::Ready;
}
