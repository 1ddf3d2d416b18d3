#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

class QTcpSocket;

namespace crvtest {

// A small HTTP/1.1 server on 127.0.0.1 for the update client's tests. It
// serves the files under a folder (the request path is the file's path
// below it), answers 404 for what is missing, and can be told to answer a
// path with a canned status, a redirect, a body cut off midway, nothing at
// all, a body without end, a body that trickles, a length it never sends,
// header lines without end, or raw bytes of its own; a canned answer may
// carry header lines of its own (say, a compression). It records every
// request it receives and what it sent.
class TestHttpServer {
 public:
  struct Request {
    QByteArray method;
    QString path;  // percent-decoded
    QMap<QByteArray, QByteArray> headers;  // names in lower case
  };

  enum class Behaviour {
    Answer,        // status and body as given
    CloseMidBody,  // announces the whole body, sends half, closes
    NeverAnswer,   // reads the request and stays silent
    Endless,       // no length; the body, then "x" as fast as it is taken
    Trickle,       // announces the whole body, sends it a piece at a time
    DeclareMore,   // announces a length, sends the body, stays silent
    EndlessHead,   // a status line, then header lines without end
    Raw,           // the body is the whole answer, sent as it is
  };

  // What an endless body, or endless header lines, send at most before they
  // stall (the server's own bound; a client that stops at its cap closes
  // long before).
  static constexpr qint64 kEndlessBytes = qint64(64) << 20;

  struct Canned {
    int status = 200;
    QByteArray body;
    Behaviour behaviour = Behaviour::Answer;
    QByteArray location;   // sent as "Location" when not empty
    qint64 declared = -1;  // DeclareMore: the length announced
    int pieceBytes = 0;    // Trickle: bytes per piece; EndlessHead: the
                           // letters of a line (0: one line without end)
    int intervalMs = 0;    // Trickle: time between pieces
    QByteArray headers;    // more header lines, each ending in CR LF
  };
  static Canned Status(int status, QByteArray body) { return {status, std::move(body), Behaviour::Answer, {}}; }
  static Canned Redirect(int status, QByteArray location) {
    return {status, "moved", Behaviour::Answer, std::move(location)};
  }
  static Canned CutOff(QByteArray body) { return {200, std::move(body), Behaviour::CloseMidBody, {}}; }
  static Canned Silent() { return {200, {}, Behaviour::NeverAnswer, {}}; }
  static Canned Endless(QByteArray start) { return {200, std::move(start), Behaviour::Endless, {}}; }
  static Canned Trickle(QByteArray body, int pieceBytes, int intervalMs) {
    return {200, std::move(body), Behaviour::Trickle, {}, -1, pieceBytes, intervalMs};
  }
  static Canned Declare(qint64 length, QByteArray start) {
    return {200, std::move(start), Behaviour::DeclareMore, {}, length};
  }
  static Canned EndlessHead(int lineLetters) { return {200, {}, Behaviour::EndlessHead, {}, -1, lineLetters}; }
  static Canned Raw(QByteArray answer) { return {200, std::move(answer), Behaviour::Raw, {}}; }
  // Status 200 with the body and more header lines.
  static Canned WithHeaders(QByteArray body, QByteArray headers) {
    Canned answer = Status(200, std::move(body));
    answer.headers = std::move(headers);
    return answer;
  }

  explicit TestHttpServer(std::filesystem::path root);
  ~TestHttpServer();

  // "127.0.0.1:<port>", for CRV_UPDATE_HOST.
  QString Host() const;
  // "http://127.0.0.1:<port>" + path.
  QString Url(const QString& path) const;

  // Answers this path (e.g. "/apps/crv/version.json") as given.
  void Set(const QString& path, Canned answer) { canned_[path] = std::move(answer); }
  // Back to serving the file of that path.
  void Unset(const QString& path) { canned_.erase(path); }

  const std::vector<Request>& Requests() const { return requests_; }
  QStringList Paths() const;
  void ClearRequests() { requests_.clear(); }
  // The body bytes handed to the connections for a path, in all.
  qint64 BodyBytesSent(const QString& path) const;
  // The bytes of status and header lines handed to them.
  qint64 HeadBytesSent(const QString& path) const;

  // Runs while a request is being answered, before anything is sent back.
  std::function<void(const Request&)> onRequest;

 private:
  void Accept();
  void Answer(QTcpSocket* socket, const Request& request);
  void Send(QTcpSocket* socket, const QString& path, const QByteArray& bytes);
  void SendHead(QTcpSocket* socket, const QString& path, const QByteArray& bytes);
  // More of an endless answer whenever the connection has taken most of
  // what waits, up to kEndlessBytes.
  void Feed(QTcpSocket* socket, const QString& path, QByteArray piece, bool head);

  std::filesystem::path root_;
  QTcpServer server_;
  std::map<QString, Canned> canned_;
  std::vector<Request> requests_;
  std::map<QString, qint64> sent_;
  std::map<QString, qint64> headSent_;
};

}  // namespace crvtest
