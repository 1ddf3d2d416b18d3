#include "support/httpserver.h"

#include <sys/socket.h>

#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <memory>

namespace crvtest {

namespace {

// Statuses not listed get the text "Status"; clients under test only look at the number.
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

QByteArray StatusLine(int status) {
  return "HTTP/1.1 " + QByteArray::number(status) + ' ' + Reason(status) + "\r\n";
}

// Length < 0: none announced, the body ends when the connection closes.
QByteArray Head(const TestHttpServer::Canned& answer, qint64 length) {
  QByteArray head = StatusLine(answer.status);
  if (length >= 0) head += "Content-Length: " + QByteArray::number(length) + "\r\n";
  if (!answer.location.isEmpty()) head += "Location: " + answer.location + "\r\n";
  head += answer.headers;
  head += "Connection: close\r\n\r\n";
  return head;
}

}  // namespace

TestHttpServer::TestHttpServer(std::filesystem::path root) : root_(std::move(root)) {
  QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { Accept(); });
  // Port 0 lets the system choose a free port; Host and Url read it back from the listening
  // server.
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

// A path that was never answered reports 0.
qint64 TestHttpServer::BodyBytesSent(const QString& path) const {
  const auto found = sent_.find(path);
  return found == sent_.end() ? 0 : found->second;
}

qint64 TestHttpServer::HeadBytesSent(const QString& path) const {
  const auto found = headSent_.find(path);
  return found == headSent_.end() ? 0 : found->second;
}

// The hook receives the total for the path so far, not the size of this write.
void TestHttpServer::Send(QTcpSocket* socket, const QString& path, const QByteArray& bytes) {
  socket->write(bytes);
  sent_[path] += bytes.size();
  if (onBodySent) onBodySent(path, sent_[path]);
}

void TestHttpServer::SendHead(QTcpSocket* socket, const QString& path, const QByteArray& bytes) {
  socket->write(bytes);
  headSent_[path] += bytes.size();
}

// Refills the socket each time bytes leave it: while fewer than four times the larger of the piece
// and 64 KiB wait to be written, another piece is queued. total is shared by every call of the
// lambda and stops the feed once kEndlessBytes is reached, which can be overshot by less than one
// piece.
void TestHttpServer::Feed(QTcpSocket* socket, const QString& path, QByteArray piece, bool head) {
  auto total = std::make_shared<qint64>(0);
  const auto more = [this, socket, path, piece, head, total] {
    while (socket->bytesToWrite() < 4 * qMax<qsizetype>(piece.size(), 64 * 1024) && *total < kEndlessBytes) {
      head ? SendHead(socket, path, piece) : Send(socket, path, piece);
      *total += piece.size();
    }
  };
  QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
  more();
}

// Each connection gets its own buffer, because one request can arrive over several reads.
void TestHttpServer::Accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
      *buffer += socket->readAll();
      // Nothing is parsed until the blank line that ends the head; a request body and any bytes
      // after the head are discarded.
      const qsizetype end = buffer->indexOf("\r\n\r\n");
      if (end < 0) return;
      // Lines are split on '\n' alone; trimming removes the '\r', and header names are lowercased
      // for lookup.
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

// The canned answer is looked up by the decoded path exactly; otherwise the file is sought below
// root_ without the leading '/', and a path containing ".." or a file that will not open gets 404.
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
  const QString& path = request.path;
  switch (answer.behaviour) {
    // The socket stays open and silent until the client gives up.
    case Behaviour::NeverAnswer:
      return;
    // The full length is announced but only half is sent: a 10-byte body gives Content-Length 10
    // and 5 bytes before closing.
    case Behaviour::CloseMidBody:
      SendHead(socket, path, Head(answer, answer.body.size()));
      Send(socket, path, answer.body.left(answer.body.size() / 2));
      socket->disconnectFromHost();
      return;
    case Behaviour::Answer:
      SendHead(socket, path, Head(answer, answer.body.size()));
      Send(socket, path, answer.body);
      socket->disconnectFromHost();
      return;
    // The body is sent as the whole response, head included, exactly as written.
    case Behaviour::Raw:
      Send(socket, path, answer.body);
      socket->disconnectFromHost();
      return;
    // Announces answer.declared bytes, sends the body and stays open, so the client waits for
    // bytes that never come.
    case Behaviour::DeclareMore:
      SendHead(socket, path, Head(answer, answer.declared));
      Send(socket, path, answer.body);
      return;
    case Behaviour::Endless:
      // The body as the first chunk, then more chunks whenever the
      // connection has taken most of what waits, up to the server's own
      // bound; then it stalls with the connection open.
      answer.headers += "Transfer-Encoding: chunked\r\n";
      SendHead(socket, path, Head(answer, -1));
      // An empty first chunk would be the last.
      if (!answer.body.isEmpty())
        Send(socket, path, QByteArray::number(answer.body.size(), 16) + "\r\n" + answer.body + "\r\n");
      // Each piece is one 0x400-byte chunk, 1031 bytes with its size line and CRLF.
      Feed(socket, path, "400\r\n" + QByteArray(0x400, 'x') + "\r\n", false);
      return;
    case Behaviour::Reset: {
      // No length is announced, so the reset arrives where the client still expects the body to go
      // on.
      SendHead(socket, path, Head(answer, -1));
      Send(socket, path, answer.body);
      // Once everything is with the system, the socket is closed with a
      // linger time of 0: the other side gets a reset instead of an end.
      const auto reset = [socket] {
        if (socket->bytesToWrite() > 0) return;
        const linger hard{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        socket->abort();
      };
      QObject::connect(socket, &QTcpSocket::bytesWritten, socket, reset);
      return;
    }
    // With pieceBytes above 0, the head goes on as endless "X-A" header lines of that many
    // letters; otherwise a single header whose value never ends is fed in 4096-byte pieces.
    case Behaviour::EndlessHead:
      SendHead(socket, path, StatusLine(answer.status) + (answer.pieceBytes > 0 ? "" : "X-A: "));
      Feed(socket, path,
           answer.pieceBytes > 0 ? "X-A: " + QByteArray(answer.pieceBytes, 'a') + "\r\n" : QByteArray(4096, 'a'),
           true);
      return;
    // Sends the announced body in pieces of at least one byte, one piece per intervalMs, and
    // closes after the last; the timer belongs to the socket and is deleted with it.
    case Behaviour::Trickle: {
      SendHead(socket, path, Head(answer, answer.body.size()));
      auto* timer = new QTimer(socket);
      auto left = std::make_shared<QByteArray>(answer.body);
      const int pieceBytes = std::max(1, answer.pieceBytes);
      QObject::connect(timer, &QTimer::timeout, socket, [this, socket, path, left, pieceBytes, timer] {
        Send(socket, path, left->left(pieceBytes));
        left->remove(0, std::min<qsizetype>(pieceBytes, left->size()));
        if (!left->isEmpty()) return;
        timer->stop();
        socket->disconnectFromHost();
      });
      timer->start(answer.intervalMs);
      return;
    }
  }
}

}  // namespace crvtest
