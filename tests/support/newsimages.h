#pragma once

// Images for the news page written byte by byte, sound ones and hostile
// ones; the tests and crv_generate make them here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

namespace crvtest {

namespace newsimage {

inline void Put16BE(std::string& out, unsigned value) {
  out += char((value >> 8) & 0xFF);
  out += char(value & 0xFF);
}

inline void Put16LE(std::string& out, unsigned value) {
  out += char(value & 0xFF);
  out += char((value >> 8) & 0xFF);
}

// Bits written from the most significant end, as JPEG's entropy-coded data
// takes them, with a 0x00 after every 0xFF and the last byte padded with
// ones.
class MsbBits {
 public:
  void Put(unsigned value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      byte_ = (byte_ << 1) | ((value >> i) & 1u);
      if (++filled_ == 8) Flush();
    }
  }
  std::string Finish() {
    while (filled_ != 0) Put(1, 1);
    return std::move(out_);
  }

 private:
  void Flush() {
    out_ += char(byte_);
    if (byte_ == 0xFF) out_ += '\0';
    byte_ = 0;
    filled_ = 0;
  }
  std::string out_;
  unsigned byte_ = 0;
  int filled_ = 0;
};

// A JPEG segment: marker, length, content.
inline std::string Segment(unsigned char marker, const std::string& content) {
  std::string out = {char(0xFF), char(marker)};
  Put16BE(out, unsigned(content.size() + 2));
  return out + content;
}

// Blocks of `blocks` as runs of end-of-band: the symbol r * 16 and r more
// bits, 2^r + bits blocks. In the table of ProgressiveJpeg the longest
// runs (r = 14) have the code "0", the others the codes 10000 + r.
inline std::string EndOfBandRuns(std::size_t blocks) {
  MsbBits bits;
  while (blocks > 0) {
    const std::size_t run = blocks < 32767 ? blocks : 32767;
    int r = 0;
    while ((std::size_t(2) << r) <= run) ++r;
    if (r == 14)
      bits.Put(0, 1);
    else
      bits.Put(unsigned(16 + r), 5);
    if (r > 0) bits.Put(unsigned(run - (std::size_t(1) << r)), r);
    blocks -= run;
  }
  return bits.Finish();
}

// A PNG chunk: length, type, content, CRC.
inline std::string Chunk(const char* type, const std::string& content) {
  std::string body = std::string(type, 4) + content;
  std::string out;
  const auto size = std::uint32_t(content.size());
  for (int shift = 24; shift >= 0; shift -= 8) out += char((size >> shift) & 0xFF);
  out += body;
  const auto crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
  for (int shift = 24; shift >= 0; shift -= 8) out += char((crc >> shift) & 0xFF);
  return out;
}

inline std::string Deflate(const std::string& raw) {
  uLongf size = compressBound(uLong(raw.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()),
            9);
  out.resize(size);
  return out;
}

// The signature and the header of a PNG of grey pixels of `depth` bits.
inline std::string PngHead(int width, int height, int depth, bool interlaced) {
  std::string header;
  for (const int value : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) header += char((value >> shift) & 0xFF);
  header += {char(depth), 0, 0, 0, char(interlaced ? 1 : 0)};
  return "\x89PNG\r\n\x1a\n" + Chunk("IHDR", header);
}

// The bytes of a grey PNG's image data before compression, pixel by pixel
// of each row of each pass: a filter byte for each row, and the row's
// pixels packed.
inline std::size_t PngDataBytes(int width, int height, int depth, bool interlaced) {
  struct Pass {
    int x, y, dx, dy;
  };
  const std::vector<Pass> passes =
      interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2},
                                     {0, 1, 1, 2}}
                 : std::vector<Pass>{{0, 0, 1, 1}};
  std::size_t bytes = 0;
  for (const Pass& pass : passes) {
    std::size_t columns = 0;
    for (int x = pass.x; x < width; x += pass.dx) ++columns;
    for (int y = pass.y; y < height && columns > 0; y += pass.dy) bytes += 1 + (columns * std::size_t(depth) + 7) / 8;
  }
  return bytes;
}

