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
// path with a canned status, a redirect, a body cut off midway, or nothing
// at all. It records every request it receives.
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
  };

  struct Canned {
    int status = 200;
    QByteArray body;
    Behaviour behaviour = Behaviour::Answer;
    QByteArray location;  // sent as "Location" when not empty
  };
  static Canned Status(int status, QByteArray body) { return {status, std::move(body), Behaviour::Answer, {}}; }
  static Canned Redirect(int status, QByteArray location) {
    return {status, "moved", Behaviour::Answer, std::move(location)};
  }
  static Canned CutOff(QByteArray body) { return {200, std::move(body), Behaviour::CloseMidBody, {}}; }
  static Canned Silent() { return {200, {}, Behaviour::NeverAnswer, {}}; }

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

  // Runs while a request is being answered, before anything is sent back.
  std::function<void(const Request&)> onRequest;

 private:
  void Accept();
  void Answer(QTcpSocket* socket, const Request& request);

  std::filesystem::path root_;
  QTcpServer server_;
  std::map<QString, Canned> canned_;
  std::vector<Request> requests_;
};

}  // namespace crvtest
