/*
 * Parses an HTTP/1.x reply as its bytes arrive. Feed steps a state machine over FPart through the
 * status line, the header lines, then either a body of declared length or chunks followed by
 * trailer lines, appends body bytes to the caller's buffer and returns Reading, Done or Failed. A
 * line may arrive over several calls and is gathered in FLine by TakeLine, which bounds its size.
 * HeadLine passes each complete line on, and EndOfHead chooses the body's framing from the kept
 * Content-Length, Transfer-Encoding and Content-Encoding values. TakeBody holds the body to
 * FMaxBody, Fail keeps only the first failure, and Close turns a reply that is still unfinished
 * into a failure.
 */
#include "settings/httpreply.h"

#include <QList>
#include <algorithm>
#include <cstring>

namespace {

// Leaves room below qint64's maximum for the value * 10 + digit step in EndOfHead.
constexpr qint64 kHugeLength = qint64(1) << 60;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// -1 marks a byte that is no hex digit; ChunkSizeLine checks every byte with it before converting.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The items of a field's comma-separated list, trimmed and in lower case,
// without empty ones.
QList<QByteArray> Items(const QByteArray& Value) {
  // Used for the encoding fields, whose repeats HeaderLine joins with commas: "Chunked, , gzip"
  // gives "chunked","gzip".
  QList<QByteArray> items;
  for (const QByteArray& item : Value.split(',')) {
    const QByteArray trimmed = item.trimmed().toLower();
    if (!trimmed.isEmpty()) items.append(trimmed);
  }
  return items;
}

QString Printable(const QByteArray& Value) {
  // Server text goes into messages only as its first 64 bytes, with control and non-ASCII bytes
  // replaced by '?'.
  QString text = QString::fromLatin1(Value.left(64));
  for (QChar& c : text)
    if (c.unicode() < 0x20 || c.unicode() >= 0x7f) c = '?';
  return Value.size() > 64 ? text + QStringLiteral("...") : text;
}

}  // namespace

// A negative cap is taken as 0, so only an empty body passes.
THttpReply::THttpReply(qint64 MaxBody) : FMaxBody(std::max<qint64>(0, MaxBody)) {}

// A reply already Done or Failed keeps its state and message; the current state is returned either
// way.
THttpReply::TState THttpReply::Fail(const QString& Why, bool TooLarge) {
  if (FState == TState::Reading) {
    FState = TState::Failed;
    FError = Why;
    FTooLarge = TooLarge;
  }
  return FState;
}

// Appends up to and including the next '\n' to FLine, or all the rest when there is none, and
// advances Pos; true only when FLine holds a whole line, its '\n' and one '\r' removed. Limit
// bounds FLine with what earlier calls appended; a piece that would pass it is not taken and Over
// is set.
bool THttpReply::TakeLine(QByteArrayView Bytes, qsizetype& Pos, qsizetype Limit, bool& Over) {
  const char* data = Bytes.data() + Pos;
  const qsizetype left = Bytes.size() - Pos;
  const void* found = std::memchr(data, '\n', size_t(left));
  const qsizetype take = found ? static_cast<const char*>(found) - data + 1 : left;
  if (FLine.size() + take > Limit) {
    Over = true;
    return false;
  }
  FLine.append(data, take);
  Pos += take;
  // A partial line stays in FLine for the next Feed.
  if (!found) return false;
  FLine.chop(1);
  if (FLine.endsWith('\r')) FLine.chop(1);
  return true;
}

// Takes at most Count bytes; over the cap they are counted as consumed but not appended, and the
// reply fails, so Feed stops.
qsizetype THttpReply::TakeBody(QByteArrayView Bytes, qsizetype Pos, qint64 Count, QByteArray& Body) {
  const qsizetype take = qsizetype(std::min<qint64>(Count, Bytes.size() - Pos));
  if (FBodyBytes + take > FMaxBody) {
    Fail(QStringLiteral("reply larger than %1 bytes").arg(FMaxBody), true);
    return take;
  }
  Body.append(Bytes.data() + Pos, take);
  FBodyBytes += take;
  return take;
}