// `count` zero bytes, compressed as one stream without holding them all.
inline std::string DeflateZeros(std::size_t count) {
  z_stream stream{};
  deflateInit(&stream, 9);
  std::string out;
  std::string zeros(1 << 20, '\0');
  std::string buffer(1 << 16, '\0');
  std::size_t left = count;
  int flush = Z_NO_FLUSH;
  do {
    const std::size_t piece = left < zeros.size() ? left : zeros.size();
    stream.next_in = reinterpret_cast<Bytef*>(zeros.data());
    stream.avail_in = uInt(piece);
    left -= piece;
    flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    do {
      stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
      stream.avail_out = uInt(buffer.size());
      deflate(&stream, flush);
      out.append(buffer.data(), buffer.size() - stream.avail_out);
    } while (stream.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&stream);
  return out;
}

}  // namespace newsimage

// A black PNG of width x height grey pixels of `depth` bits, interlaced
// or not, whose image data goes on for `extra` zero bytes past what the
// pixels need (1 MB of them compress to about 1 KB): with 2048 x 2048 of
// one bit, 1000 MB more are about 970 KB.
inline std::string GreyPng(int width, int height, int depth, bool interlaced, std::size_t extra = 0) {
  using namespace newsimage;
  return PngHead(width, height, depth, interlaced) +
         Chunk("IDAT", DeflateZeros(PngDataBytes(width, height, depth, interlaced) + extra)) + Chunk("IEND", "");
}

// A PNG of 2 x 2 grey pixels with `count` compressed text chunks ("zTXt"),
// each `letters` letters long once inflated: 900 chunks of 1,000,000
// letters are about 910 KB.
inline std::string PngWithText(std::size_t count, std::size_t letters) {
  using namespace newsimage;
  std::string png = PngHead(2, 2, 8, false);
  const std::string text = Deflate(std::string(letters, 'a'));
  for (std::size_t i = 0; i < count; ++i)
    png += Chunk("zTXt", "Comment" + std::to_string(i) + std::string(2, '\0') + text);
  return png + Chunk("IDAT", DeflateZeros(PngDataBytes(2, 2, 8, false))) + Chunk("IEND", "");
}

// A progressive JPEG of side x side grey pixels (mid grey): a DC scan, an
// AC scan of the first bit, then `refinements` AC refinement scans of
// about 16 bytes each, every one of which the decoder walks over the
// whole image again. With side 2048 and 65010 refinements it is just
// under 1 MiB (1,048,576 bytes). With `restarts`, every block is a restart
// interval of its own, with a restart marker after it.
inline std::string ProgressiveJpeg(int side, std::size_t refinements, bool restarts = false) {
  using namespace newsimage;
  const std::size_t across = std::size_t(side + 7) / 8;
  const std::size_t blocks = across * across;
  std::string jpeg = {char(0xFF), char(0xD8)};
  jpeg += Segment(0xDB, std::string(1, '\0') + std::string(64, '\1'));
  std::string frame = {8};
  Put16BE(frame, unsigned(side));
  Put16BE(frame, unsigned(side));
  frame += {1, 1, 0x11, 0};
  jpeg += Segment(0xC2, frame);
  // DC: one code, "0", for a difference of 0. AC: the end-of-band runs
  // (see EndOfBandRuns).
  std::string dc = {0x00, 1};
  dc += std::string(15, '\0') + '\0';
  jpeg += Segment(0xC4, dc);
  std::string ac = {0x10, 1, 0, 0, 0, 14};
  ac += std::string(11, '\0');
  ac += char(0xE0);
  for (int r = 0; r < 14; ++r) ac += char(r << 4);
  jpeg += Segment(0xC4, ac);
  if (restarts) jpeg += Segment(0xDD, std::string{0, 1});
  // scan header: one component, its tables, Ss, Se, Ah and Al.
  auto scan = [](int ss, int se, int ah, int al) {
    return Segment(0xDA, std::string{1, 1, 0, char(ss), char(se), char((ah << 4) | al)});
  };
  // A scan's data: `block` for each block, one interval, or all blocks in
  // one when there are no restarts.
  auto data = [&](const std::string& block, const std::string& all) {
    if (!restarts) return all;
    std::string out;
    for (std::size_t i = 0; i < blocks; ++i) {
      if (i > 0) out += {char(0xFF), char(0xD0 + (i - 1) % 8)};
      out += block;
    }
    return out;
  };
  MsbBits dcBits;
  for (std::size_t i = 0; i < blocks; ++i) dcBits.Put(0, 1);
  MsbBits oneDc;
  oneDc.Put(0, 1);
  jpeg += scan(0, 0, 0, 0) + data(oneDc.Finish(), dcBits.Finish());
  const std::string runs = data(EndOfBandRuns(1), EndOfBandRuns(blocks));
  jpeg += scan(1, 63, 0, 1) + runs;
  const std::string refine = scan(1, 63, 1, 0) + runs;
  jpeg.reserve(jpeg.size() + refine.size() * refinements + 2);
  for (std::size_t i = 0; i < refinements; ++i) jpeg += refine;
  return jpeg + std::string{char(0xFF), char(0xD9)};
}

