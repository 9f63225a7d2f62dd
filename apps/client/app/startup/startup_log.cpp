/*
 * Joins the error and the current call stack into one text and writes it as a single critical
 * message. The trace holds at most 64 frames.
 */
#include "client/app/startup/startup_log.h"

#include <execinfo.h>

#include <QDebug>
#include <cstdlib>

namespace tavrel::client::startup {
namespace {

QString stackTrace() {
  void* frames[64];
  const int count = backtrace(frames, 64);
  char** symbols = backtrace_symbols(frames, count);
  // Without memory for the symbols, the message goes out without a trace.
  if (symbols == nullptr) return {};
  QString trace;
  for (int i = 0; i < count; ++i) {
    trace += QString::fromLocal8Bit(symbols[i]) + QLatin1Char('\n');
  }
  // The strings live in the same block as the array, so one free() releases them all.
  std::free(symbols);
  return trace;
}

}  // namespace

QString startupFailureText(const QString& error) {
  return QString::fromLatin1(kStartupFailedPrefix) + error + QLatin1Char('\n') + stackTrace();
}

void logStartupFailure(const QString& error) {
  // A Qt message, so that the runner's log keeps it besides standard error.
  QString text = startupFailureText(error);
  while (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  // Without noquote(), the line feeds would be printed as escapes.
  qCritical().noquote() << text;
}

}  // namespace tavrel::client::startup
