#pragma once

#include <QString>
#include <QtGlobal>
#include <filesystem>
#include <memory>

// The runner's log: every Qt message, the interface's failure lines among
// them (they are Qt messages of the "tavrel.*" categories), goes to standard
// error as Qt formats it and to the log file of the data folder with the UTC
// time and the severity before it; a crash adds its last line and backtrace
// to both. What reaches it must never hold patient data, a PIN, a secret or
// a recovery code: callers log kinds of failures and fixed texts, never the
// values of fields.
//
// Thread rules: create and destroy on the main thread, once per process;
// messages may come from any thread while it lives.
namespace tavrel::runner::platform {
class LogFile;
}

namespace tavrel::runner::log {

class MessageLog {
 public:
  // Installs the message handler and the crash report, then opens the log
  // file in `folder`. When the file cannot be kept (a symbolic link in its
  // place, a folder that cannot be made) one warning says so on standard
  // error and the log goes on there alone; an empty `folder` means no file
  // and no warning.
  explicit MessageLog(const std::filesystem::path& folder);
  // Puts back Qt's previous handler; a later crash reports to standard error
  // only.
  ~MessageLog();
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  // The log file's path; empty when there is none.
  QString filePath() const { return filePath_; }

 private:
  std::unique_ptr<platform::LogFile> file_;
  QString filePath_;
  QtMessageHandler previous_ = nullptr;
};

}  // namespace tavrel::runner::log
