/*
 * Checks how CheckFileToRead sorts a path against a size bound of 100 bytes. A regular file of at
 * most that size, or a link to one, is Ready. A path that does not exist, or a link that leads
 * nowhere, is Missing. An oversized file, a pipe, a folder or a device is Refused. The reason text
 * is filled only when the path is refused: the path followed by the cause.
 */
#include "data/filecheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include "settings/tempenv.h"

namespace {

namespace fs = std::filesystem;

TEST(FileCheckTest, OnlyRegularFilesUpToTheBoundAreReady) {
  crvtest::TempFolder folder;
  // Creates an empty file and then resizes it, which gives exact sizes without writing the bytes.
  const auto file = [&](const char* name, std::uintmax_t size) {
    const fs::path path = folder.path() / name;
    crvtest::WriteBytes(path, "");
    fs::resize_file(path, size);
    return path;
  };
  const fs::path atBound = file("at.txt", 100);
  const fs::path beyond = file("beyond.txt", 101);
  const fs::path linked = folder.path() / "link.txt";
  fs::create_symlink(atBound, linked);
  const fs::path dangling = folder.path() / "dangling.txt";
  fs::create_symlink(folder.path() / "none", dangling);
  const fs::path pipe = folder.path() / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    fs::path path;
    TFileCheck expected;
    const char* reason;
  } cases[] = {
      {atBound, TFileCheck::Ready, ""},
      {linked, TFileCheck::Ready, ""},
      {folder.path() / "none", TFileCheck::Missing, ""},
      {dangling, TFileCheck::Missing, ""},
      {beyond, TFileCheck::Refused, " is too large (101 bytes, at most 100)"},
      {pipe, TFileCheck::Refused, " is not a regular file"},
      {folder.path(), TFileCheck::Refused, " is not a regular file"},
      {"/dev/zero", TFileCheck::Refused, " is not a regular file"},
  };
  for (const auto& c : cases) {
    std::string reason;
    EXPECT_EQ(CheckFileToRead(c.path.string(), 100, reason), c.expected) << c.path;
    // Ready and Missing leave the reason empty.
    EXPECT_EQ(reason, c.expected == TFileCheck::Refused ? c.path.string() + c.reason : "") << c.path;
  }
}

}  // namespace
