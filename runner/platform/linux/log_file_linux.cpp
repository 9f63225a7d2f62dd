#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runner/platform/log_file.h"

namespace tavrel::runner::platform {
namespace {

// Every missing folder of `folder`, parents first, with mode 0700.
bool make_folder(const std::filesystem::path& folder, std::string& error) {
  std::filesystem::path partial;
  for (const std::filesystem::path& part : folder) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) continue;
    error = "cannot create the folder " + partial.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// O_NOFOLLOW refuses a symbolic link in the file's place (an attacker's, or a
// leftover pointing elsewhere); O_NONBLOCK keeps a FIFO there from blocking
// the start.
int open_log(int folder, const char* name) {
  return ::openat(folder, name, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                  0600);
}

}  // namespace

std::unique_ptr<LogFile> LogFile::open(const std::filesystem::path& folder, std::string& error,
                                       std::uint64_t cap) {
  if (!make_folder(folder, error)) return nullptr;
  const int folder_descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_descriptor < 0) {
    error = "cannot open the folder " + folder.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  const std::string path = (folder / kLogFileName).string();
  const int descriptor = open_log(folder_descriptor, kLogFileName);
  if (descriptor < 0) {
    error = errno == ELOOP ? path + " is a symbolic link"
                           : "cannot open " + path + ": " + std::strerror(errno);
    ::close(folder_descriptor);
    return nullptr;
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    error = path + " is not a regular file";
    ::close(descriptor);
    ::close(folder_descriptor);
    return nullptr;
  }
  // A file left by an older run may have been readable by others.
  ::fchmod(descriptor, 0600);
  ::fcntl(descriptor, F_SETFL, O_WRONLY | O_APPEND);
  return std::unique_ptr<LogFile>(
      new LogFile(folder_descriptor, descriptor, static_cast<std::uint64_t>(status.st_size), cap));
}

LogFile::~LogFile() {
  ::close(descriptor_);
  ::close(folder_);
}

void LogFile::append(std::string_view line) {
  if (line.size() > cap_) line = line.substr(0, cap_);
  const std::lock_guard lock(mutex_);
  if (size_ > 0 && size_ + line.size() > cap_) rotate();
  while (!line.empty()) {
    const ssize_t written = ::write(descriptor_, line.data(), line.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    size_ += static_cast<std::uint64_t>(written);
    line.remove_prefix(static_cast<std::size_t>(written));
  }
}

// The new file takes the old descriptor's number (dup3), so that the crash
// report's copy of it stays valid. Should the new file not open, lines keep
// going to the moved one, past the cap only until the next attempt.
void LogFile::rotate() {
  if (::renameat(folder_, kLogFileName, folder_, kPreviousLogFileName) != 0) return;
  const int fresh = open_log(folder_, kLogFileName);
  if (fresh < 0) return;
  struct stat status {};
  if (::fstat(fresh, &status) == 0 && S_ISREG(status.st_mode) &&
      ::dup3(fresh, descriptor_, O_CLOEXEC) >= 0) {
    ::fcntl(descriptor_, F_SETFL, O_WRONLY | O_APPEND);
    size_ = static_cast<std::uint64_t>(status.st_size);
  }
  ::close(fresh);
}

}  // namespace tavrel::runner::platform