// The JPEG above without refinements, with `count` comment segments of one
// letter after its start: 200,000 of them are about 1 MB.
inline std::string JpegWithComments(int side, std::size_t count) {
  const std::string comment = newsimage::Segment(0xFE, "c");
  std::string comments;
  comments.reserve(comment.size() * count);
  for (std::size_t i = 0; i < count; ++i) comments += comment;
  std::string jpeg = ProgressiveJpeg(side, 0);
  return jpeg.insert(2, comments);
}

// A GIF whose logical screen is screenWidth x screenHeight, holding one
// frame of frameWidth x frameHeight at its top left in the colour rgb (a
// two-colour table: rgb, then black). With a 10 x 10 frame it is about 100
// bytes, whatever the screen.
inline std::string Gif(int screenWidth, int screenHeight, int frameWidth, int frameHeight, std::uint32_t rgb) {
  using namespace newsimage;
  std::string gif = "GIF89a";
  Put16LE(gif, unsigned(screenWidth));
  Put16LE(gif, unsigned(screenHeight));
  gif += {char(0x80), 0, 0};
  gif += {char((rgb >> 16) & 0xFF), char((rgb >> 8) & 0xFF), char(rgb & 0xFF), 0, 0, 0};
  gif += ',';
  Put16LE(gif, 0);
  Put16LE(gif, 0);
  Put16LE(gif, unsigned(frameWidth));
  Put16LE(gif, unsigned(frameHeight));
  gif += char(0);
  // Codes of 3 bits from the least significant end: every pixel a literal
  // of colour 0, and a clear code (4) before every two, so the code size
  // never grows; the end code (5) last.
  std::string data;
  unsigned acc = 0;
  int filled = 0;
  auto put = [&](unsigned code) {
    acc |= code << filled;
    filled += 3;
    while (filled >= 8) {
      data += char(acc & 0xFF);
      acc >>= 8;
      filled -= 8;
    }
  };
  const std::size_t pixels = std::size_t(frameWidth) * std::size_t(frameHeight);
  for (std::size_t i = 0; i < pixels; ++i) {
    if (i % 2 == 0) put(4);
    put(0);
  }
  put(5);
  if (filled > 0) data += char(acc & 0xFF);
  gif += char(2);
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t piece = data.size() - at < 255 ? data.size() - at : 255;
    gif += char(piece);
    gif += data.substr(at, piece);
  }
  return gif + std::string{0, ';'};
}

}  // namespace crvtest
