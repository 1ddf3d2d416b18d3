// Files that must not open, each with the reason the window shows: every
// case is a file on disk, read and parsed the way the window does it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "data/usnp.h"
#include "file_access.h"
#include "settings/tempenv.h"

namespace {

namespace fs = std::filesystem;

// The reader's verdict on a file: its reason, or "loaded".
std::string Verdict(const std::string& path) {
  // Clear first, so a failed load cannot leave a model from an earlier file behind.
  TSNP snp;
  snp.Clear();
  if (!snp.Load(path)) return snp.LastError();
  if (snp.FileName != path) return snp.LastError();  // missing: the model stays empty
  // Parsing runs only after the file is read and named; a file is "loaded" only if both steps
  // pass.
  if (!snp.Parse()) {
    EXPECT_EQ(snp.NetworkData.GetCount(), 0) << path;  // nothing half-read stays
    return snp.LastError();
  }
  return "loaded";
}

// Joins times copies of text; zero or fewer times gives an empty string.
std::string Repeat(const std::string& text, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += text;
  return s;
}

// One two-port point without its frequency: four real and imaginary pairs, eight numbers on one
// line, so a caller prefixes the frequency.
const std::string kTwoPortPoint = " 0.1 0 0.2 0 0.3 0 0.4 0\n";
// A three-port point: the frequency and three pairs on the first line, then two lines of three
// pairs, nine pairs in all.
std::string ThreePortPoint(const char* f) { return std::string(f) + " 1 0 1 0 1 0\n1 0 1 0 1 0\n1 0 1 0 1 0\n"; }
// The header that makes a file version 2: frequencies in GHz, S-parameters as real and imaginary
// parts, reference 50.
const std::string kVersion2Head = "[Version] 2.0\n# GHz S RI R 50\n";

// One table row: a label for the trace, a maker that creates the file in the temporary folder and
// returns its path, and the exact text Verdict must return.
struct Case {
  const char* name;
  std::function<std::string(const fs::path& folder)> make;  // returns the path to open
  std::string reason;                                       // "<path>" stands for that path
};

std::function<std::string(const fs::path&)> Text(const std::string& text) {
  return [text](const fs::path& folder) {
    // The counter is shared by every maker Text returns, so each call writes a new case<n>.snp and
    // no case overwrites another's file.
    static int serial = 0;
    const fs::path path = folder / ("case" + std::to_string(++serial) + ".snp");
    crvtest::WriteBytes(path, text);
    return path.string();
  };
}

TEST(MalformedFilesTest, FailWithTheReasonAndTheLine) {
  std::string tenPoints;
  for (int f = 1; f <= 10; ++f) tenPoints += std::to_string(f) + kTwoPortPoint + (f == 5 ? "2 0 0 0 0\n" : "");

  const Case cases[] = {
      // Data in the wrong place.
      {"network line after the noise block", Text("# GHz S RI R 50\n" + tenPoints),
       "Line 8: network data after the noise block that began at line 7"},
      {"even line before the first point", Text("Freq Re\n1 1 0\n"), "Line 1: data before the first frequency point"},
      {"first point of no square size", Text("1" + kTwoPortPoint + "2 0.5 0 0.6 0 0.7\n"),
       "Line 2: the first frequency point holds 7 value pairs, which form no square matrix"},
      {"truncated last line (4 words)", Text("# GHz S RI\n1" + kTwoPortPoint + "2" + kTwoPortPoint + "3 0.1 0 0.2\n"),
       "Line 4: these values would give frequency point 2 (2) 6 value pairs instead of 4"},
      {"truncated last point (7 words)", Text("# GHz S RI\n1" + kTwoPortPoint + "2" + kTwoPortPoint + "3 0.1 0 0.2 0 0.3 0\n"),
       "Line 4: frequency point 3 (3) holds 3 value pairs instead of 4"},
      {"dropped point of the wrong size",
       Text(ThreePortPoint("1") + ThreePortPoint("2") + "2 1 0 1 0 1 0\n1 0 1 0 1 0\n" + ThreePortPoint("3")),
       "Line 8: the point dropped at line 7 holds 6 value pairs instead of 9"},
      {"version 2 point cut short", Text(kVersion2Head + "[Number of Ports] 2\n[Network Data]\n1 0.1 0 0.2 0\n0.3 0\n"),
       "Line 6: the last frequency point is incomplete"},

      // References.
      {"short [Reference] before data",
       Text(kVersion2Head + "[Number of Ports] 2\n[Reference] 50\n1" + kTwoPortPoint),
       "Line 4: [Reference] gives 1 reference for 2 ports"},
      {"empty [Reference]", Text(kVersion2Head + "[Number of Ports] 2\n[Reference]\n[Network Data]\n1" + kTwoPortPoint),
       "Line 4: [Reference] gives 0 references for 2 ports"},
      {"too many references", Text(kVersion2Head + "[Number of Ports] 1\n[Reference] 50 50\n[Network Data]\n1 0.5 0\n"),
       "Line 4: [Reference] gives 2 references for 1 port"},
      {"unreadable reference", Text(kVersion2Head + "[Number of Ports] 2\n[Reference] 50\nx\n1" + kTwoPortPoint),
       "Line 5: the reference \"x\" is no positive number"},

      // Declared counts.
      {"[Number of Frequencies] not met",
       Text(kVersion2Head + "[Number of Ports] 1\n[Number of Frequencies] 3\n[Network Data]\n1 0.5 0\n2 0.5 0\n[End]\n"),
       "Line 4: the file declares 3 frequencies, holds 2"},

      // Frequencies.
      {"infinite frequency, version 1", Text("1 0.5 0\ninf 0.25 0\n2 0.125 0\n"),
       "Line 2: the frequency \"inf\" is not finite"},
      {"infinite frequency, version 2", Text(kVersion2Head + "[Number of Ports] 1\n[Network Data]\n1 0.5 0\ninf 0.25 0\n"),
       "Line 6: the frequency \"inf\" is not finite"},
      {"NaN frequency, version 2", Text(kVersion2Head + "[Number of Ports] 1\n[Network Data]\nnan 0.5 0\n"),
       "Line 5: the frequency \"nan\" is not finite"},
      {"falling frequency, version 2", Text(kVersion2Head + "[Number of Ports] 1\n[Network Data]\n2 0.5 0\n1 0.25 0\n"),
       "Line 6: the frequency \"1\" does not rise above the one before"},

      // Numbers the plain reading cannot read.
      {"Fortran exponent", Text("1 1.0D-01 0\n"), "Line 1: \"1.0D-01\" is not a number"},
      {"decimal comma in a value", Text("1 0.5 0\n2 1,5 0\n"), "Line 2: \"1,5\" is not a number"},
      {"word for a value", Text("# GHz S RI\n1 0.1 0 0.2 0\n0.3 0 abc 0\n"), "Line 3: \"abc\" is not a number"},
      {"decimal comma in a frequency", Text("1 0.5 0\n1,5 0.5 0\n"), "Line 2: \"1,5\" is not a number"},
      {"unit glued to a frequency", Text("1GHz 0.5 0\n"), "Line 1: \"1GHz\" is not a number"},
      {"unreadable value, version 2", Text(kVersion2Head + "[Number of Ports] 1\n[Network Data]\n1 0.5 x\n"),
       "Line 5: \"x\" is not a number"},

      // Other parameter types that cannot become S-parameters.
      {"H-parameters of one port", Text("# GHz H RI R 50\n1 0.5 0\n"),
       "H-parameters are defined for two ports only; the file has 1 port"},
      {"G-parameters of three ports", Text("# GHz G RI R 50\n" + ThreePortPoint("1")),
       "G-parameters are defined for two ports only; the file has 3 ports"},
      {"singular Z + R", Text("# GHz Z RI R 50\n1 0.5 0\n2 -1 0\n"),
       "Line 3: the Z-parameters of frequency point 2 (2) have no S-parameter equivalent: Z + R is singular"},
      {"singular Y + 1/R", Text("# GHz Y MA R 50\n1 1 180\n"),
       "Line 2: the Y-parameters of frequency point 1 (1) have no S-parameter equivalent: Y + 1/R is singular"},
      {"infinite Z", Text("# GHz Z RI R 50\n1 inf 0\n"),
       "Line 2: the Z-parameters of frequency point 1 (1) hold a value that is not finite"},
      {"unreadable reference resistance, version 2",
       Text("[Version] 2.0\n# GHz Z RI R abc\n[Number of Ports] 1\n[Network Data]\n1 50 0\n"),
       "the reference resistance \"abc\" is no positive number"},

      // The file itself.
      {"no such file", [](const fs::path& folder) { return (folder / "absent.s2p").string(); },
       "cannot open <path>: no such file"},
      {"folder", [](const fs::path& folder) { return folder.string(); }, "cannot open <path>: not a regular file"},
      {"FIFO", [](const fs::path& folder) {
         // A named pipe exists on disk but is no regular file, so it gets the same reason as a
         // folder.
         const fs::path path = folder / "pipe.s2p";
         EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
         return path.string();
       }, "cannot open <path>: not a regular file"},
      {"link to an endless device", [](const fs::path& folder) {
         const fs::path path = folder / "zero.s2p";
         // The link leads to a character device that never ends. The reason requires the check to
         // follow the link and refuse what it finds, while the neighbour test below loads a link
         // to a regular file.
         fs::create_symlink("/dev/zero", path);
         return path.string();
       }, "cannot open <path>: not a regular file"},
      {"unreadable file", [](const fs::path& folder) {
         const fs::path path = folder / "locked.s1p";
         crvtest::WriteBytes(path, "1 0.5 0\n");
         // All permissions are removed, so opening fails even though the file exists and holds a
         // valid point.
         fs::permissions(path, fs::perms::none);
         return path.string();
       }, "cannot open <path>: permission denied"},
      {"readable file in a folder that cannot be searched", [](const fs::path& folder) {
         const fs::path path = folder / "closed" / "open.s1p";
         crvtest::WriteBytes(path, "1 0.5 0\n");
         // The folder keeps read and write but loses search permission. The file's own permissions
         // allow reading, yet it cannot be reached.
         fs::permissions(folder / "closed", fs::perms::owner_read | fs::perms::owner_write);
         return path.string();
       }, "cannot open <path>: permission denied"},
  };

  crvtest::TempFolder folder;
  // Permission cases can only fail as expected while these checks are active; the loop uses Active
  // to decide whether to run them.
  const crvtest::ScopedFileAccessChecks checks;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without enforced checks, a permission case is reported as a failure rather than skipped, so
    // it cannot pass silently.
    if (!checks.Active() && c.reason.find("permission denied") != std::string::npos) {
      ADD_FAILURE() << "permission checks cannot be enforced here";
      continue;
    }
    const std::string path = c.make(folder.path());
    std::string reason = c.reason;
    // The first "<path>", six characters, becomes the real path: "cannot open <path>: no such
    // file" then names folder/absent.s2p in full.
    if (const auto at = reason.find("<path>"); at != std::string::npos) reason.replace(at, 6, path);
    EXPECT_EQ(Verdict(path), reason);
  }
}

