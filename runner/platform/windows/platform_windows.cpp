// The Windows side of the runner's platform layer. Compiled only on
// Windows.
#include <io.h>
#include <shellapi.h>
#include <windows.h>

#include <cstdio>
#include <iostream>

#include "runner/platform/platform.h"

namespace tavrel::runner::platform {
namespace {

// At most this many UTF-16 units of one argument are converted.
constexpr int kMaxArgumentUnits = 32767;

void attach_debug_console() {
  if (!AllocConsole()) return;
  FILE* stream = nullptr;
  if (freopen_s(&stream, "CONOUT$", "w", stdout) != 0) _dup2(_fileno(stdout), 1);
  if (freopen_s(&stream, "CONOUT$", "w", stderr) != 0) _dup2(_fileno(stdout), 2);
  std::ios::sync_with_stdio();
}

// "" for text that is not valid UTF-16 (an unpaired surrogate).
std::string to_utf8(const wchar_t* text) {
  if (text == nullptr) return {};
  const int units = static_cast<int>(wcsnlen(text, kMaxArgumentUnits));
  const int size =
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, units, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string result(static_cast<std::size_t>(size), '\0');
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, units, result.data(), size, nullptr,
                          nullptr) == 0) {
    return {};
  }
  return result;
}

}  // namespace

void attach_console() {
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) attach_debug_console();
}

ComApartment::ComApartment()
    : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}

ComApartment::~ComApartment() {
  if (initialised_) CoUninitialize();
}

// Windows hands the program its whole command line as UTF-16; argv is not
// used.
std::vector<std::string> command_line_arguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** split = CommandLineToArgvW(GetCommandLineW(), &count);
  if (split == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(to_utf8(split[i]));
  LocalFree(split);
  return arguments;
}

std::filesystem::path executable_folder() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return {};
  return std::filesystem::path(path).parent_path();
}

// Qt draws with DirectWrite on Windows, which does not read fontconfig.
void use_bundled_fonts(const std::filesystem::path&) {}

}  // namespace tavrel::runner::platform