THttpReply::TState THttpReply::Feed(QByteArrayView Bytes, QByteArray& Body) {
  // Tells Close whether any byte came at all.
  if (!Bytes.isEmpty()) FAnything = true;
  qsizetype pos = 0;
  // Each pass either advances pos or changes state; a part that needs more bytes consumes all that
  // is left, so the loop ends.
  while (FState == TState::Reading && pos < Bytes.size()) {
    bool over = false;
    switch (FPart) {
      case TPart::StatusLine:
      case TPart::HeaderLine:
      case TPart::Trailer: {
        const qsizetype start = FLine.size();
        const qsizetype before = pos;
        if (!TakeLine(Bytes, pos, kHeadBytes - FHeadBytes, over)) {
          if (over) return Fail(QStringLiteral("reply headers larger than %1 bytes").arg(kHeadBytes));
          break;
        }
        // The whole line is counted: start bytes held from earlier calls plus those taken now, so
        // 10 held and 6 more with the line end add 16.
        FHeadBytes += start + (pos - before);
        // Status, interim, header and trailer lines all count toward the same limit.
        if (++FHeadLines > kHeadLines) return Fail(QStringLiteral("more than %1 header lines").arg(kHeadLines));
        HeadLine();
        FLine.clear();
        break;
      }
      case TPart::Body:
        // Bytes past the declared length are left unread, since the loop stops once the state is
        // Done.
        pos += TakeBody(Bytes, pos, FLength - FBodyBytes, Body);
        if (FState == TState::Reading && FBodyBytes == FLength) FState = TState::Done;
        break;
      case TPart::ChunkSize:
        // Chunk size lines have a limit of their own and do not draw on the head's byte budget.
        if (!TakeLine(Bytes, pos, kChunkLineBytes, over)) {
          if (over) return Fail(QStringLiteral("chunk size line longer than %1 bytes").arg(kChunkLineBytes));
          break;
        }
        ChunkSizeLine();
        FLine.clear();
        break;
      case TPart::ChunkData: {
        const qsizetype taken = TakeBody(Bytes, pos, FChunkLeft, Body);
        pos += taken;
        FChunkLeft -= taken;
        if (FChunkLeft == 0) FPart = TPart::ChunkEnd;
        break;
      }
      case TPart::ChunkEnd:
        // Only a line end follows a chunk's data.
        if (!TakeLine(Bytes, pos, 2, over)) {
          if (over) return Fail(QStringLiteral("chunk not followed by a line end"));
          break;
        }
        // With at most two bytes, "\r\n" and "\n" leave FLine empty, while "x\n" leaves "x" and
        // fails here.
        if (!FLine.isEmpty()) return Fail(QStringLiteral("chunk not followed by a line end"));
        FPart = TPart::ChunkSize;
        break;
    }
  }
  return FState;
}

void THttpReply::HeadLine() {
  switch (FPart) {
    case TPart::StatusLine:
      StatusLine();
      break;
    case TPart::HeaderLine:
      HeaderLine();
      break;
    case TPart::Trailer:
      // Trailer fields are not used; the empty line ends the answer.
      if (FLine.isEmpty()) FState = TState::Done;
      break;
    default:
      break;
  }
}

void THttpReply::StatusLine() {
  // "HTTP/1.1 200 OK": the version, a space, three digits, then a space and
  // the reason, or nothing.
  const QByteArray& line = FLine;
  // "HTTP/1.1 404" passes with exactly 12 bytes; "HTTP/1.1 200OK" fails because byte 12 is no
  // space.
  const bool valid = line.size() >= 12 && line.startsWith("HTTP/1.") && IsDigit(line[7]) && line[8] == ' ' &&
                     IsDigit(line[9]) && IsDigit(line[10]) && IsDigit(line[11]) &&
                     (line.size() == 12 || line[12] == ' ');
  if (!valid) {
    Fail(QStringLiteral("not an HTTP answer"));
    return;
  }
  // "HTTP/1.1 204 No Content" gives 2*100 + 0*10 + 4 = 204; 000 to 099 are rejected next.
  const int status = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
  if (status < 100) {
    Fail(QStringLiteral("not an HTTP answer"));
    return;
  }
  FPart = TPart::HeaderLine;
  FLastField.clear();
  // An interim answer is followed by another; the switch to another
  // protocol was not asked for.
  FInterim = status < 200 && status != 101;
  if (FInterim) return;
  FStatus = status;
  // Any final status other than 200 fails at once, before its headers or body are read.
  if (status != 200) Fail(QStringLiteral("HTTP status %1").arg(status));
}

void THttpReply::HeaderLine() {
  // The empty line ends a head: a final one goes to EndOfHead, an interim one leads back to a
  // status line.
  if (FLine.isEmpty()) {
    if (!FInterim) {
      EndOfHead();
      return;
    }
    FInterim = false;
    FPart = TPart::StatusLine;
    return;
  }
  QByteArray* field = nullptr;
  // Only three fields are kept, and none from an interim head; every other field is only checked
  // for its form.
  const auto fieldOf = [this](const QByteArray& name) -> QByteArray* {
    if (FInterim) return nullptr;
    if (name == "content-length") return &FContentLength;
    if (name == "transfer-encoding") return &FTransferEncoding;
    if (name == "content-encoding") return &FContentEncoding;
    return nullptr;
  };
  QByteArray value;
  if (FLine[0] == ' ' || FLine[0] == '\t') {
    // A folded line continues the field before it.
    if (FLastField.isEmpty()) {
      Fail(QStringLiteral("malformed header line"));
      return;
    }
    field = fieldOf(FLastField);
    value = FLine.trimmed();
    // A continuation is joined with a space; FLastField stays, so further folded lines continue
    // the same field.
    if (field && !value.isEmpty()) field->append(' ').append(value);
    return;
  }
  const qsizetype colon = FLine.indexOf(':');
  const QByteArray name = FLine.left(colon).toLower();
  // A missing colon gives -1 and a line that starts with one gives 0, so both fail as malformed.
  if (colon <= 0 || name.contains(' ') || name.contains('\t')) {
    Fail(QStringLiteral("malformed header line"));
    return;
  }
  FLastField = name;
  field = fieldOf(name);
  if (!field) return;
  // Marked present even when empty, so an empty Content-Length fails as invalid, not as missing.
  if (field == &FContentLength) FHasLength = true;
  // Repeated fields are joined with commas, as if one field had listed the values.
  if (!field->isEmpty()) field->append(',');
  field->append(FLine.mid(colon + 1).trimmed());
}

