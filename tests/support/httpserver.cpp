#include "support/httpserver.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>
#include <memory>

namespace crvtest {

namespace {

QByteArray Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

QByteArray Head(int status, qsizetype length, const QByteArray& location) {
  QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + Reason(status) + "\r\n";
  head += "Content-Length: " + QByteArray::number(length) + "\r\n";
  if (!location.isEmpty()) head += "Location: " + location + "\r\n";
  head += "Connection: close\r\n\r\n";
  return head;
}

}  // namespace

TestHttpServer::TestHttpServer(std::filesystem::path root) : root_(std::move(root)) {
  QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { Accept(); });
  server_.listen(QHostAddress::LocalHost, 0);
}

TestHttpServer::~TestHttpServer() { server_.close(); }

QString TestHttpServer::Host() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }

QString TestHttpServer::Url(const QString& path) const { return QStringLiteral("http://") + Host() + path; }

QStringList TestHttpServer::Paths() const {
  QStringList paths;
  for (const Request& r : requests_) paths << r.path;
  return paths;
}

void TestHttpServer::Accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
      *buffer += socket->readAll();
      const qsizetype end = buffer->indexOf("\r\n\r\n");
      if (end < 0) return;
      const QList<QByteArray> lines = buffer->left(end).split('\n');
      buffer->clear();
      Request request;
      const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
      request.method = first.value(0);
      request.path = QUrl::fromPercentEncoding(first.value(1));
      for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0) request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
      }
      requests_.push_back(request);
      if (onRequest) onRequest(request);
      Answer(socket, request);
    });
  }
}

void TestHttpServer::Answer(QTcpSocket* socket, const Request& request) {
  Canned answer;
  if (const auto found = canned_.find(request.path); found != canned_.end()) {
    answer = found->second;
  } else {
    QFile file(QString::fromStdString((root_ / request.path.mid(1).toStdString()).string()));
    if (request.path.contains(QStringLiteral("..")) || !file.open(QIODevice::ReadOnly)) {
      answer.status = 404;
      answer.body = "not here";
    } else {
      answer.body = file.readAll();
    }
  }
  switch (answer.behaviour) {
    case Behaviour::NeverAnswer:
      return;
    case Behaviour::CloseMidBody:
      socket->write(Head(answer.status, answer.body.size(), answer.location));
      socket->write(answer.body.left(answer.body.size() / 2));
      socket->disconnectFromHost();
      return;
    case Behaviour::Answer:
      socket->write(Head(answer.status, answer.body.size(), answer.location));
      socket->write(answer.body);
      socket->disconnectFromHost();
      return;
  }
}

}  // namespace crvtest
