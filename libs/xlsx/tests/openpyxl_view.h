#pragma once

// Has openpyxl (an independent reader) describe a workbook as JSON, through
// tests/oracle/read_workbook.py. Needs TAVREL_PYTHON3_PROGRAM and
// TAVREL_SOURCE_DIR.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace xlsx::testing {

// What openpyxl reads from `package`, or null when it fails to read it.
inline nlohmann::json openpyxl_view(const std::vector<std::uint8_t>& package) {
  std::string path =
      (std::filesystem::temp_directory_path() / "openpyxl-view-XXXXXX.xlsx").string();
  const int fd = mkstemps(path.data(), 5);
  if (fd < 0) return nullptr;
  close(fd);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(package.data()),
             static_cast<std::streamsize>(package.size()));
  const std::string command = std::string(TAVREL_PYTHON3_PROGRAM) +
                              " '" TAVREL_SOURCE_DIR "/libs/xlsx/tests/oracle/read_workbook.py' '" +
                              path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  int status = -1;
  if (pipe != nullptr) {
    char buffer[8192];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      output.append(buffer, n);
    }
    status = pclose(pipe);
  }
  std::remove(path.c_str());
  if (status != 0) return nullptr;
  return nlohmann::json::parse(output, nullptr, /*allow_exceptions=*/false);
}

}  // namespace xlsx::testing
