#include "settings/httpclient.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "settings/httpreply.h"

namespace {

// Busy cursor and observer for the life of one request.
class RequestNotice {
 public:
  RequestNotice(const HttpClient::Observer& observer, const QString& url) : observer_(observer) {
    cursor_ = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (cursor_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    if (observer_.Started) observer_.Started(url);
  }
  ~RequestNotice() {
    if (cursor_) QGuiApplication::restoreOverrideCursor();
    if (observer_.Finished) observer_.Finished();
  }
  RequestNotice(const RequestNotice&) = delete;
  RequestNotice& operator=(const RequestNotice&) = delete;

 private:
  const HttpClient::Observer& observer_;
  bool cursor_ = false;
};

bool Visible(const QByteArray& text) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

// The request line and header lines of a GET of Url; empty when the address
// or a header cannot go into a request as it is.
QByteArray RequestHead(const QUrl& url, const HttpClient::Headers& headers) {
  if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host().isEmpty()) return {};
  QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
  if (target.isEmpty()) target = "/";
  if (url.hasQuery()) target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
  const QByteArray host = url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1();
  if (!Visible(target) || !Visible(host)) return {};
  QByteArray head = "GET " + target + " HTTP/1.1\r\nHost: " + host +
                    "\r\nConnection: close\r\nAccept-Encoding: identity\r\n";
  for (const auto& [name, value] : headers) {
    if (!Visible(name) || name.contains(':') || value.contains('\r') || value.contains('\n') || value.contains('\0'))
      return {};
    head += name + ": " + value + "\r\n";
  }
  return head + "\r\n";
}

}  // namespace

QString SecondsText(int Milliseconds) {
  const int whole = Milliseconds / 1000;
  const int tenths = (Milliseconds % 1000) / 100;
  return tenths == 0 ? QString::number(whole) : QString::number(whole) + '.' + QString::number(tenths);
}

TTimeBudget::TTimeBudget(int LimitMs) : FLimitMs(LimitMs) { Start(); }

qint64 TTimeBudget::RemainingMs() const {
  const qint64 spent = FSpentMs + (FRunning ? FClock.elapsed() : 0);
  return FLimitMs > spent ? FLimitMs - spent : 0;
}

void TTimeBudget::Stop() {
  if (!FRunning) return;
  FSpentMs += FClock.elapsed();
  FRunning = false;
}

void TTimeBudget::Start() {
  if (FRunning) return;
  FClock.start();
  FRunning = true;
}

void TTimeBudget::SetRanOut(bool RequestWaiting) {
  if (FRanOut) return;
  FRanOut = true;
  FWaiting = RequestWaiting;
}

QString TTimeBudget::RanOutText() const {
  return (FWaiting ? QStringLiteral("no answer within %1 s") : QStringLiteral("not finished within %1 s"))
      .arg(SecondsText(FLimitMs));
}

QString HttpClient::Stream(const QString& Url, qint64 MaxBytes, const Sink& Body, const Headers& RequestHeaders) {
  FOutOfTime = false;
  FTooLarge = false;
  FInterrupted = false;
  const QUrl url(Url);
  const QByteArray head = RequestHead(url, RequestHeaders);
  if (head.isEmpty()) return QStringLiteral("not a valid address");

  // With nothing left of the budget the request does not start.
  if (FBudget && (FBudget->RanOut() || FBudget->Expired())) {
    FBudget->SetRanOut();
    FOutOfTime = true;
    return FBudget->RanOutText();
  }
  RequestNotice notice(FObserver, Url);
  // The request waits for what is left of the budget when that is less than
  // its own limit.
  int limitMs = FTimeLimitMs;
  bool budgetBinds = false;
  if (FBudget && FBudget->RemainingMs() < limitMs) {
    limitMs = int(FBudget->RemainingMs());
    budgetBinds = true;
  }

  QTcpSocket socket;
  // The socket stops reading from the connection while this much is
  // waiting, so memory stays flat however fast or large the body comes.
  socket.setReadBufferSize(kReadBufferBytes);
  THttpReply reply(MaxBytes);
  QEventLoop loop;
  QTimer limit;
  limit.setSingleShot(true);
  bool ended = false;
  bool timedOut = false;
  QString failure;
  // Ends the request at once, whatever is still under way.
  const auto end = [&](const QString& why) {
    if (ended) return;
    ended = true;
    failure = why;
    socket.abort();
    loop.quit();
  };
  const auto take = [&](const QByteArray& bytes) {
    QByteArray body;
    const THttpReply::TState state = reply.Feed(bytes, body);
    if (!body.isEmpty() && !Body(body)) {
      end(QStringLiteral("the body could not be written"));
    } else if (state == THttpReply::TState::Failed) {
      FTooLarge = reply.TooLarge();
      end(reply.Error());
    } else if (state == THttpReply::TState::Done) {
      end({});
    }
  };
  const auto drain = [&] {
    while (!ended && socket.bytesAvailable() > 0) take(socket.read(kReadBufferBytes));
  };
  // Every answer taken ends by its own framing, so a close before that end
  // leaves it broken.
  const auto closed = [&] {
    drain();
    if (ended) return;
    reply.Close();
    end(reply.Error());
  };
  QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] { socket.write(head); });
  QObject::connect(&socket, &QIODevice::readyRead, &loop, drain);
  QObject::connect(&socket, &QAbstractSocket::disconnected, &loop, closed);
  QObject::connect(&socket, &QAbstractSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError error) {
    if (error == QAbstractSocket::RemoteHostClosedError)
      closed();
    else
      end(socket.errorString());
  });
  QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
    timedOut = true;
    end(QStringLiteral("no complete answer within %1 s").arg(SecondsText(limitMs)));
  });
  limit.start(limitMs);
  socket.connectToHost(url.host(), quint16(url.port(80)));
  if (!ended) loop.exec(QEventLoop::ExcludeUserInputEvents);
  limit.stop();
  // Only the application's end makes the loop return before the request
  // has ended.
  if (!ended) {
    FInterrupted = true;
    end(QStringLiteral("interrupted: the program is ending"));
  }

  if (timedOut && FBudget && (budgetBinds || FBudget->Expired())) {
    FBudget->SetRanOut(true);
    FOutOfTime = true;
  }
  return failure;
}

HttpClient::Result HttpClient::Get(const QString& Url, qint64 MaxBytes, const Headers& RequestHeaders) {
  Result result;
  QByteArray body;
  result.Error = Stream(
      Url, MaxBytes,
      [&](const QByteArray& piece) {
        body += piece;
        return true;
      },
      RequestHeaders);
  result.Ok = result.Error.isEmpty();
  if (result.Ok) result.Body = std::move(body);
  return result;
}
