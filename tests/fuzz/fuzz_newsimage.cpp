// Feeds arbitrary bytes to the news window's decoding of an image, as an
// image that came from the update server: no crash, and what it gives is
// either nothing or an image that fits the size the view allows.

#include <cstddef>
#include <cstdint>

#include <QCoreApplication>
#include <QImage>

#include "fuzz_check.h"
#include "settings/newsimage.h"
#include "settings/newspage.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size > std::size_t(TNewsLimits::kImageBytes)) return 0;
  const QImage image = DecodeNewsImage(QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size)));
  if (image.isNull()) return 0;
  FUZZ_CHECK(image.width() > 0 && image.height() > 0);
  FUZZ_CHECK(image.width() <= TNewsLimits::kImageSide && image.height() <= TNewsLimits::kImageSide);
  FUZZ_CHECK(image.depth() <= 32);
  return 0;
}
