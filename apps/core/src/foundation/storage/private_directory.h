// The data directory holds the vault and every sealed record, and its file
// names alone tell that the user keeps a logbook: on POSIX systems it is kept
// private to its owner, as a per-user data folder should be.
#pragma once

#include <filesystem>
#include <system_error>

namespace tavrel::core {

// Creates `dir` with every missing parent. On POSIX systems each folder this
// call creates is given mode 0700 whatever the process's umask, and an
// existing `dir` owned by the process's effective user is set to 0700;
// existing parents, and an existing `dir` owned by another user, are left as
// they are. On Windows the folders inherit the per-user folder's ACLs.
// REQUIRES: `dir` is not empty (the empty path names the current directory,
// which is never created nor changed).
// Returns an empty error code, or the system's error for the first step that
// failed (a component that is a file gives "Not a directory"). Safe to call
// from several threads, also on overlapping paths.
[[nodiscard]] std::error_code create_private_directory(const std::filesystem::path& dir);

}  // namespace tavrel::core
