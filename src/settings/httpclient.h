#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

// A blocking HTTP GET for the update client and the news window. Each
// request waits in a local event loop that takes no user input, so the
// window stays still while it runs; it ends after the time limit at the
// latest (connecting and transferring together). Redirects are not followed:
// only a complete answer with status 200 succeeds. While a request runs the
// cursor is busy and the observer is told what is fetched.
class HttpClient {
 public:
  static constexpr int kDefaultTimeLimitMs = 10000;

  // Told when a request starts (with its address) and when it has ended.
  struct Observer {
    std::function<void(const QString& url)> Started;
    std::function<void()> Finished;
  };

  struct Result {
    bool Ok = false;
    QByteArray Body;  // the whole body, only when Ok
    QString Error;    // why it failed, when not Ok
  };

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  void SetTimeLimit(int Milliseconds) { FTimeLimitMs = Milliseconds; }
  int TimeLimit() const { return FTimeLimitMs; }
  void SetObserver(Observer AObserver) { FObserver = std::move(AObserver); }

  // GET into memory, with the given request headers.
  Result Get(const QString& Url, const QList<std::pair<QByteArray, QByteArray>>& Headers = {});

  // GET into a temporary file beside Dst that replaces Dst only when the
  // whole body arrived with status 200. On failure the temporary file is
  // gone and an existing Dst is untouched.
  bool Download(const QString& Url, const QString& Dst, QString* Error = nullptr);

 private:
  // Runs one request; Sink gets the body in pieces once the status is known
  // to be 200 and returns false to give up (a write failed). Returns the
  // failure reason, empty on success.
  QString Run(const QString& Url, const QList<std::pair<QByteArray, QByteArray>>& Headers,
              const std::function<bool(const QByteArray&)>& Sink);

  std::unique_ptr<QNetworkAccessManager> FManager;
  int FTimeLimitMs = kDefaultTimeLimitMs;
  Observer FObserver;
};
