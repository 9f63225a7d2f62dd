/*
 * Sends each Qt message through one handler to standard error and, while a log file is open, to
 * that file as well. The handler is a plain function without an object, so it reaches the file
 * through the atomic current_file, which the constructor sets and the destructor clears.
 */
#include "runner/log/message_log.h"

#include <QByteArray>
#include <QDateTime>
#include <QMessageLogContext>
#include <atomic>
#include <cstdio>
#include <string>

#include "runner/platform/crash_report.h"
#include "runner/platform/log_file.h"

namespace tavrel::runner::log {
namespace {

// The file of the one live MessageLog; null before and after.
std::atomic<platform::LogFile*> current_file{nullptr};

const char* severity(QtMsgType type) {
  switch (type) {
    case QtDebugMsg:
      return "debug";
    case QtInfoMsg:
      return "info";
    case QtWarningMsg:
      return "warning";
    case QtCriticalMsg:
      return "critical";
    case QtFatalMsg:
      return "fatal";
  }
  return "message";
}

// "2026-03-02T09:15:04.120Z warning qt.qpa.xcb: text\n"
QByteArray fileLine(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  QByteArray line = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8();
  line += ' ';
  line += severity(type);
  line += ' ';
  // Messages logged without a category carry "default", which would say nothing in the file.
  if (context.category != nullptr && std::string_view(context.category) != "default") {
    line += context.category;
    line += ": ";
  }
  line += message.toUtf8();
  line += '\n';
  return line;
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const QByteArray text = (qFormatLogMessage(type, context, message) + QLatin1Char('\n')).toUtf8();
  std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
  // Qt aborts after the handler returns from a fatal message, so the text must be out by then.
  std::fflush(stderr);
  if (platform::LogFile* file = current_file.load(std::memory_order_acquire)) {
    const QByteArray line = fileLine(type, context, message);
    // The whole line goes in one append, whose lock keeps lines from different threads apart.
    file->append(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
  }
}

}  // namespace

MessageLog::MessageLog(const std::filesystem::path& folder) {
  platform::install_crash_report();
  previous_ = qInstallMessageHandler(handle);
  if (folder.empty()) return;
  std::string error;
  file_ = platform::LogFile::open(folder, error);
  if (!file_) {
    if (!error.empty()) {
      // Passes through handle, already installed; current_file is still null, so this reaches
      // standard error alone.
      qWarning("orvane: no log file is kept: %s", error.c_str());
    }
    return;
  }
  filePath_ = QString::fromStdString((folder / platform::kLogFileName).string());
  current_file.store(file_.get(), std::memory_order_release);
  platform::report_crash_to(file_->descriptor());
}

MessageLog::~MessageLog() {
  // The descriptor closes when file_ is destroyed, after this body; a later crash must not write
  // to a number that may have been reused.
  platform::report_crash_to(-1);
  current_file.store(nullptr, std::memory_order_release);
  qInstallMessageHandler(previous_);
}

}  // namespace tavrel::runner::log
