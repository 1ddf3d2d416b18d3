#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

// "2", "0.3": a time in milliseconds as whole seconds and tenths.
QString SecondsText(int Milliseconds);

// The time one command may spend waiting for answers, shared by all of its
// requests: each request may wait only for what is left, and once it is
// used up no further request starts. Only the time spent in requests
// counts, so a command whose requests run apart (the start-up check and the
// news at the first activation) shares one budget.
class TTimeBudget {
 public:
  explicit TTimeBudget(int LimitMs) : FLimitMs(LimitMs) {}

  int LimitMs() const { return FLimitMs; }
  qint64 RemainingMs() const { return FLimitMs > FSpentMs ? FLimitMs - FSpentMs : 0; }
  void Spend(qint64 Milliseconds) { FSpentMs += Milliseconds; }
  // A request ended, or did not start, because the time was used up.
  bool RanOut() const { return FRanOut; }
  void SetRanOut() { FRanOut = true; }
  // "no answer within N s".
  QString RanOutText() const;

 private:
  int FLimitMs;
  qint64 FSpentMs = 0;
  bool FRanOut = false;
};

// A blocking HTTP GET for the update client and the news window. Each
// request waits in a local event loop that takes no user input, so the
// window stays still while it runs; it ends after the time limit at the
// latest (connecting and transferring together), or earlier when the
// budget it draws on runs out. A reply that declares or delivers more than
// the caller's byte cap ends at once. Redirects are not followed: only a
// complete answer with status 200 succeeds. While a request runs the cursor
// is busy and the observer is told what is fetched.
class HttpClient {
 public:
  static constexpr int kDefaultTimeLimitMs = 10000;
  // What the network layer holds of a reply before it stops reading from
  // the connection; the body is taken from there piece by piece.
  static constexpr qint64 kReadBufferBytes = 256 * 1024;

  using Headers = QList<std::pair<QByteArray, QByteArray>>;
  // Takes the body piece by piece once the status is known to be 200;
  // false gives up (a write failed).
  using Sink = std::function<bool(const QByteArray&)>;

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
  // The budget of the command the requests belong to; none by default.
  void SetBudget(TTimeBudget* Budget) { FBudget = Budget; }
  TTimeBudget* Budget() const { return FBudget; }
  // The last request failed because the budget ran out.
  bool OutOfTime() const { return FOutOfTime; }

  // GET into memory, with the given request headers; at most MaxBytes.
  Result Get(const QString& Url, qint64 MaxBytes, const Headers& RequestHeaders = {});

  // GET with the body handed to Body piece by piece (never more than
  // MaxBytes in all); the failure reason, empty on success.
  QString Stream(const QString& Url, qint64 MaxBytes, const Sink& Body, const Headers& RequestHeaders = {});

 private:
  std::unique_ptr<QNetworkAccessManager> FManager;
  int FTimeLimitMs = kDefaultTimeLimitMs;
  Observer FObserver;
  TTimeBudget* FBudget = nullptr;
  bool FOutOfTime = false;
};
