#include "settings/httpclient.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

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

}  // namespace

QString SecondsText(int Milliseconds) {
  const int whole = Milliseconds / 1000;
  const int tenths = (Milliseconds % 1000) / 100;
  return tenths == 0 ? QString::number(whole) : QString::number(whole) + '.' + QString::number(tenths);
}

QString TTimeBudget::RanOutText() const {
  return QStringLiteral("no answer within %1 s").arg(SecondsText(FLimitMs));
}

HttpClient::HttpClient() : FManager(std::make_unique<QNetworkAccessManager>()) {}

HttpClient::~HttpClient() = default;

QString HttpClient::Stream(const QString& Url, qint64 MaxBytes, const Sink& Body, const Headers& RequestHeaders) {
  FOutOfTime = false;
  const QUrl url(Url);
  if (!url.isValid() || url.isRelative()) return QStringLiteral("not a valid address");

  // The request waits for what is left of the budget when that is less than
  // its own limit; with nothing left it does not start.
  int limitMs = FTimeLimitMs;
  bool budgetBinds = false;
  if (FBudget) {
    if (FBudget->RanOut() || FBudget->RemainingMs() <= 0) {
      FBudget->SetRanOut();
      FOutOfTime = true;
      return FBudget->RanOutText();
    }
    if (FBudget->RemainingMs() < limitMs) {
      limitMs = int(FBudget->RemainingMs());
      budgetBinds = true;
    }
  }

  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  for (const auto& [name, value] : RequestHeaders) request.setRawHeader(name, value);

  RequestNotice notice(FObserver, Url);
  QElapsedTimer clock;
  clock.start();
  std::unique_ptr<QNetworkReply> reply(FManager->get(request));
  // The network layer stops reading from the connection while this much is
  // waiting, so memory stays flat however fast or large the body comes.
  reply->setReadBufferSize(kReadBufferBytes);

  QEventLoop loop;
  bool timedOut = false;
  bool refused = false;   // status other than 200, too large, or the sink gave up
  bool tooLarge = false;  // declared or delivered more than MaxBytes
  int status = 0;
  qint64 received = 0;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
    timedOut = true;
    reply->abort();
  });
  // Statuses of 400 and up end in an error of the reply anyway; aborting
  // those as well would report the error twice.
  const auto refuse = [&] {
    refused = true;
    if (status < 400) reply->abort();
  };
  const auto take = [&](const QByteArray& piece) {
    received += piece.size();
    if (received > MaxBytes) {
      tooLarge = true;
      refuse();
    } else if (!Body(piece)) {
      refuse();
    }
  };
  QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
    status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (refused) return;
    bool declared = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&declared);
    if (status != 200) {
      refuse();
    } else if (declared && length > MaxBytes) {
      tooLarge = true;
      refuse();
    }
  });
  QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
    if (refused) {
      // A refused body is dropped as it comes, and no more than a whole one.
      received += reply->skip(reply->bytesAvailable());
      if (received > MaxBytes) reply->abort();
      return;
    }
    status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
      refuse();
    else
      take(reply->readAll());
  });
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  limit.start(limitMs);
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  limit.stop();
  if (FBudget) FBudget->Spend(clock.elapsed());

  status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (timedOut) {
    if (budgetBinds) {
      FBudget->SetRanOut();
      FOutOfTime = true;
    }
    return QStringLiteral("no complete answer within %1 s").arg(SecondsText(limitMs));
  }
  if (status != 0 && status != 200) return QStringLiteral("HTTP status %1").arg(status);
  // Whatever is left after the last readyRead, of a whole answer.
  if (!refused && reply->error() == QNetworkReply::NoError && status == 200 && reply->bytesAvailable() > 0)
    take(reply->readAll());
  if (tooLarge) return QStringLiteral("reply larger than %1 bytes").arg(MaxBytes);
  if (refused) return QStringLiteral("the body could not be written");
  if (reply->error() != QNetworkReply::NoError) return reply->errorString();
  if (status != 200) return QStringLiteral("no HTTP answer");
  return {};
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
