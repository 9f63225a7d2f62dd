/*
 * Feeds the given files one after another into a single ArchiveSource, so that
 * assemble_nomenclature can draw on tables spread over several of them.
 */
#include "ccam/ingest/ingest_archive.h"

#include "ccam/ingest/assemble.h"

namespace ccam::ingest {

tavrel::Expected<Nomenclature, IngestError> ingest_archive(
    const std::vector<std::span<const std::uint8_t>>& files, const Date& cutoff,
    const ImportLimits& limits) {
  std::uint64_t total = 0;
  for (const auto& file : files) {
    total += file.size();
    if (total > limits.max_input_bytes) {
      return tavrel::make_unexpected(IngestError::of(IngestError::Kind::kTooLarge));
    }
  }
  ArchiveSource source(limits);
  for (const auto& file : files) {
    if (auto r = source.collect_archive(file, true); !r) {
      return tavrel::make_unexpected(std::move(r).error());
    }
  }
  return assemble_nomenclature(source, cutoff);
}

Date import_cutoff(const Date& import_date) {
  const int year = static_cast<int>(import_date.year()) - 1;
  const Date cutoff{std::chrono::year{year}, std::chrono::January, std::chrono::day{1}};
  // The range is tested on the int because chrono::year holds a narrower value. An import on 17
  // May 2024 gives 1 January 2023.
  if (year < static_cast<int>(std::chrono::year::min()) || !cutoff.ok()) return import_date;
  return cutoff;
}

}  // namespace ccam::ingest
