/*
 * Reads regular files by offset. TFileReader checks that a path names a regular file, opens it,
 * records its size, and ReadAt serves pread calls limited to that size. ReadWholeFile uses one
 * reader to append a file's bytes to a string, then cuts the string to what was actually read.
 */
#include "data/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// The errors for a missing path and for refused access get fixed wording; any other code gets the
// system's message.
std::string Reason(int code) {
  switch (code) {
    case ENOENT:
    case ENOTDIR: return "no such file";
    case EACCES:
    case EPERM: return "permission denied";
    default: return std::strerror(code);
  }
}

}  // namespace

// The moved-from reader is left closed, so its destructor closes nothing.
TFileReader::TFileReader(TFileReader&& other) noexcept
    : FFd(std::exchange(other.FFd, -1)), FSize(std::exchange(other.FSize, 0)), FName(std::move(other.FName)) {}

TFileReader& TFileReader::operator=(TFileReader&& other) noexcept {
  if (this != &other) {
    Close();
    FFd = std::exchange(other.FFd, -1);
    FSize = std::exchange(other.FSize, 0);
    FName = std::move(other.FName);
  }
  return *this;
}

void TFileReader::Close() {
  if (FFd >= 0) ::close(FFd);
  FFd = -1;
  FSize = 0;
}

bool TFileReader::Open(const std::string& name, std::string& error, bool* missing) {
  Close();
  FName = name;
  if (missing) *missing = false;
  auto fail = [&](const char* what, int code, const std::string& reason) {
    // Failures with code 0, such as a path that is not a regular file, never count as missing.
    if (missing) *missing = code == ENOENT || code == ENOTDIR;
    error = std::string(what) + " " + name + ": " + reason;
    Close();
    return false;
  };
  // Looked at before opening: opening a device can have effects of its own.
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) return fail("cannot open", errno, Reason(errno));
  if (!S_ISREG(st.st_mode)) return fail("cannot open", 0, "not a regular file");
  // Without O_NONBLOCK a FIFO put in the file's place since would block here.
  FFd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (FFd < 0) return fail("cannot open", errno, Reason(errno));
  // Checked again on the open descriptor, since the path may now name a different file from the
  // one stat saw.
  if (::fstat(FFd, &st) != 0) return fail("cannot read", errno, Reason(errno));
  if (!S_ISREG(st.st_mode)) return fail("cannot open", 0, "not a regular file");
  FSize = std::uint64_t(st.st_size);
  return true;
}

long long TFileReader::ReadAt(std::uint64_t offset, char* buffer, std::size_t count, std::string& error) const {
  if (offset >= FSize) return 0;
  // At most 1 GiB per call, and never past the size seen at opening.
  count = std::size_t(std::min<std::uint64_t>({count, FSize - offset, std::uint64_t(1) << 30}));
  for (;;) {
    const ssize_t got = ::pread(FFd, buffer, count, off_t(offset));
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    error = "cannot read " + FName + ": " + Reason(errno);
    return -1;
  }
}

bool ReadWholeFile(const std::string& name, std::string& text, std::string& error, bool* missing) {
  TFileReader file;
  if (!file.Open(name, error, missing)) return false;
  // Bytes already in text stay. The string is sized for the whole file, then cut to what arrived,
  // so after a read error it holds the bytes read before it.
  const std::size_t base = text.size();
  text.resize(base + std::size_t(file.Size()));
  std::uint64_t done = 0;
  while (done < file.Size()) {
    const long long got = file.ReadAt(done, text.data() + base + done, std::size_t(file.Size() - done), error);
    if (got < 0) {
      text.resize(base + done);
      return false;
    }
    if (got == 0) break;  // the file shrank
    done += std::uint64_t(got);
  }
  text.resize(base + done);
  return true;
}