// The same files, mended, open: the table above fails for the right reason.
TEST(MalformedFilesTest, TheirSoundNeighboursOpen) {
  crvtest::TempFolder folder;
  std::string tenPoints;
  // The same ten points, here without the inserted line.
  for (int f = 1; f <= 10; ++f) tenPoints += std::to_string(f) + kTwoPortPoint;
  // Each text is a failing case mended. The noise line comes after point 10. [Reference] gives 50
  // and continues with 75 on the next line, covering 2 ports. Exactly the 2 declared frequencies
  // are present. Z at point 2 moves from -1 to -1 + 0.001j, off the singular value. H-parameters
  // are given for two ports.
  const std::string sound[] = {
      "# GHz S RI R 50\n" + tenPoints + "2 0 0 0 0\n",
      kVersion2Head + "[Number of Ports] 2\n[Reference] 50\n75\n1" + kTwoPortPoint,
      kVersion2Head + "[Number of Ports] 1\n[Number of Frequencies] 2\n[Network Data]\n1 0.5 0\n2 0.5 0\n[End]\n",
      "# GHz Z RI R 50\n1 0.5 0\n2 -1 0.001\n",
      "# GHz H RI R 50\n1" + kTwoPortPoint,
  };
  // Text builds a maker and calls it at once, so each sound text gets its own file in the folder.
  for (const std::string& text : sound) EXPECT_EQ(Verdict(Text(text)(folder.path())), "loaded") << text;
  // A link is followed to the regular file it names.
  const fs::path target = folder.path() / "target.s1p";
  crvtest::WriteBytes(target, "1 0.5 0\n");
  fs::create_symlink(target, folder.path() / "link.s1p");
  EXPECT_EQ(Verdict((folder.path() / "link.s1p").string()), "loaded");
}

}  // namespace
