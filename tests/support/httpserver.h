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
// header lines without end, a body without a length ended by a reset of the
// connection, or raw bytes of its own; a canned answer may carry header
// lines of its own (say, a compression). It records every request it
// receives and what it sent.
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
    Endless,       // chunked; the body, then chunks of "x" as fast as they are taken
    Trickle,       // announces the whole body, sends it a piece at a time
    DeclareMore,   // announces a length, sends the body, stays silent
    EndlessHead,   // a status line, then header lines without end
    Raw,           // the body is the whole answer, sent as it is
    Reset,         // no length; the body, then the connection reset (no close)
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
  static Canned Make(Behaviour behaviour, QByteArray body = {}, int status = 200) {
    Canned answer;
    answer.status = status;
    answer.body = std::move(body);
    answer.behaviour = behaviour;
    return answer;
  }
  static Canned Status(int status, QByteArray body) { return Make(Behaviour::Answer, std::move(body), status); }
  static Canned Redirect(int status, QByteArray location) {
    Canned answer = Make(Behaviour::Answer, "moved", status);
    answer.location = std::move(location);
    return answer;
  }
  static Canned CutOff(QByteArray body) { return Make(Behaviour::CloseMidBody, std::move(body)); }
  static Canned Silent() { return Make(Behaviour::NeverAnswer); }
  static Canned Endless(QByteArray start) { return Make(Behaviour::Endless, std::move(start)); }
  static Canned Trickle(QByteArray body, int pieceBytes, int intervalMs) {
    Canned answer = Make(Behaviour::Trickle, std::move(body));
    answer.pieceBytes = pieceBytes;
    answer.intervalMs = intervalMs;
    return answer;
  }
  static Canned Declare(qint64 length, QByteArray start) {
    Canned answer = Make(Behaviour::DeclareMore, std::move(start));
    answer.declared = length;
    return answer;
  }
  static Canned EndlessHead(int lineLetters) {
    Canned answer = Make(Behaviour::EndlessHead);
    answer.pieceBytes = lineLetters;
    return answer;
  }
  static Canned Raw(QByteArray answer) { return Make(Behaviour::Raw, std::move(answer)); }
  static Canned Reset(QByteArray body) { return Make(Behaviour::Reset, std::move(body)); }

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
  // Runs each time body bytes are handed to a connection, with the path and
  // the body bytes handed out for it so far.
  std::function<void(const QString& path, qint64 sent)> onBodySent;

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
