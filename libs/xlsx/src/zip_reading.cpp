#include "zip_reading.h"

namespace xlsx::detail {

MemoryArchive::MemoryArchive(std::span<const std::uint8_t> bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source != nullptr) {
    archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (archive_ == nullptr) zip_source_free(source);
  }
  zip_error_fini(&error);
}

MemoryArchive::~MemoryArchive() {
  if (archive_ != nullptr) zip_discard(archive_);
}

PartRead read_part(zip_file_t* file, InflateAllowance& allowance, std::span<std::uint8_t> out,
                   std::size_t* count) {
  *count = 0;
  // A read of bytes in memory is never interrupted, and libzip keeps a
  // part's first error for every later read: any error is final.
  const zip_int64_t n = zip_fread(file, out.data(), out.size());
  if (n < 0) return PartRead::kFailed;
  if (n == 0) return PartRead::kEnd;
  const auto got = static_cast<std::uint64_t>(n);
  if (got > allowance.remaining) {
    allowance.remaining = 0;
    return PartRead::kAllowanceSpent;
  }
  allowance.remaining -= got;
  *count = static_cast<std::size_t>(got);
  return PartRead::kData;
}

}  // namespace xlsx::detail
