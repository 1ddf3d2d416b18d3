#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <utility>

// "2", "0.3": a time in milliseconds as whole seconds and tenths.
QString SecondsText(int Milliseconds);

// The time one command may take, by the clock: from its start while it
// runs, its requests and all the work between them (parsing, testing and
// writing files, logging, repainting) alike. Each request waits only for
// what is left, and once it is used up the command stops. The clock can be
// stopped and started again, so a command done in two phases (the start-up
// check and the news at the first activation) shares one budget without
// the idle time between them.
class TTimeBudget {
 public:
  // Running from now.
  explicit TTimeBudget(int LimitMs);

  int LimitMs() const { return FLimitMs; }
  qint64 RemainingMs() const;
  bool Expired() const { return RemainingMs() <= 0; }
  // Stops the clock, and starts it again.
  void Stop();
  void Start();
  // Counts time as if it had passed.
  void Spend(qint64 Milliseconds) { FSpentMs += Milliseconds; }
  // The command stopped because the time was used up; RequestWaiting: a
  // request was still waiting for its answer then. The first call counts.
  bool RanOut() const { return FRanOut; }
  void SetRanOut(bool RequestWaiting = false);
  // "no answer within N s" when a request was waiting, else "not finished
  // within N s".
  QString RanOutText() const;

 private:
  int FLimitMs;
  qint64 FSpentMs = 0;  // before the clock last started
  QElapsedTimer FClock;
  bool FRunning = false;
  bool FRanOut = false;
  bool FWaiting = false;
};

// A blocking HTTP/1.1 GET for the update client and the news window, of our
// own over a TCP socket: Qt's access manager sets no bound on the bytes of
// a reply's headers and reads them in a thread of its own, which a deadline
// cannot stop at once and which its teardown waits for.
// Each request waits in a local event loop that takes no user input, so the
// window stays still while it runs; it ends after the time limit at the
// latest (connecting and transferring together), or earlier when the budget
// it draws on runs out, and the connection is then dropped at once. The
// reply is read within the bounds of THttpReply (capped headers, no
// compression); a body that declares or delivers more than the caller's
// byte cap ends at once. Redirects are not followed: only a complete answer
// with status 200 succeeds. When the application is told to end while a
// request waits (its event loops are all told to exit then, and a loop
// started afterwards returns at once), the request ends as interrupted.
// While a request runs the cursor is busy and the observer is told what is
// fetched.
class HttpClient {
 public:
  static constexpr int kDefaultTimeLimitMs = 10000;
  // What the socket holds of a reply before it stops reading from the
  // connection; the body is taken from there piece by piece.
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

  HttpClient() = default;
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
  // The last request failed because its reply was over the byte cap.
  bool TooLarge() const { return FTooLarge; }
  // The last request failed because the application is ending.
  bool Interrupted() const { return FInterrupted; }

  // GET into memory, with the given request headers; at most MaxBytes.
  Result Get(const QString& Url, qint64 MaxBytes, const Headers& RequestHeaders = {});

  // GET with the body handed to Body piece by piece (never more than
  // MaxBytes in all); the failure reason, empty on success.
  QString Stream(const QString& Url, qint64 MaxBytes, const Sink& Body, const Headers& RequestHeaders = {});

 private:
  int FTimeLimitMs = kDefaultTimeLimitMs;
  Observer FObserver;
  TTimeBudget* FBudget = nullptr;
  bool FOutOfTime = false;
  bool FTooLarge = false;
  bool FInterrupted = false;
};
