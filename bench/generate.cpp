// Writes the example files (crv_generate FOLDER) or the reader benchmark's
// large inputs (crv_generate --large FOLDER).

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "touchstone_gen.h"

namespace {

int Usage() {
  std::fputs("usage: crv_generate FOLDER           the example files\n"
             "       crv_generate --large FOLDER   the benchmark inputs (about 55 MB)\n",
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

}  // namespace

int main(int argc, char** argv) {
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
