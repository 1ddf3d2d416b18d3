#include "settings/newsimage.h"

#include <zlib.h>

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <array>
#include <string_view>

#include "settings/newspage.h"

namespace {

using L = TNewsLimits;

// What a decoder may allocate for one image, in MB: the pixels allowed at
// 8 bytes each (16 bits for each of red, green, blue and alpha, the widest
// the decoders give).
constexpr int kAllocationMB = int(L::kImagePixels * 8 / (1024 * 1024));

enum class TFormat { None, Png, Jpeg, Gif };

const uchar* Data(const QByteArray& Bytes) { return reinterpret_cast<const uchar*>(Bytes.constData()); }

quint32 Big32(const uchar* At) { return quint32(At[0]) << 24 | quint32(At[1]) << 16 | quint32(At[2]) << 8 | At[3]; }

bool Fits(QSize Size) { return !Size.isEmpty() && qint64(Size.width()) * Size.height() <= L::kImagePixels; }

TFormat FormatOf(const QByteArray& Bytes) {
  const std::string_view head(Bytes.constData(), size_t(std::min<qsizetype>(Bytes.size(), 8)));
  if (head == std::string_view("\x89PNG\r\n\x1a\n", 8)) return TFormat::Png;
  if (head.substr(0, 2) == "\xFF\xD8") return TFormat::Jpeg;
  if (head.substr(0, 6) == "GIF87a" || head.substr(0, 6) == "GIF89a") return TFormat::Gif;
  return TFormat::None;
}

// The logical screen of a GIF: its decoder allocates all of it, whatever
// the size of the frames drawn on it.
QSize GifScreen(const QByteArray& Bytes) {
  if (Bytes.size() < 10) return {};
  const uchar* b = Data(Bytes);
  return {b[6] | b[7] << 8, b[8] | b[9] << 8};
}

// Walks a JPEG's marker segments, and the entropy-coded data after each
// scan header, up to the end of the image: false when the file has more
// segments or scans than allowed, or anything other than a marker where a
// marker belongs (the decoder would skip it and read on for markers).
bool JpegWithinLimits(const QByteArray& Bytes) {
  const uchar* b = Data(Bytes);
  const qsizetype n = Bytes.size();
  qsizetype at = 2;
  int segments = 0, scans = 0;
  while (at < n) {
    if (b[at] != 0xFF) return false;
    while (at < n && b[at] == 0xFF) ++at;
    if (at == n) break;
    const uchar marker = b[at++];
    if (marker == 0xD9) break;
    // Restart markers and TEM stand alone.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (marker == 0x00 || marker == 0xD8) return false;
    if (++segments > L::kJpegSegments) return false;
    if (n - at < 2) break;
    const qsizetype length = qsizetype(b[at]) << 8 | b[at + 1];
    if (length < 2) return false;
    at += length;
    if (marker != 0xDA) continue;
    if (++scans > L::kJpegScans) return false;
    // The scan's data runs to the first marker other than a stuffed 0xFF
    // (0xFF 0x00) or a restart marker.
    while (at < n) {
      if (b[at] != 0xFF) {
        ++at;
      } else if (at + 1 < n && (b[at + 1] == 0x00 || (b[at + 1] >= 0xD0 && b[at + 1] <= 0xD7))) {
        at += 2;
      } else if (at + 1 < n && b[at + 1] == 0xFF) {
        ++at;
      } else {
        break;
      }
    }
  }
  return true;
}

// The bytes a PNG's image data inflates to for its header: a filter byte
// and the packed pixels of each row, of each of the seven passes when it is
// interlaced; 0 for a header the decoder refuses.
qint64 PngDataBytes(const uchar* Header) {
  const qint64 width = Big32(Header), height = Big32(Header + 4);
  const int depth = Header[8], colour = Header[9], interlace = Header[12];
  int channels = 0;
  switch (colour) {
    case 0: case 3: channels = 1; break;
    case 4: channels = 2; break;
    case 2: channels = 3; break;
    case 6: channels = 4; break;
    default: return 0;
  }
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) return 0;
  auto rows = [&](qint64 w, qint64 h) { return w > 0 && h > 0 ? h * (1 + (w * channels * depth + 7) / 8) : 0; };
  if (interlace == 0) return rows(width, height);
  struct TPass {
    int X, Y, DX, DY;
  };
  static constexpr std::array<TPass, 7> passes = {
      {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
  qint64 total = 0;
  for (const TPass& p : passes)
    total += rows((width - p.X + p.DX - 1) / p.DX, (height - p.Y + p.DY - 1) / p.DY);
  return total;
}

// Inflates a PNG's image data piece by piece, counting what comes out and
// keeping none of it.
class TInflateCount {
 public:
  TInflateCount() { FOk = inflateInit(&FStream) == Z_OK; }
  ~TInflateCount() { inflateEnd(&FStream); }
  TInflateCount(const TInflateCount&) = delete;
  TInflateCount& operator=(const TInflateCount&) = delete;

  // False once the data is broken or comes to more than Most bytes.
  bool Add(const uchar* Piece, qsizetype Size, qint64 Most) {
    FStream.next_in = const_cast<Bytef*>(Piece);
    FStream.avail_in = uInt(Size);
    while (FOk && !FEnded && FStream.avail_in > 0) {
      FStream.next_out = FScratch.data();
      FStream.avail_out = uInt(FScratch.size());
      const int result = inflate(&FStream, Z_NO_FLUSH);
      FBytes += qint64(FScratch.size() - FStream.avail_out);
      FEnded = result == Z_STREAM_END;
      FOk = (result == Z_OK || FEnded || result == Z_BUF_ERROR) && FBytes <= Most;
      // Nothing more to be had from this piece.
      if (result == Z_BUF_ERROR) break;
    }
    return FOk;
  }

 private:
  z_stream FStream{};
  std::array<Bytef, 64 * 1024> FScratch{};
  qint64 FBytes = 0;
  bool FOk = false;
  bool FEnded = false;
};

// The PNG with only the chunks its pixels are made of (header, palette,
// transparency, image data, end): the decoder inflates every compressed
// text chunk and keeps it with the image, a thousand of them, each up to
// 8 MB. Empty when the file is refused: its header is missing or declares
// more pixels than allowed, or its image data is broken or inflates to
// more than the pixels need (which the decoder would inflate to its end).
QByteArray PngPixelsOnly(const QByteArray& Bytes) {
  static constexpr std::array<std::string_view, 5> kept = {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"};
  const uchar* b = Data(Bytes);
  const qsizetype n = Bytes.size();
  QByteArray out = Bytes.left(8);
  qint64 needed = -1;
  TInflateCount data;
  for (qsizetype at = 8; n - at >= 12;) {
    const qint64 length = Big32(b + at);
    if (length > n - at - 12) break;
    const std::string_view type(Bytes.constData() + at + 4, 4);
    const uchar* content = b + at + 8;
    if (needed < 0) {
      // The header comes first.
      if (type != "IHDR" || length != 13 || !Fits(QSize(int(std::min<quint32>(Big32(content), 1u << 30)),
                                                           int(std::min<quint32>(Big32(content + 4), 1u << 30)))))
        return {};
      needed = PngDataBytes(content);
      if (needed == 0) return {};
    }
    if (type == "IDAT" && !data.Add(content, qsizetype(length), needed)) return {};
    if (std::find(kept.begin(), kept.end(), type) != kept.end()) out += Bytes.mid(at, qsizetype(12 + length));
    if (type == "IEND") break;
    at += qsizetype(12 + length);
  }
  return needed < 0 ? QByteArray() : out;
}

}  // namespace

QImage DecodeNewsImage(const QByteArray& Bytes) {
  const TFormat format = FormatOf(Bytes);
  QByteArray bytes = Bytes;
  QSize screen;
  switch (format) {
    case TFormat::None:
      return {};
    case TFormat::Png:
      bytes = PngPixelsOnly(Bytes);
      if (bytes.isEmpty()) return {};
      break;
    case TFormat::Jpeg:
      // Before the reader looks at it: reading the header goes over the
      // segments.
      if (!JpegWithinLimits(Bytes)) return {};
      break;
    case TFormat::Gif:
      screen = GifScreen(Bytes);
      if (!Fits(screen)) return {};
      break;
  }
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format == TFormat::Png ? "png" : format == TFormat::Jpeg ? "jpeg" : "gif");
  reader.setAutoDetectImageFormat(false);
  const QSize size = reader.size();
  if (!Fits(size)) return {};
  // What the decoder is to give: a GIF's frame is drawn on its screen.
  QSize decoded = format == TFormat::Gif ? screen : size;
  const QSize shown = decoded.width() > L::kImageSide || decoded.height() > L::kImageSide
                          ? decoded.scaled(L::kImageSide, L::kImageSide, Qt::KeepAspectRatio)
                          : decoded;
  // The JPEG decoder scales as it decodes, which costs less.
  if (format == TFormat::Jpeg && shown != decoded) {
    reader.setScaledSize(shown);
    decoded = shown;
  }
  // The limit is the process's own: it holds for this read only.
  const int limit = QImageReader::allocationLimit();
  QImageReader::setAllocationLimit(kAllocationMB);
  QImage image = reader.read();
  QImageReader::setAllocationLimit(limit);
  if (image.isNull() || image.size() != decoded) return {};
  // Kept at 8 bits a channel, as the view draws it: at 16 it holds twice
  // the memory for nothing.
  if (image.depth() > 32)
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  if (decoded != shown) image = image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return image;
}
