#include "settings/httpclient.h"

#include <QEventLoop>
#include <QCursor>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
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

QString Seconds(int milliseconds) {
  const int whole = milliseconds / 1000;
  const int tenths = (milliseconds % 1000) / 100;
  return tenths == 0 ? QString::number(whole) : QString::number(whole) + '.' + QString::number(tenths);
}

}  // namespace

HttpClient::HttpClient() : FManager(std::make_unique<QNetworkAccessManager>()) {}

HttpClient::~HttpClient() = default;

QString HttpClient::Run(const QString& Url, const QList<std::pair<QByteArray, QByteArray>>& Headers,
                        const std::function<bool(const QByteArray&)>& Sink) {
  const QUrl url(Url);
  if (!url.isValid() || url.isRelative()) return QStringLiteral("not a valid address");

  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  for (const auto& [name, value] : Headers) request.setRawHeader(name, value);

  RequestNotice notice(FObserver, Url);
  std::unique_ptr<QNetworkReply> reply(FManager->get(request));

  QEventLoop loop;
  bool timedOut = false;
  bool refused = false;  // status other than 200, or the sink gave up
  int status = 0;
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
  QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
    status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200 && !refused) refuse();
  });
  QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
    if (refused) {
      reply->skip(reply->bytesAvailable());
      return;
    }
    status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200 || !Sink(reply->readAll())) refuse();
  });
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  limit.start(FTimeLimitMs);
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  limit.stop();

  status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (timedOut) return QStringLiteral("no complete answer within %1 s").arg(Seconds(FTimeLimitMs));
  if (status != 0 && status != 200) return QStringLiteral("HTTP status %1").arg(status);
  if (refused) return QStringLiteral("the body could not be written");
  if (reply->error() != QNetworkReply::NoError) return reply->errorString();
  if (status != 200) return QStringLiteral("no HTTP answer");
  // Whatever is left after the last readyRead.
  if (reply->bytesAvailable() > 0 && !Sink(reply->readAll())) return QStringLiteral("the body could not be written");
  return {};
}

HttpClient::Result HttpClient::Get(const QString& Url, const QList<std::pair<QByteArray, QByteArray>>& Headers) {
  Result result;
  QByteArray body;
  result.Error = Run(Url, Headers, [&](const QByteArray& piece) {
    body += piece;
    return true;
  });
  result.Ok = result.Error.isEmpty();
  if (result.Ok) result.Body = std::move(body);
  return result;
}

bool HttpClient::Download(const QString& Url, const QString& Dst, QString* Error) {
  // QSaveFile writes beside Dst and renames only on commit; a file that is
  // not committed is removed when it goes.
  QSaveFile file(Dst);
  file.setDirectWriteFallback(false);
  QString error;
  if (!file.open(QIODevice::WriteOnly)) {
    error = QStringLiteral("cannot write %1: %2").arg(Dst, file.errorString());
  } else {
    error = Run(Url, {}, [&](const QByteArray& piece) { return file.write(piece) == piece.size(); });
    if (error.isEmpty() && !file.commit()) error = QStringLiteral("cannot write %1: %2").arg(Dst, file.errorString());
    if (!error.isEmpty()) file.cancelWriting();
  }
  if (Error) *Error = error;
  return error.isEmpty();
}
