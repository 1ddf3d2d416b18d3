/*
 * Checks IniFile, which keeps an INI text as its exact bytes. SetText or Load fills it, ReadValue,
 * ReadString and HasSection look values up, WriteString edits the text in place, Text returns it
 * and Save writes it to disk. The reading cases cover trimming, names that ignore case, comments,
 * duplicate keys and sections that open again later, under LF, CRLF and a UTF-8 BOM. The file
 * cases cover what Load refuses, Save going through a temporary file that keeps permissions and
 * links, Save refusing what Load would refuse, and failures leaving the folder as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "settings/inifile.h"
#include "settings/tempenv.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using crvtest::FolderEntries;
using crvtest::ReadBytes;
using crvtest::WriteBytes;

// Tries to create a file in the folder. If that works even though the folder's write bit was
// cleared, the account bypasses permission checks, so a test that relies on them has to skip. The
// probe is removed again so that folder listings compare as before.
bool RootIgnoresPermissions(const fs::path& folder) {
  const fs::path probe = folder / "probe";
  std::ofstream out(probe);
  const bool wrote = out.good();
  out.close();
  fs::remove(probe);
  return wrote;
}

// Every lookup must give the same result under four encodings of the same lines: LF or CRLF, each
// with and without a UTF-8 BOM.
TEST(IniFileTest, ReadsValuesAsIniReadersDo) {
  // stray=9 comes before any header, so neither main nor the empty name finds it. [broken lacks
  // its bracket, so it opens nothing and lost=1 stays in [other]. [main] opens again at the end,
  // so delta=late still belongs to main.
  const std::vector<std::string> lines = {
      "; comment=1",       "stray=9",       "[ Main ]", "  Alpha =  one two ", "# hash=2",
      "beta=",             "gamma==x=y",    "alpha=second", "noequals", "[other]",
      "alpha=other",       "[broken",       "lost=1",   "[main]",   "delta=late",
  };
  // Names compare without case and with spaces trimmed. The first of two equal keys wins, so alpha
  // is "one two" and not "second". Only the first = splits, so gamma keeps "=x=y". An empty value
  // is an empty string, not missing. Comment lines, lines without = and keys outside any section
  // all give nullopt.
  struct Case { const char* section; const char* key; std::optional<std::string> value; } cases[] = {
      {"main", "alpha", "one two"}, {"MAIN", "ALPHA", "one two"}, {"main", "beta", ""},
      {"main", "gamma", "=x=y"},    {"main", "comment", std::nullopt}, {"main", "; comment", std::nullopt},
      {"main", "hash", std::nullopt}, {"main", "stray", std::nullopt}, {"", "stray", std::nullopt},
      {"other", "alpha", "other"},  {"other", "lost", "1"},  {"main", "delta", "late"},
      {"main", "noequals", std::nullopt}, {"missing", "alpha", std::nullopt},
  };
  // The loop variables are std::string copies, so newline == "\n" in the failure message compares
  // contents rather than pointers.
  for (const std::string newline : {"\n", "\r\n"}) {
    for (const std::string bom : {"", "\xEF\xBB\xBF"}) {
      std::string text = bom;
      for (const auto& line : lines) text += line + newline;
      IniFile ini;
      ini.SetText(text);
      for (const auto& c : cases)
        EXPECT_EQ(ini.ReadValue(c.section, c.key), c.value)
            << "[" << c.section << "] " << c.key << (newline == "\n" ? " LF" : " CRLF") << " bom " << bom.size();
      EXPECT_TRUE(ini.HasSection("MAIN"));
      // A header without its closing bracket does not count as a section.
      EXPECT_FALSE(ini.HasSection("broken"));
      // ReadString falls back only when the key is missing. A key that is present but empty
      // returns the empty string.
      EXPECT_EQ(ini.ReadString("main", "missing", "fallback"), "fallback");
      EXPECT_EQ(ini.ReadString("main", "beta", "fallback"), "");
    }
  }
}

// A text that is never edited must come back unchanged, both through Text and through Load
// followed by Save. This includes the empty text, a BOM, mixed CRLF and LF, tabs around names and
// a missing final line end.
TEST(IniFileTest, UntouchedTextComesBackByteForByte) {
  const std::string texts[] = {
      "",
      "a=1",
      "\xEF\xBB\xBF[x]\r\na = 1 \r\n\r\n",
      "[x]\nA=1\r\nmixed\n; c\n",
      "  [sec]  \n\tk\t=\tv\t",
      "\n\n\r\n",
      "[main]\nuseScienceFormat=1\n",
  };
  // One folder serves every case, and each iteration overwrites t.ini.
  crvtest::TempFolder folder;
  const fs::path file = folder.path() / "t.ini";
  for (const auto& text : texts) {
    IniFile ini;
    ini.SetText(text);
    EXPECT_EQ(ini.Text(), text);

    WriteBytes(file, text);
    IniFile fromDisk;
    ASSERT_TRUE(fromDisk.Load(file.string()));
    ASSERT_TRUE(fromDisk.Save(file.string()));
    EXPECT_EQ(ReadBytes(file), text);
  }
}

TEST(IniFileTest, WriteStringEditsInPlace) {
  // Each case is the text before one WriteString call and the exact text after it. An existing key
  // is rewritten as key=value with the key spelled as passed, unless the value is already equal. A
  // new key goes after the last key of its section, before the blank lines and comments that
  // follow. A missing section is appended after a blank line, in the text's own line end. The
  // first of duplicate keys is changed. A key before any header is not part of the section.
  struct Case { const char* before; const char* section; const char* key; const char* value; const char* after; } cases[] = {
      {"", "main", "a", "1", "[main]\na=1\n"},
      {"[main]\na=0\nb=0\n", "main", "A", "1", "[main]\nA=1\nb=0\n"},
      {"[main]\r\na = 1 \r\n", "main", "a", "1", "[main]\r\na = 1 \r\n"},
      {"[main]\na = 1\n", "MAIN", "a", "0", "[main]\na=0\n"},
      {"[main]\na=1\n\n[other]\nx=1\n", "main", "b", "2", "[main]\na=1\nb=2\n\n[other]\nx=1\n"},
      {"[main]\n\n; next\n[other]\n", "main", "b", "2", "[main]\nb=2\n\n; next\n[other]\n"},
      {"[other]\nx=1", "main", "a", "1", "[other]\nx=1\n\n[main]\na=1\n"},
      {"[other]\r\nx=1\r\n", "main", "a", "1", "[other]\r\nx=1\r\n\r\n[main]\r\na=1\r\n"},
      {"[other]\nx=1\n\n", "main", "a", "1", "[other]\nx=1\n\n[main]\na=1\n"},
      {"\xEF\xBB\xBF[main]\nk=v\n", "main", "k", "w", "\xEF\xBB\xBF[main]\nk=w\n"},
      {"[main]\na=1", "main", "b", "2", "[main]\na=1\nb=2\n"},
      {"x=top\n[main]\n", "main", "x", "1", "x=top\n[main]\nx=1\n"},
      {"[main]\na=1\n[o]\n[MAIN]\nb=1\n", "main", "b", "2", "[main]\na=1\n[o]\n[MAIN]\nb=2\n"},
      {"[main]\na=1\n[o]\n[MAIN]\nb=1\n", "main", "c", "3", "[main]\na=1\nc=3\n[o]\n[MAIN]\nb=1\n"},
      {"[main]\na=1\na=2\n", "main", "a", "3", "[main]\na=3\na=2\n"},
      {"[main]\n", "main", "e", "", "[main]\ne=\n"},
      // A last line ending in a lone CR keeps it: the line end it gains
      // after that CR must not read as one CR LF.
      {"[main]\na=1\r", "main", "b", "2", "[main]\na=1\r\r\nb=2\n"},
      {"x\r", "main", "a", "1", "x\r\r\n\n[main]\na=1\n"},
      {"\r", "main", "a", "1", "\r\r\n\n[main]\na=1\n"},
      {"[main]\r\na=1\r", "main", "b", "2", "[main]\r\na=1\r\r\nb=2\r\n"},
  };
  for (const auto& c : cases) {
    IniFile ini;
    ini.SetText(c.before);
    ASSERT_TRUE(ini.WriteString(c.section, c.key, c.value)) << c.before;
    EXPECT_EQ(ini.Text(), c.after) << c.before;
    // Reading back must give exactly the value written, so WriteString never writes what ReadValue
    // would read differently.
    EXPECT_EQ(ini.ReadValue(c.section, c.key), c.value) << c.before;
  }
}

// Empty names, a ] in a section, an = in a key, line breaks, leading or trailing spaces, and keys
// starting with ;, # or [ would each read back differently. Every such write must fail and leave
// the text byte for byte.
TEST(IniFileTest, RefusesNamesAndValuesThatWouldNotReadBack) {
  struct Case { const char* section; const char* key; const char* value; } cases[] = {
      {"", "a", "1"},      {"main", "", "1"},      {"ma]in", "a", "1"},  {"main", "a=b", "1"},
      {"main", "a", "1\n2"}, {"main", "a\r", "1"}, {" main", "a", "1"}, {"main", "a ", "1"},
      {"main", ";a", "1"}, {"main", "#a", "1"},    {"main", "[a", "1"},  {"ma\nin", "a", "1"},
  };
  const std::string before = "[main]\na=0\n";
  for (const auto& c : cases) {
    IniFile ini;
    ini.SetText(before);
    EXPECT_FALSE(ini.WriteString(c.section, c.key, c.value)) << c.section << "/" << c.key;
    EXPECT_EQ(ini.Text(), before) << c.section << "/" << c.key;
  }
}

TEST(IniFileTest, LoadReadsMissingAsEmptyAndRefusesWhatItCannotRead) {
  crvtest::TempFolder folder;
  IniFile ini;
  ini.SetText("[main]\na=1\n");
  std::string error;
  // A missing file is not an error: Load succeeds and replaces the earlier text with the empty
  // text.
  EXPECT_TRUE(ini.Load((folder.path() / "none.ini").string(), &error));
  EXPECT_EQ(ini.Text(), "");
  // The empty listing shows that Load did not create the missing file.
  EXPECT_TRUE(FolderEntries(folder.path()).empty()) << "opening created a file";

  // Anything but a regular file of a sensible size is refused before it is
  // opened: a device or a pipe would never end, a huge file fill the memory.
  const auto makeFifo = [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); };
  // The link itself is not a device. Only following it reaches the character device, so a check
  // that does not follow links would let this through.
  const auto linkToZero = [](const fs::path& p) { fs::create_symlink("/dev/zero", p); };
  const auto hugeFile = [](const fs::path& p) {
    WriteBytes(p, "[main]\n");
    fs::resize_file(p, IniFile::MaxFileSize + 1);  // sparse: costs no disk
  };
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* reason;
  } cases[] = {
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "is not a regular file"},
      {"a pipe", makeFifo, "is not a regular file"},
      {"a link to a device", linkToZero, "is not a regular file"},
      {"too large", hugeFile, "is too large"},
      {"UTF-16 LE", [](const fs::path& p) { WriteBytes(p, std::string("\xFF\xFE[\0m\0]\0", 8)); }, "UTF-16"},
      {"UTF-16 BE", [](const fs::path& p) { WriteBytes(p, std::string("\xFE\xFF\0[\0m\0]", 8)); }, "UTF-16"},
  };
  for (const auto& c : cases) {
    const fs::path path = folder.path() / c.what;
    c.make(path);
    error.clear();
    EXPECT_FALSE(ini.Load(path.string(), &error)) << c.what;
    // The reason is matched as a substring, so the message may also carry the path.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(ini.Text(), "") << c.what;
  }
  // Exactly at the bound is still read.
  const fs::path largest = folder.path() / "largest.ini";
  WriteBytes(largest, "[main]\na=1\n");
  // Resizing pads the file with zero bytes after the text, and a=1 is still found ahead of them.
  fs::resize_file(largest, IniFile::MaxFileSize);
  EXPECT_TRUE(ini.Load(largest.string(), &error)) << error;
  EXPECT_EQ(ini.ReadString("main", "a"), "1");
}

// Starts from a CRLF file with owner-only permissions. The appended section must use CRLF, the
// folder must afterwards hold only a.ini with no temporary file, and the replaced file must keep
// its mode bits.
TEST(IniFileTest, SaveReplacesThroughATemporaryFile) {
  crvtest::TempFolder folder;
  const fs::path file = folder.path() / "a.ini";
  WriteBytes(file, "[keep]\r\nx=1\r\n");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);

  IniFile ini;
  ASSERT_TRUE(ini.Load(file.string()));
  ASSERT_TRUE(ini.WriteString("main", "a", "1"));
  std::string error;
  ASSERT_TRUE(ini.Save(file.string(), &error)) << error;

  EXPECT_EQ(ReadBytes(file), "[keep]\r\nx=1\r\n\r\n[main]\r\na=1\r\n");
  EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"a.ini"});
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  // Through a link the target is replaced and the link stays a link.
  const fs::path link = folder.path() / "link.ini";
  fs::create_symlink(file, link);
  ASSERT_TRUE(ini.WriteString("main", "a", "0"));
  ASSERT_TRUE(ini.Save(link.string(), &error)) << error;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(file), "[keep]\r\nx=1\r\n\r\n[main]\r\na=0\r\n");
  // Exactly these two entries remain, so the temporary file is gone and the link was not replaced
  // by a regular file.
  EXPECT_EQ(FolderEntries(folder.path()), (std::vector<std::string>{"a.ini", "link.ini"}));
}

TEST(IniFileTest, FailedSaveReportsAndLeavesNothingBehind) {
  crvtest::TempFolder folder;
  IniFile ini;
  ini.SetText("[main]\na=1\n");

  std::string error;
  // A folder that does not exist cannot receive the temporary file, so Save fails and reports it.
  EXPECT_FALSE(ini.Save((folder.path() / "missing" / "a.ini").string(), &error));
  EXPECT_FALSE(error.empty());

  // A folder in the file's place cannot be replaced by a file.
  const fs::path occupied = folder.path() / "occupied.ini";
  fs::create_directory(occupied);
  WriteBytes(occupied / "inside", "kept");
  error.clear();
  EXPECT_FALSE(ini.Save(occupied.string(), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadBytes(occupied / "inside"), "kept");
  // The listing holds only the folder itself, so the failed save left no temporary file beside it.
  EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"occupied.ini"});
}

// Save writes nothing that Load would refuse: a file of at most
// MaxFileSize bytes that does not start like UTF-16. Otherwise the old file
// stays, byte for byte, and no temporary file is left.
TEST(IniFileTest, SaveRefusesATextThatLoadWouldRefuse) {
  crvtest::TempFolder folder;
  const fs::path file = folder.path() / "a.ini";
  const std::string old = "[main]\na=0\n";
  const std::string head = "[main]\na=1\n;";
  // The padding follows a ;, so it reads as one comment line and the text stays valid at any size.
  // The size must be at least head.size().
  const auto padded = [&](std::uintmax_t size) { return head + std::string(size - head.size(), 'x'); };
  struct Case {
    const char* what;
    std::string text;
    const char* reason;  // empty when saved
  } cases[] = {
      {"at the limit", padded(IniFile::MaxFileSize), ""},
      {"one byte over the limit", padded(IniFile::MaxFileSize + 1), "too large (4194305 bytes, at most 4194304)"},
      {"UTF-16 LE", std::string("\xFF\xFE[\0m\0]\0", 8), "UTF-16 text is not supported"},
      {"UTF-16 BE", std::string("\xFE\xFF\0[\0m\0]", 8), "UTF-16 text is not supported"},
      {"a UTF-8 BOM", "\xEF\xBB\xBF" + old, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(file, old);
    IniFile ini;
    ini.SetText(c.text);
    ASSERT_EQ(ini.Text(), c.text);
    // An empty reason means the case must save. Otherwise the expected message is the path, then "
    // would not be read back: ", then the reason.
    const std::string refusal = *c.reason ? file.string() + " would not be read back: " + c.reason : "";
    // SaveRefusal must return exactly the message that Save then puts in error.
    EXPECT_EQ(ini.SaveRefusal(file.string()), refusal);
    std::string error;
    EXPECT_EQ(ini.Save(file.string(), &error), refusal.empty()) << error;
    EXPECT_EQ(error, refusal);
    EXPECT_EQ(ReadBytes(file), refusal.empty() ? c.text : old);
    EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"a.ini"});
    IniFile back;
    // Whether it was replaced or kept, the file must load again.
    EXPECT_TRUE(back.Load(file.string(), &error)) << error;
  }
}

// IsProtected reports read-only files, pipes and links to devices. Save refuses each of them with
// a matching reason instead of replacing it with a regular file.
TEST(IniFileTest, SaveNeverReplacesAReadOnlyFileOrWhatIsNoFile) {
  crvtest::TempFolder folder;
  IniFile ini;
  ini.SetText("[main]\na=1\n");
  // Read-only even for an account that could write it anyway.
  const fs::path locked = folder.path() / "locked.ini";
  WriteBytes(locked, "[main]\na=0\n");
  fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read);
  const fs::path pipe = folder.path() / "pipe.ini";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const fs::path device = folder.path() / "device.ini";
  fs::create_symlink("/dev/null", device);

  struct Case {
    fs::path path;
    const char* reason;
  } cases[] = {{locked, "is read-only"}, {pipe, "is not a regular file"}, {device, "is not a regular file"}};
  for (const auto& c : cases) {
    std::string error;
    EXPECT_TRUE(IniFile::IsProtected(c.path.string(), &error)) << c.path;
    error.clear();
    EXPECT_FALSE(ini.Save(c.path.string(), &error)) << c.path;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
  }
  EXPECT_EQ(ReadBytes(locked), "[main]\na=0\n");
  EXPECT_EQ(fs::status(locked).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);
  EXPECT_TRUE(fs::is_symlink(device));
  // The pipe is still a pipe, the link still a link, and no temporary file is left beside them.
  EXPECT_EQ(FolderEntries(folder.path()), (std::vector<std::string>{"device.ini", "locked.ini", "pipe.ini"}));
  // A path that does not exist yet is not protected.
  EXPECT_FALSE(IniFile::IsProtected((folder.path() / "new.ini").string()));
}

// chained points to crv.ini, which points relatively into real/. Save follows both links, creates
// the final target and leaves both links in place.
TEST(IniFileTest, SaveThroughALinkToAMissingFileCreatesTheTargetAndKeepsTheLink) {
  crvtest::TempFolder folder;
  fs::create_directory(folder.path() / "real");
  const fs::path link = folder.path() / "crv.ini";
  fs::create_symlink("real/crv.ini", link);  // relative to the link's folder
  const fs::path chained = folder.path() / "chained.ini";
  fs::create_symlink(link, chained);
  IniFile ini;
  ini.SetText("[main]\na=1\n");
  std::string error;
  ASSERT_TRUE(ini.Save(chained.string(), &error)) << error;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_symlink(chained));
  EXPECT_EQ(ReadBytes(folder.path() / "real" / "crv.ini"), "[main]\na=1\n");

  // A link into a folder that does not exist fails and stays a link.
  const fs::path nowhere = folder.path() / "nowhere.ini";
  // The link's target lies in a folder that does not exist. Save must fail without creating that
  // folder.
  fs::create_symlink("absent/crv.ini", nowhere);
  EXPECT_FALSE(ini.Save(nowhere.string(), &error));
  EXPECT_TRUE(fs::is_symlink(nowhere));
  EXPECT_FALSE(fs::exists(folder.path() / "absent"));

  // A loop of links is refused.
  fs::create_symlink(folder.path() / "loop2.ini", folder.path() / "loop1.ini");
  fs::create_symlink(folder.path() / "loop1.ini", folder.path() / "loop2.ini");
  error.clear();
  EXPECT_FALSE(ini.Save((folder.path() / "loop1.ini").string(), &error));
  EXPECT_FALSE(error.empty());
}

// Only names of the form file name, a dot, twelve lowercase hex digits and .tmp count as stale,
// and only when they are older than the given age. The call returns how many it removed.
TEST(IniFileTest, StaleTemporariesOfTheFileAreRemoved) {
  crvtest::TempFolder folder;
  const fs::path file = folder.path() / "crv.ini";
  WriteBytes(file, "[main]\n");
  // Two minutes back is older than the one-minute age passed below.
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(2);
  struct Case {
    const char* name;
    bool old, removed;
  } cases[] = {
      {"crv.ini.0123456789ab.tmp", true, true},
      {"crv.ini.fedcba987654.tmp", false, false},  // a save may be writing it now
      {"crv.ini.xyz.tmp", true, false},            // not our naming
      {"crv.ini.0123456789AB.tmp", true, false},
      {"other.ini.0123456789ab.tmp", true, false},
      {"crv.ini.0123456789ab.tmp.bak", true, false},
  };
  for (const auto& c : cases) {
    WriteBytes(folder.path() / c.name, "x");
    if (c.old) fs::last_write_time(folder.path() / c.name, old);
  }
  // Only the first case matches the name pattern and is old enough, so exactly 1 is removed.
  EXPECT_EQ(IniFile::RemoveStaleTemporaries(file.string(), std::chrono::minutes(1)), 1);
  for (const auto& c : cases) EXPECT_EQ(fs::exists(folder.path() / c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::exists(file));
}

TEST(IniFileTest, FailedSaveInAReadOnlyFolderKeepsTheOldFile) {
  crvtest::TempFolder folder;
  const fs::path locked = folder.path() / "locked";
  fs::create_directory(locked);
  const fs::path file = locked / "a.ini";
  WriteBytes(file, "[main]\na=0\n");
  // Owner read and execute let the folder be listed and its file opened, but nothing can be
  // created in it, so the temporary file cannot be made.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  // An account that ignores folder permissions would save successfully, so the test would prove
  // nothing and skips instead.
  if (RootIgnoresPermissions(locked)) GTEST_SKIP() << "running with rights that ignore folder permissions";

  IniFile ini;
  ASSERT_TRUE(ini.Load(file.string()));
  ASSERT_TRUE(ini.WriteString("main", "a", "1"));
  std::string error;
  EXPECT_FALSE(ini.Save(file.string(), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadBytes(file), "[main]\na=0\n");
  // The folder still holds only a.ini, so nothing is left of the failed attempt.
  EXPECT_EQ(FolderEntries(locked), std::vector<std::string>{"a.ini"});
}

}  // namespace
