#include "data/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

std::string Reason(int code) {
  switch (code) {
    case ENOENT:
    case ENOTDIR: return "no such file";
    case EACCES:
    case EPERM: return "permission denied";
    default: return std::strerror(code);
  }
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : FFd(fd) {}
  ~Descriptor() {
    if (FFd >= 0) ::close(FFd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return FFd; }

 private:
  int FFd;
};

}  // namespace

bool ReadWholeFile(const std::string& name, std::string& text, std::string& error, bool* missing) {
  if (missing) *missing = false;
  auto fail = [&](const char* what, int code, const std::string& reason) {
    if (missing) *missing = code == ENOENT || code == ENOTDIR;
    error = std::string(what) + " " + name + ": " + reason;
    return false;
  };
  // Looked at before opening: opening a device can have effects of its own.
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) return fail("cannot open", errno, Reason(errno));
  if (!S_ISREG(st.st_mode)) return fail("cannot open", 0, "not a regular file");
  // Without O_NONBLOCK a FIFO put in the file's place since would block here.
  Descriptor file(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.Get() < 0) return fail("cannot open", errno, Reason(errno));
  if (::fstat(file.Get(), &st) != 0) return fail("cannot read", errno, Reason(errno));
  if (!S_ISREG(st.st_mode)) return fail("cannot open", 0, "not a regular file");

  const std::size_t size = std::size_t(st.st_size);
  const std::size_t base = text.size();
  text.reserve(base + size);
  // Straight into the string, a block at a time: each block is cleared and
  // filled while it is still in the cache.
  constexpr std::size_t kBlock = 1 << 18;
  std::size_t done = 0;
  while (done < size) {
    const std::size_t block = std::min(kBlock, size - done);
    text.resize(base + done + block);
    const ssize_t got = ::read(file.Get(), text.data() + base + done, block);
    if (got < 0 && errno == EINTR) {
      text.resize(base + done);
      continue;
    }
    if (got < 0) {
      const int code = errno;
      text.resize(base + done);
      return fail("cannot read", code, Reason(code));
    }
    done += std::size_t(got);
    text.resize(base + done);
    if (got == 0) break;  // the file shrank
  }
  return true;
}
