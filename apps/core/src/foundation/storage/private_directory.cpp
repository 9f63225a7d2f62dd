#include "foundation/storage/private_directory.h"

#include <cerrno>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tavrel::core {

#ifdef _WIN32

std::error_code create_private_directory(const std::filesystem::path& dir) {
  std::error_code failure;
  std::filesystem::create_directories(dir, failure);
  return failure;
}

#else

namespace {

constexpr mode_t kPrivateMode = 0700;

std::error_code last_error() { return {errno, std::generic_category()}; }

}  // namespace

std::error_code create_private_directory(const std::filesystem::path& dir) {
  std::filesystem::path target = dir.lexically_normal();
  // "a/b/" names the folder "a/b".
  if (!target.has_filename() && target.has_relative_path()) target = target.parent_path();

  // Walk up to the first component that exists, remembering the missing ones.
  std::vector<std::filesystem::path> missing;
  for (std::filesystem::path current = target; !current.empty();) {
    struct stat status {};
    if (::stat(current.c_str(), &status) == 0) {
      if (!S_ISDIR(status.st_mode)) return std::make_error_code(std::errc::not_a_directory);
      break;
    }
    if (errno != ENOENT) return last_error();
    missing.push_back(current);
    std::filesystem::path parent = current.parent_path();
    if (parent == current) break;
    current = std::move(parent);
  }

  bool created_target = false;
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), kPrivateMode) != 0) {
      // Another thread or process made it first: not ours to change, except
      // the data directory itself, which is handled below like any existing one.
      if (errno != EEXIST) return last_error();
      struct stat status {};
      if (::stat(it->c_str(), &status) != 0) return last_error();
      if (!S_ISDIR(status.st_mode)) return std::make_error_code(std::errc::not_a_directory);
      continue;
    }
    // The umask may have taken owner bits away; the mode is exactly 0700.
    if (::chmod(it->c_str(), kPrivateMode) != 0) return last_error();
    if (*it == target) created_target = true;
  }
  if (created_target) return {};

  // An existing data directory of this user loses any group or other access.
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0) return last_error();
  if (status.st_uid == ::geteuid() && (status.st_mode & 07777) != kPrivateMode) {
    if (::chmod(target.c_str(), kPrivateMode) != 0) return last_error();
  }
  return {};
}

#endif

}  // namespace tavrel::core
