// Build-time tool: zips the CCAM tables of a folder in memory, imports them
// with the library's own archive import at a fixed import date, encodes the
// nomenclature snapshot and writes it as a binary file and as a C++ source
// that embeds the bytes. With --empty (or an absent folder) it embeds the
// empty nomenclature instead and says so.
//
// Usage: ccam_snapshot_tool (--tables DIR | --empty) --date YYYY-MM-DD
//                           --bin OUT.bin [--cpp OUT.cpp]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "ccam/ingest/ingest_archive.h"
#include "ccam/storage/nomenclature_snapshot.h"
#include "memory_zip.h"

namespace {

std::string cpp_source(const std::vector<std::uint8_t>& bytes, bool from_tables) {
  std::string out;
  out.reserve(bytes.size() * 2 + 1024);
  out +=
      "// Generated at build time by ccam_snapshot_tool; do not edit.\n"
      "#include <cstdint>\n#include <span>\n\n#include \"ccam/storage/builtin_snapshot.h\"\n\n"
      "namespace ccam {\nnamespace {\n\n";
  out += "constexpr std::size_t kSize = " + std::to_string(bytes.size()) + ";\n";
  out += "alignas(8) const char kBytes[] =\n    \"";
  std::size_t line = 0;
  for (const std::uint8_t b : bytes) {
    if (line >= 96) {
      out += "\"\n    \"";
      line = 0;
    }
    // Printable ASCII as itself; anything else as a three-digit octal escape
    // (which cannot absorb the next character).
    if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\' && b != '?') {
      out.push_back(static_cast<char>(b));
      ++line;
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", b);
      out += escape;
      line += 4;
    }
  }
  out += "\";\n\n}  // namespace\n\n";
  out +=
      "std::span<const std::uint8_t> builtin_snapshot_bytes() {\n"
      "  return {reinterpret_cast<const std::uint8_t*>(kBytes), kSize};\n}\n\n";
  out += std::string("bool builtin_snapshot_from_tables() { return ") +
         (from_tables ? "true" : "false") + "; }\n\n}  // namespace ccam\n";
  return out;
}

bool write_file(const std::string& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(data.data(), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(f);
}

std::optional<ccam::Date> parse_date(const std::string& text) {
  int y = 0;
  unsigned m = 0, d = 0;
  if (std::sscanf(text.c_str(), "%d-%u-%u", &y, &m, &d) != 3) return std::nullopt;
  const ccam::Date date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
  if (!date.ok()) return std::nullopt;
  return date;
}

}  // namespace

int main(int argc, char** argv) {
  std::string tables, bin, cpp, date_text;
  bool empty = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (arg == "--tables") {
      tables = value();
    } else if (arg == "--empty") {
      empty = true;
    } else if (arg == "--date") {
      date_text = value();
    } else if (arg == "--bin") {
      bin = value();
    } else if (arg == "--cpp") {
      cpp = value();
    } else {
      std::cerr << "ccam_snapshot_tool: unknown argument " << arg << "\n";
      return 2;
    }
  }
  const auto import_date = parse_date(date_text);
  if (!import_date || bin.empty() || (tables.empty() && !empty)) {
    std::cerr << "usage: ccam_snapshot_tool (--tables DIR | --empty) --date YYYY-MM-DD "
                 "--bin OUT.bin [--cpp OUT.cpp]\n";
    return 2;
  }
  const ccam::Date cutoff = ccam::ingest::import_cutoff(*import_date);

  std::vector<std::uint8_t> snapshot;
  bool from_tables = false;
  if (!empty && std::filesystem::is_directory(tables)) {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(tables)) {
      if (entry.is_regular_file()) paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    std::vector<ccam::tools::ZipEntry> entries;
    for (const auto& path : paths) {
      std::ifstream f(path, std::ios::binary);
      std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(f)),
                                     std::istreambuf_iterator<char>());
      entries.push_back({path.filename().string(), std::move(data), true, std::nullopt});
    }
    const auto zip = ccam::tools::write_zip(entries);
    if (!zip) {
      std::cerr << "ccam_snapshot_tool: could not zip the tables of " << tables << "\n";
      return 1;
    }
    auto nomenclature =
        ccam::ingest::ingest_archive({std::span<const std::uint8_t>(*zip)}, cutoff, {});
    if (!nomenclature) {
      const auto& e = nomenclature.error();
      std::cerr << "ccam_snapshot_tool: the import of " << tables
                << " failed: " << ccam::ingest::ingest_error_message(e.kind) << " (" << e.name
                << " " << e.column << " " << e.text << ")\n";
      return 1;
    }
    snapshot = ccam::encode_nomenclature(*nomenclature);
    from_tables = true;
    std::cout << "ccam_snapshot_tool: embedded " << nomenclature->acts().size() << " acts and "
              << nomenclature->chapters().size() << " chapters from " << tables << " ("
              << snapshot.size() << " bytes)\n";
  } else {
    // The empty nomenclature, dated at the cut-off.
    ccam::NomenclatureParts parts;
    parts.version_date = cutoff;
    parts.history_start = cutoff;
    snapshot = ccam::encode_nomenclature(ccam::Nomenclature::from_parts(std::move(parts)));
    std::cout << "ccam_snapshot_tool: no CCAM tables at '" << tables
              << "': the empty nomenclature is embedded (set ORVANE_CCAM_ARCHIVE to the "
                 "folder of the tables to embed them)\n";
  }
  if (!write_file(bin, std::string(snapshot.begin(), snapshot.end()))) {
    std::cerr << "ccam_snapshot_tool: cannot write " << bin << "\n";
    return 1;
  }
  if (!cpp.empty() && !write_file(cpp, cpp_source(snapshot, from_tables))) {
    std::cerr << "ccam_snapshot_tool: cannot write " << cpp << "\n";
    return 1;
  }
  return 0;
}
