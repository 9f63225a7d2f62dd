// Set-up shared by the core benchmarks: a scratch directory that is removed
// at the end, and the sample procedures the store benchmarks fill a vault
// with. Nothing here is timed. Single-threaded use.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "crypto/uuid.h"
#include "modules/procedure_log/domain/procedure_entry.h"

namespace tavrel::core::bench {

// A new directory under the system's temporary directory, named `prefix`
// and six random characters; removed with all it holds when destroyed.
class ScratchDir {
 public:
  explicit ScratchDir(std::string_view prefix = "core-bench") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    path_ = mkdtemp(pattern.data());
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A version 4 identifier made from `n` (up to 24 bits) and `kind`, so that
// the samples refer to the same tags, types and acts again and again.
inline ::crypto::Uuid sample_id(int n, std::uint8_t kind) {
  ::crypto::Uuid::Bytes bytes{};
  bytes[0] = kind;
  bytes[1] = static_cast<std::uint8_t>(n >> 8);
  bytes[2] = static_cast<std::uint8_t>(n);
  // Above 65,535, for the larger backups; 0 below.
  bytes[3] = static_cast<std::uint8_t>(n >> 16);
  bytes[6] = 0x40;
  bytes[8] = 0x80;
  return ::crypto::Uuid(bytes);
}

// Procedure `n`: a date, names, a tag, two surgery types, two acts, a
// payment and notes.
inline procedure_log::ProcedureEntry sample_procedure(int n) {
  using namespace procedure_log;
  ProcedureEntry e;
  e.id = sample_id(n, 1);
  auto& c = e.content;
  c.surgery_date = CalendarDate{std::chrono::year{2020 + n % 5}, std::chrono::month{1 + n % 12u},
                                std::chrono::day{1 + n % 28u}};
  c.last_name = "Patient " + std::to_string(n);
  c.first_name = "Prénom";
  c.tags = {sample_id(n % 7, 2)};
  c.surgery_types = {{sample_id(n % 11, 3), LimbSide::left}, {sample_id(n % 13, 3), std::nullopt}};
  c.duration = static_cast<std::uint16_t>(30 + n % 200);
  c.notes = "Compte rendu opératoire " + std::to_string(n);
  c.acts = {EntryAct{sample_id(n % 17, 4), 1, 0, {'J'}, AssociationCode::principal, std::nullopt},
            EntryAct{sample_id(n % 19, 4), 4, 0, {}, AssociationCode::half, std::nullopt}};
  c.over_fee = 5000;
  c.emergency = n % 3 == 0;
  c.payments = {EntryPayment{sample_id(n, 5), c.surgery_date, "chèque", 12'000, PaymentKind::ccam}};
  e.created_at = e.updated_at = UtcTime(std::chrono::milliseconds(1'700'000'000'000LL + n));
  return e;
}

}  // namespace tavrel::core::bench