void THttpReply::EndOfHead() {
  // The request asks for the body as it is; a compressed one could unpack
  // to any size.
  for (const QByteArray& coding : Items(FContentEncoding)) {
    // No Content-Encoding, or only identity, is accepted.
    if (coding != "identity") {
      Fail(QStringLiteral("compressed reply refused (Content-Encoding: %1)").arg(Printable(FContentEncoding)));
      return;
    }
  }
  const QList<QByteArray> transfer = Items(FTransferEncoding);
  if (!transfer.isEmpty()) {
    // Exactly one item "chunked" is accepted; "gzip, chunked" and "chunked, chunked" are refused.
    if (transfer != QList<QByteArray>{"chunked"}) {
      Fail(QStringLiteral("reply in transfer coding %1 refused").arg(Printable(FTransferEncoding)));
      return;
    }
    // A chunked body's own framing wins over any declared length.
    FPart = TPart::ChunkSize;
    return;
  }
  if (FHasLength) {
    qint64 length = -1;
    // Every listed length must agree: "5, 5" gives 5, "5, 6" conflicts.
    for (const QByteArray& item : FContentLength.split(',')) {
      const QByteArray digits = item.trimmed();
      if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), IsDigit)) {
        Fail(QStringLiteral("invalid Content-Length"));
        return;
      }
      // Past 2^60 every length is over any cap: it stays there, and never
      // wraps round to a small one.
      qint64 value = 0;
      for (const char c : digits) value = value >= kHugeLength / 10 ? kHugeLength : value * 10 + (c - '0');
      if (length >= 0 && value != length) {
        Fail(QStringLiteral("conflicting Content-Length"));
        return;
      }
      length = value;
    }
    if (length > FMaxBody) {
      Fail(QStringLiteral("reply larger than %1 bytes").arg(FMaxBody), true);
      return;
    }
    FLength = length;
    FPart = TPart::Body;
    // A zero length ends the reply with its head, without waiting for a further byte.
    if (length == 0) FState = TState::Done;
    return;
  }
  Fail(QStringLiteral("reply without a length refused: its end cannot be told from a broken connection"));
}

void THttpReply::ChunkSizeLine() {
  // Chunk extensions after ';' are dropped: "1A;x=y" gives 1A, that is 26 bytes.
  QByteArray size = FLine;
  const qsizetype extensions = size.indexOf(';');
  if (extensions >= 0) size.truncate(extensions);
  size = size.trimmed();
  if (size.isEmpty() || !std::all_of(size.begin(), size.end(), [](char c) { return HexValue(c) >= 0; })) {
    Fail(QStringLiteral("invalid chunk size"));
    return;
  }
  // Leading zeros are skipped, keeping one for "0"; more than 15 significant hex digits is at
  // least 2^60 and is refused before converting.
  qsizetype first = 0;
  while (first + 1 < size.size() && size[first] == '0') ++first;
  // Fifteen hex digits pass every cap a caller sets.
  if (size.size() - first > 15) {
    Fail(QStringLiteral("reply larger than %1 bytes").arg(FMaxBody), true);
    return;
  }
  qint64 value = 0;
  for (qsizetype i = first; i < size.size(); ++i) value = value * 16 + HexValue(size[i]);
  // Compared as a difference, so the chunks' total stays within FMaxBody without overflow.
  if (value > FMaxBody - FBodyBytes) {
    Fail(QStringLiteral("reply larger than %1 bytes").arg(FMaxBody), true);
    return;
  }
  // The size-zero chunk ends the data; trailer lines then follow up to the empty line.
  if (value == 0) {
    FPart = TPart::Trailer;
    return;
  }
  FChunkLeft = value;
  FPart = TPart::ChunkData;
}

THttpReply::TState THttpReply::Close() {
  // Whatever was under way, the answer is not whole.
  if (FState != TState::Reading) return FState;
  // Any byte received picks the first message, none at all the second.
  return Fail(FAnything ? QStringLiteral("connection closed before the whole answer")
                        : QStringLiteral("connection closed without an answer"));
}
