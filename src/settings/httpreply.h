#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

// Reads the answer to one HTTP/1.1 GET from the bytes of its connection as
// they come, within bounds: the status lines and headers of the answer
// (interim 1xx answers and the trailers of a chunked body included) are
// capped in bytes and in lines, and the body in bytes. Only status 200
// succeeds, decided as soon as its status line is read; a compressed body
// is refused, since the caller asks for none. The body is read by its
// Content-Length or in chunks. A body with neither would end only where the
// connection ends, and a reset ends it just like an orderly close: such a
// reply is refused as soon as its headers are read, since it is never known
// to be whole.
class THttpReply {
 public:
  // Status lines, header lines and trailer lines together.
  static constexpr qsizetype kHeadBytes = 64 * 1024;
  static constexpr int kHeadLines = 128;
  // A chunk's size line, with any extensions after the size.
  static constexpr qsizetype kChunkLineBytes = 1024;

  enum class TState { Reading, Done, Failed };

  // MaxBody: the most body bytes the caller takes.
  explicit THttpReply(qint64 MaxBody);

  // Takes the next bytes of the connection and appends the body bytes among
  // them to Body. Bytes after the end of the answer are ignored.
  TState Feed(QByteArrayView Bytes, QByteArray& Body);
  // The connection was closed by the other side: an answer not yet whole
  // fails.
  TState Close();

  TState State() const { return FState; }
  // The status of the final answer; 0 until its status line was read.
  int Status() const { return FStatus; }
  // Why it failed.
  const QString& Error() const { return FError; }
  // It failed because the body declared or delivered more than MaxBody.
  bool TooLarge() const { return FTooLarge; }

 private:
  enum class TPart { StatusLine, HeaderLine, Body, ChunkSize, ChunkData, ChunkEnd, Trailer };

  TState Fail(const QString& Why, bool TooLarge = false);
  // Collects a line ending in LF from Bytes at Pos, within Limit bytes;
  // true when it is whole (in FLine, without its line end).
  bool TakeLine(QByteArrayView Bytes, qsizetype& Pos, qsizetype Limit, bool& Over);
  void HeadLine();
  void StatusLine();
  void HeaderLine();
  void EndOfHead();
  void ChunkSizeLine();
  // Body bytes from Bytes at Pos, at most Count.
  qsizetype TakeBody(QByteArrayView Bytes, qsizetype Pos, qint64 Count, QByteArray& Body);

  qint64 FMaxBody;
  TState FState = TState::Reading;
  TPart FPart = TPart::StatusLine;
  QString FError;
  bool FTooLarge = false;
  int FStatus = 0;
  bool FInterim = false;    // the headers being read belong to a 1xx answer
  qsizetype FHeadBytes = 0; // of all head and trailer lines so far
  int FHeadLines = 0;
  QByteArray FLine;         // the line being collected
  bool FAnything = false;   // any byte came
  // The fields that decide how the body is read, as they came.
  QByteArray FLastField;    // the name of the last field, for a folded line
  QByteArray FContentLength, FTransferEncoding, FContentEncoding;
  bool FHasLength = false;
  qint64 FLength = -1;      // the declared length; -1: none yet
  qint64 FBodyBytes = 0;    // body bytes read so far
  qint64 FChunkLeft = 0;    // of the current chunk
};
