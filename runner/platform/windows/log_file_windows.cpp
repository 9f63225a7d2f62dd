// The Windows side of the log file: none yet. The runner then logs to the
// console only. Compiled only on Windows.
#include "runner/platform/log_file.h"

namespace tavrel::runner::platform {

std::unique_ptr<LogFile> LogFile::open(const std::filesystem::path&, std::string& error,
                                       std::uint64_t) {
  error.clear();
  return nullptr;
}

LogFile::~LogFile() = default;

void LogFile::append(std::string_view) {}

void LogFile::rotate() {}

}  // namespace tavrel::runner::platform
