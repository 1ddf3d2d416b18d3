// Writes the example files (crv_generate FOLDER), the reader benchmark's
// large inputs (crv_generate --large FOLDER), or one large input for the
// memory measurements:
//   crv_generate --file PORTS POINTS smooth|random FILE
//   crv_generate --blank MEGABYTES FILE     (blank lines)
//   crv_generate --wide PORTS FILE          (one point on one line)
//   crv_generate --wide PORTS FILE POINTS   (no value below 0.0001)
//   crv_generate --goals COUNT FILE         (a goal file)
//   crv_generate --news SHAPE COUNT FILE    (a hostile news page; SHAPE is
//                                           tables, spans, lists, divs,
//                                           attrs, grids or images: see
//                                           tests/support/newspages.h)
//   crv_generate --image KIND N FILE        (a hostile news image, see
//                                           tests/support/newsimages.h:
//                                           gif-screen: a 10 x 10 frame on
//                                           a screen of N x N; jpeg-scans:
//                                           2048 x 2048 progressive grey
//                                           with N refinement scans;
//                                           jpeg-comments: the same with N
//                                           comment segments and no
//                                           refinements; png-text: 2 x 2
//                                           with N text chunks of 1,000,000
//                                           letters; png-extra: 2048 x 2048
//                                           whose data goes on N MB past
//                                           the pixels)

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <charconv>

#include "support/newsimages.h"
#include "support/newspages.h"
#include "touchstone_gen.h"

namespace {

int Usage() {
  std::fputs("usage: crv_generate FOLDER           the example files\n"
             "       crv_generate --large FOLDER   the benchmark inputs (about 55 MB)\n"
             "       crv_generate --file PORTS POINTS smooth|random FILE\n"
             "       crv_generate --blank MEGABYTES FILE\n"
             "       crv_generate --wide PORTS FILE [POINTS]\n"
             "       crv_generate --goals COUNT FILE\n"
             "       crv_generate --news tables|spans|lists|divs|attrs|grids|images COUNT FILE\n"
             "       crv_generate --image gif-screen|jpeg-scans|jpeg-comments|png-text|png-extra N FILE\n",
             stderr);
  return 2;
}

bool Write(const std::filesystem::path& folder, const std::string& name, const std::string& text) {
  std::string error;
  const std::string path = (folder / name).string();
  if (!crvgen::WriteTextFile(path, text, error)) {
    std::fputs((error + "\n").c_str(), stderr);
    return false;
  }
  std::fputs((path + " (" + std::to_string(text.size()) + " bytes)\n").c_str(), stdout);
  return true;
}

bool Count(std::string_view text, std::size_t& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && value > 0;
}

// A hostile news image of one kind; empty for an unknown kind.
std::string NewsImage(std::string_view kind, std::size_t n) {
  if (kind == "gif-screen") return n <= 65535 ? crvtest::Gif(int(n), int(n), 10, 10, 0x336699) : std::string();
  if (kind == "jpeg-scans") return crvtest::ProgressiveJpeg(2048, n);
  if (kind == "jpeg-comments") return crvtest::JpegWithComments(2048, n);
  if (kind == "png-text") return crvtest::PngWithText(n, 1000000);
  if (kind == "png-extra") return crvtest::GreyPng(2048, 2048, 1, false, n * 1000000);
  return {};
}

// The single-file forms; -1 when the arguments are none of them.
int SingleFile(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  std::size_t a = 0, b = 0;
  std::string text, path;
  if (mode == "--file" && argc == 6 && Count(argv[2], a) && Count(argv[3], b)) {
    const std::string_view kind = argv[4];
    if (kind != "smooth" && kind != "random") return Usage();
    text = crvgen::LargeFile(int(a), b, kind == "random");
    path = argv[5];
  } else if (mode == "--blank" && argc == 4 && Count(argv[2], a)) {
    text.assign(a << 20, '\n');
    path = argv[3];
  } else if (mode == "--wide" && argc == 4 && Count(argv[2], a)) {
    text = crvgen::WideMatrixFile(int(a));
    path = argv[3];
  } else if (mode == "--wide" && argc == 5 && Count(argv[2], a) && Count(argv[4], b)) {
    text = crvgen::WideMatrixFileWithoutSmallValues(int(a), b);
    path = argv[3];
  } else if (mode == "--goals" && argc == 4 && Count(argv[2], a)) {
    text = crvgen::GoalFile(a);
    path = argv[3];
  } else if (mode == "--news" && argc == 5 && Count(argv[3], a)) {
    text = crvtest::HostileNewsPage(argv[2], a);
    if (text.empty()) return Usage();
    path = argv[4];
  } else if (mode == "--image" && argc == 5 && Count(argv[3], a)) {
    text = NewsImage(argv[2], a);
    if (text.empty()) return Usage();
    path = argv[4];
  } else {
    return -1;
  }
  std::string error;
  if (!crvgen::WriteTextFile(path, text, error)) {
    std::fputs((error + "\n").c_str(), stderr);
    return 1;
  }
  std::fputs((path + " (" + std::to_string(text.size()) + " bytes)\n").c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int done = SingleFile(argc, argv); done >= 0) return done;
  bool large = false;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--large") large = true;
    else if (folder.empty() && !arg.empty() && arg[0] != '-') folder = arg;
    else return Usage();
  }
  if (folder.empty()) return Usage();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);

  if (large) {
    if (!Write(folder, "large_2port.s2p", crvgen::LargeTwoPortFile())) return 1;
    if (!Write(folder, "large_16port.s16p", crvgen::LargeSixteenPortFile())) return 1;
    return 0;
  }
  for (const auto& file : crvgen::ExampleFiles())
    if (!Write(folder, file.Name, file.Text)) return 1;
  return 0;
}
