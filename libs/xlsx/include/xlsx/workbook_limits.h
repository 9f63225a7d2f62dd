#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "expected/expected.h"

// The bounds within which a workbook from outside is read. A file past them
// is refused with a short text before anything of it is kept: a huge file,
// an archive of thousands of parts, a part that inflates to gigabytes, or a
// shared-texts table announcing millions of entries.
namespace xlsx {

inline constexpr std::uint64_t kMaxWorkbookBytes = 67'108'864;
inline constexpr std::uint64_t kMaxWorkbookParts = 256;
// One allowance for the inflated bytes of all parts together.
inline constexpr std::uint64_t kMaxInflatedBytes = 268'435'456;
inline constexpr std::uint64_t kMaxSharedTexts = 1'000'000;

// Why a workbook was refused. Frozen texts: the import passes them on as
// the failure's detail.
enum class LimitsFailure : std::uint8_t {
  kFileTooLarge,
  kNotAWorkbook,
  kTooManyParts,
  kUnreadablePart,
  kTooManyTexts,
  kDamagedTexts,
  kContentTooLargeOrDamaged,
};

// "the file is too large", "not a workbook", "too many parts", "unreadable
// part", "too many texts", "damaged texts", "the content is too large or
// damaged". The view refers to static storage.
std::string_view limits_failure_text(LimitsFailure failure);

// Walks the whole archive once within the bounds above, checks the header
// of the shared-texts part ("sst" start tag; its uniqueCount, when present,
// a decimal number of at most 1,000,000) and reads every part to its end
// (its checksum checked). Keeps nothing; memory stays flat whatever the
// file holds (parts are streamed through one 8 KiB buffer).
// Errors: the first failure met, in the order of the list above for each
// part in central-directory order. Pure; any thread.
tavrel::Expected<void, LimitsFailure> check_workbook_limits(std::span<const std::uint8_t> file);

}  // namespace xlsx
