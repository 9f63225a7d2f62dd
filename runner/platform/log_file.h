#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

// The runner's log file: `tavrel.log` in the data folder, owner-only, never
// reached through a symbolic link, and kept under a size cap by moving it to
// `tavrel.log.1` (replacing the previous one) when the next line would pass
// the cap. Only lines are appended; nothing is ever read back.
//
// Thread rules: `append` from any thread (lines are serialised); `open` and
// the destructor from one thread, with no `append` running.
namespace tavrel::runner::platform {

inline constexpr char kLogFileName[] = "tavrel.log";
inline constexpr char kPreviousLogFileName[] = "tavrel.log.1";
// The file's cap, in bytes; at most one previous file of the same size is
// kept beside it.
inline constexpr std::uint64_t kLogFileCap = 1024 * 1024;

class LogFile {
 public:
  // Opens `folder`/tavrel.log for appending, creating the file with mode
  // 0600, and `folder` (and its missing parents) with mode 0700 when it does
  // not exist. Fails, with `error` saying why in English, when the folder
  // cannot be made, when the file's place holds a symbolic link or anything
  // but a regular file, or when it cannot be opened; the caller then logs to
  // standard error only. On Windows there is no log file yet: null with an
  // empty `error`.
  static std::unique_ptr<LogFile> open(const std::filesystem::path& folder, std::string& error,
                                       std::uint64_t cap = kLogFileCap);

  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Appends `line` (which should end with a line feed) in one write,
  // moving the full file aside first when the line would take it past the
  // cap. A line longer than the cap is cut to it. Write failures are
  // dropped: the log never stops the application.
  void append(std::string_view line);

  // The descriptor that lines are written to. It keeps its number across
  // rotations, so a crash report may write to it at any time while the
  // LogFile lives.
  int descriptor() const { return descriptor_; }

 private:
  LogFile(int folder, int descriptor, std::uint64_t size, std::uint64_t cap)
      : folder_(folder), descriptor_(descriptor), size_(size), cap_(cap) {}

  void rotate();

  std::mutex mutex_;
  const int folder_;
  const int descriptor_;
  std::uint64_t size_;  // guarded by mutex_
  const std::uint64_t cap_;
};

}  // namespace tavrel::runner::platform
