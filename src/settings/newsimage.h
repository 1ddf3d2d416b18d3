#pragma once

#include <QByteArray>
#include <QImage>

// An image of the news page as its file declares it: PNG, JPEG or GIF (the
// first frame), of at most TNewsLimits::kImagePixels, scaled to fit
// kImageSide. A null image for anything else, and for a file whose
// decoding would take more memory or time than its size allows: a GIF
// whose screen is larger than the pixels allowed, a JPEG of more than
// kJpegScans scans or kJpegSegments segments, a PNG whose data inflates to
// more than its pixels need, or any image that decodes to another size
// than it declared. A PNG's text and other metadata are not read.
QImage DecodeNewsImage(const QByteArray& Bytes);
