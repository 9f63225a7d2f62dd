#include <cstdlib>
#include <string_view>
#include <system_error>

#include "runner/platform/platform.h"
#include "tavrel_shared/text/utf8.h"

namespace tavrel::runner::platform {

// A Linux process inherits the standard streams of whoever started it.
void attach_console() {}

ComApartment::ComApartment() = default;
ComApartment::~ComApartment() = default;

std::vector<std::string> command_line_arguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i] != nullptr ? argv[i] : "";
    arguments.emplace_back(text::is_valid_utf8(argument) ? argument : std::string_view());
  }
  return arguments;
}

std::filesystem::path executable_folder() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return executable.parent_path();
}

void use_bundled_fonts(const std::filesystem::path& data_folder) {
  const std::filesystem::path config = data_folder / "fonts" / "fonts.conf";
  std::error_code error;
  if (!std::filesystem::is_regular_file(config, error)) return;
  // fontconfig reads this once, when the application first asks for a font.
  ::setenv("FONTCONFIG_FILE", config.c_str(), 1);
}

}  // namespace tavrel::runner::platform
