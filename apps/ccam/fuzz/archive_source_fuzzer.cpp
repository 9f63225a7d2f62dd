// Fuzzes the archive layer of the CCAM import: the input is a ZIP archive,
// collected with its nested archives, then every table it indexes is opened
// and read to its end (where the archive reader checks each entry's checksum
// and size), dBase tables as raw streams and text tables whole. The limits are
// small so that the run explores structure within libFuzzer's memory limit.
#include <cstdint>
#include <span>
#include <vector>

#include "ccam/ingest/archive_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ccam::ingest::ImportLimits limits;
  limits.max_input_bytes = 1024 * 1024;
  limits.max_table_bytes = 1024 * 1024;
  limits.max_expanded_bytes = 8 * 1024 * 1024;
  ccam::ingest::ArchiveSource source(limits);
  if (!source.collect_archive(std::span<const std::uint8_t>(data, size), true)) return 0;
  std::vector<std::uint8_t> chunk(64 * 1024);
  for (const auto& [name, kind] : source.indexed_tables()) {
    if (kind == ccam::ingest::TableFileKind::kTxt) {
      (void)source.read_text_table(name);
      continue;
    }
    auto stream = source.open_table(name);
    if (!stream) continue;
    for (;;) {
      auto n = (*stream)->read(chunk);
      if (!n || *n == 0) break;
    }
  }
  return 0;
}
