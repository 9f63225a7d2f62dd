// Feeds outside workbooks to the limits check. The first byte chooses the
// form: even, the rest is the file's bytes as they are; odd, the rest is
// split at 0xFF bytes into part names and contents that are packed into a
// ZIP archive first, so that the shared-texts header scan sees arbitrary XML
// behind a valid archive. The check must never crash, and must give the
// same answer twice. A file that passes is then read like an import reads
// it: every sheet of the workbook reader, to its end or its first failure.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "xlsx/workbook_limits.h"
#include "xlsx/workbook_reader.h"

namespace {

std::vector<std::uint8_t> pack(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF) {
      fields.emplace_back();
    } else {
      fields.back() += static_cast<char>(data[i]);
    }
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(target);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
    // Every other part is a shared-texts part by its name's end.
    const std::string name =
        (i / 2) % 2 == 0 ? "p" + std::to_string(i) + fields[i] : fields[i] + "xl/sharedStrings.xml";
    zip_source_t* source =
        zip_source_buffer(archive, fields[i + 1].data(), fields[i + 1].size(), 0);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
    if (index < 0) {
      zip_source_free(source);
      continue;
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                             i % 4 == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 1);
  }
  std::vector<std::uint8_t> bytes;
  if (zip_close(archive) == 0) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(target, &stat) == 0 && zip_source_open(target) == 0) {
      bytes.resize(static_cast<std::size_t>(stat.size));
      zip_source_read(target, bytes.data(), bytes.size());
      zip_source_close(target);
    }
  } else {
    zip_discard(archive);
  }
  zip_source_free(target);
  zip_error_fini(&error);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::vector<std::uint8_t> file = data[0] % 2 == 0
                                             ? std::vector<std::uint8_t>(data + 1, data + size)
                                             : pack(data + 1, size - 1);
  const auto first = xlsx::check_workbook_limits(file);
  const auto second = xlsx::check_workbook_limits(file);
  if (first.has_value() != second.has_value()) __builtin_trap();
  if (!first && first.error() != second.error()) __builtin_trap();
  if (!first && xlsx::limits_failure_text(first.error()).empty()) __builtin_trap();
  if (!first) return 0;
  auto reader = xlsx::WorkbookReader::open(file);
  if (!reader) return 0;
  std::size_t cells = 0;
  for (std::size_t i = 0; i < reader->sheet_names().size(); ++i) {
    (void)reader->read_sheet(i, [&](const xlsx::SheetCell& cell) {
      if (cell.row >= 1'048'576 || cell.column >= 16'384) __builtin_trap();
      ++cells;
    });
  }
  return 0;
}
