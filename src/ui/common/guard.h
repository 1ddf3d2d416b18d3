#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <utility>

// Where a failed handler reports: the window's log and status bar.
using FailureReporter = std::function<void(const QString&)>;

// Runs one event handler; an error ends the handler, is reported and never
// leaves the event loop. Returns false when the handler failed.
template <typename Handler>
bool Guarded(const FailureReporter& report, Handler&& handler) {
  try {
    std::forward<Handler>(handler)();
    return true;
  } catch (const std::exception& e) {
    if (report) report(QString::fromUtf8(e.what()));
  } catch (...) {
    if (report) report(QStringLiteral("Unknown error"));
  }
  return false;
}
