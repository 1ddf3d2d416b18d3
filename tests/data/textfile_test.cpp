#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/textfile.h"
#include "data/usnp.h"
#include "settings/tempenv.h"

namespace {

namespace fs = std::filesystem;

TEST(TextFileTest, ReadsARegularFileWholeAfterWhatTheTextHeld) {
  crvtest::TempFolder folder;
  const fs::path path = folder.path() / "a.txt";
  std::string bytes(600000, 'x');  // more than one block
  bytes[0] = '\0';
  bytes.back() = '\x1A';
  crvtest::WriteBytes(path, bytes);
  std::string text = "kept:", error;
  bool missing = true;
  ASSERT_TRUE(ReadWholeFile(path.string(), text, error, &missing)) << error;
  EXPECT_FALSE(missing);
  EXPECT_EQ(text, "kept:" + bytes);

  const fs::path empty = folder.path() / "empty.txt";
  crvtest::WriteBytes(empty, "");
  text.clear();
  EXPECT_TRUE(ReadWholeFile(empty.string(), text, error));
  EXPECT_EQ(text, "");
}

// Only what the file held when it was opened is read. A file whose size is
// given as 0 while reading it yields more (a kernel status file) shows it.
TEST(TextFileTest, ReadsNoMoreThanTheSizeAtOpening) {
  const std::string status = "/proc/self/status";
  std::ifstream stream(status);
  std::ostringstream whole;
  whole << stream.rdbuf();
  ASSERT_FALSE(whole.str().empty());
  ASSERT_EQ(fs::file_size(status), 0u);
  std::string text, error;
  ASSERT_TRUE(ReadWholeFile(status, text, error)) << error;
  EXPECT_EQ(text, "");
}

TEST(TextFileTest, TellsAMissingFileFromOneThatCannotBeRead) {
  crvtest::TempFolder folder;
  const fs::path file = folder.path() / "file.txt";
  crvtest::WriteBytes(file, "x");
  struct Case { fs::path path; bool missing; std::string reason; } cases[] = {
      {folder.path() / "absent.txt", true, "no such file"},
      {file / "below.txt", true, "no such file"},  // a file is no folder
      {folder.path(), false, "not a regular file"},
  };
  for (const auto& c : cases) {
    std::string text, error;
    bool missing = !c.missing;
    EXPECT_FALSE(ReadWholeFile(c.path.string(), text, error, &missing)) << c.path;
    EXPECT_EQ(missing, c.missing) << c.path;
    EXPECT_EQ(error, "cannot open " + c.path.string() + ": " + c.reason);
  }
}

// File names are bytes: one that is no UTF-8 (Latin-1 "café") opens as it is.
TEST(TextFileTest, NamesThatAreNoUtf8OpenByTheirBytes) {
  crvtest::TempFolder folder;
  const std::string name = folder.str() + "/caf\xE9.s1p";
  crvtest::WriteBytes(name, "# MHz S RI R 50\n1 0.5 0\n");
  TSNP snp;
  snp.Clear();
  ASSERT_TRUE(snp.Load(name)) << snp.LastError();
  EXPECT_EQ(snp.FileName, name);
  ASSERT_TRUE(snp.Parse()) << snp.LastError();
  EXPECT_EQ(snp.NetworkData.GetCount(), 1);
  EXPECT_EQ(snp.GetShortFileName(), "caf\xE9");
}

}  // namespace
