#include "startup_log.h"

#include <execinfo.h>

#include <cstdio>
#include <cstdlib>

namespace tavrel::client::startup {
namespace {

QString stackTrace() {
  void* frames[64];
  const int count = backtrace(frames, 64);
  char** symbols = backtrace_symbols(frames, count);
  if (symbols == nullptr) return {};
  QString trace;
  for (int i = 0; i < count; ++i) {
    trace += QString::fromLocal8Bit(symbols[i]) + QLatin1Char('\n');
  }
  std::free(symbols);
  return trace;
}

}  // namespace

QString startupFailureText(const QString& error) {
  return QString::fromLatin1(kStartupFailedPrefix) + error + QLatin1Char('\n') + stackTrace();
}

void logStartupFailure(const QString& error) {
  const QByteArray text = startupFailureText(error).toLocal8Bit();
  std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
  std::fflush(stderr);
}

}  // namespace tavrel::client::startup
