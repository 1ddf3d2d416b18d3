#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

namespace crvtest {

// Makes the file permission checks apply to this thread even when the tests
// run as root: the capabilities that bypass them leave the effective set
// for the life of the object (they stay permitted and come back after).
// Active() is false when that cannot be arranged and the checks do not
// apply, so a test of "permission denied" must skip.
class ScopedFileAccessChecks {
 public:
  ScopedFileAccessChecks() {
    if (::geteuid() != 0) {
      FActive = true;
      return;
    }
    if (::syscall(SYS_capget, &FHeader, FSaved) != 0) return;
    __user_cap_data_struct reduced[2];
    std::memcpy(reduced, FSaved, sizeof reduced);
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    FRestore = ::syscall(SYS_capset, &FHeader, reduced) == 0;
    FActive = FRestore;
  }
  ~ScopedFileAccessChecks() {
    if (FRestore) ::syscall(SYS_capset, &FHeader, FSaved);
  }
  ScopedFileAccessChecks(const ScopedFileAccessChecks&) = delete;
  ScopedFileAccessChecks& operator=(const ScopedFileAccessChecks&) = delete;
  bool Active() const { return FActive; }

 private:
  __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct FSaved[2]{};
  bool FRestore = false;
  bool FActive = false;
};

}  // namespace crvtest
