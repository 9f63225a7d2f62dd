#pragma once

#include <zip.h>

#include <cstdint>
#include <span>

// Read-only ZIP archives over bytes in memory, and reads of their parts that
// take every inflated byte off one shared allowance.
namespace xlsx::detail {

// An archive opened over borrowed bytes, which must outlive it.
class MemoryArchive {
 public:
  // Opens `bytes`; valid() tells whether the central directory was read.
  explicit MemoryArchive(std::span<const std::uint8_t> bytes);
  ~MemoryArchive();
  MemoryArchive(const MemoryArchive&) = delete;
  MemoryArchive& operator=(const MemoryArchive&) = delete;

  bool valid() const { return archive_ != nullptr; }
  zip_t* get() const { return archive_; }

 private:
  zip_t* archive_ = nullptr;
};

// The bytes still allowed to be inflated, shared by every read.
struct InflateAllowance {
  std::uint64_t remaining;
};

enum class PartRead : std::uint8_t { kData, kEnd, kAllowanceSpent, kFailed };

// One read of at most out.size() bytes of an opened part; `*count` the bytes
// read. A read that would take the allowance below zero gives
// kAllowanceSpent (and spends it); corrupt data or a wrong checksum kFailed.
PartRead read_part(zip_file_t* file, InflateAllowance& allowance, std::span<std::uint8_t> out,
                   std::size_t* count);

}  // namespace xlsx::detail
