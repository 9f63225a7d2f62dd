#include "xlsx/workbook_limits.h"

#include <expat.h>

#include <array>
#include <optional>
#include <string>

#include "zip_reading.h"

namespace xlsx {
namespace {

using tavrel::Expected;
using tavrel::make_unexpected;

constexpr std::size_t kReadBufferSize = 8192;
constexpr std::size_t kEndOfDirectorySize = 22;
constexpr std::string_view kSharedTextsSuffix = "sharedstrings.xml";
constexpr std::string_view kSharedTextsElement = "sst";
constexpr std::string_view kCountAttribute = "uniqueCount";

// Whether a part name ends with the shared-texts name in any letter case.
// ASCII folding is enough: no other character lower-cases to one of the
// letters of that name alone.
bool is_shared_texts_part(std::string_view name) {
  if (name.size() < kSharedTextsSuffix.size()) return false;
  const std::string_view tail = name.substr(name.size() - kSharedTextsSuffix.size());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != kSharedTextsSuffix[i]) return false;
  }
  return true;
}

// The outcome of a count attribute value: none when it passes.
std::optional<LimitsFailure> check_count(std::string_view value) {
  if (!value.empty() && value.front() == '+') value.remove_prefix(1);
  if (value.empty()) return LimitsFailure::kDamagedTexts;
  std::uint64_t count = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return LimitsFailure::kDamagedTexts;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (count > (UINT64_MAX - digit) / 10) return LimitsFailure::kDamagedTexts;
    count = count * 10 + digit;
  }
  if (count > kMaxSharedTexts) return LimitsFailure::kTooManyTexts;
  return std::nullopt;
}

// Looks for the first "sst" start tag of a shared-texts part. An
// empty-element tag <sst/> does not count: expat reports it as a start
// followed at once by an end that spans no bytes, whereas a start tag's
// element ends later, after another event or another chunk of input.
class SharedTextsScan {
 public:
  SharedTextsScan() : parser_(XML_ParserCreate("UTF-8")) {
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &SharedTextsScan::on_start, &SharedTextsScan::on_end);
  }
  ~SharedTextsScan() { XML_ParserFree(parser_); }
  SharedTextsScan(const SharedTextsScan&) = delete;
  SharedTextsScan& operator=(const SharedTextsScan&) = delete;

  bool valid() const { return parser_ != nullptr; }
  bool decided() const { return decided_; }
  std::optional<LimitsFailure> outcome() const { return outcome_; }

  // Feeds the next bytes (`last` after the final ones). Whether the scan can
  // go on; once decided() it needs no more input.
  bool feed(const std::uint8_t* data, std::size_t size, bool last) {
    const XML_Status status =
        XML_Parse(parser_, reinterpret_cast<const char*>(data), static_cast<int>(size), last);
    // A start tag still open once expat returns is a real start tag: an
    // empty-element tag's end comes in the same call.
    if (pending_) decide();
    if (decided_) return true;
    return status == XML_STATUS_OK && !last;
  }

  // The input ended (or failed) before a start tag was found.
  void fail() {
    if (!decided_) decide_with(LimitsFailure::kDamagedTexts);
  }

 private:
  static std::string_view local_name(const XML_Char* name) {
    std::string_view n(name);
    const auto colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
  }

  static void XMLCALL on_start(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* self = static_cast<SharedTextsScan*>(data);
    if (self->decided_) return;
    if (self->pending_) {
      self->decide();
      return;
    }
    if (local_name(name) != kSharedTextsElement) return;
    self->pending_ = true;
    self->pending_outcome_.reset();
    for (const XML_Char** a = attributes; *a != nullptr; a += 2) {
      if (std::string_view(a[0]) == kCountAttribute) {
        self->pending_outcome_ = check_count(a[1]);
        break;
      }
    }
  }

  static void XMLCALL on_end(void* data, const XML_Char*) {
    auto* self = static_cast<SharedTextsScan*>(data);
    if (!self->pending_ || self->decided_) return;
    if (XML_GetCurrentByteCount(self->parser_) == 0) {
      self->pending_ = false;  // <sst/>: look further
    } else {
      self->decide();
    }
  }

  void decide() { decide_with(pending_outcome_); }
  void decide_with(std::optional<LimitsFailure> outcome) {
    decided_ = true;
    pending_ = false;
    outcome_ = outcome;
    XML_StopParser(parser_, XML_FALSE);
  }

  XML_Parser parser_;
  bool pending_ = false;
  std::optional<LimitsFailure> pending_outcome_;
  bool decided_ = false;
  std::optional<LimitsFailure> outcome_;
};

Expected<void, LimitsFailure> check_shared_texts_header(zip_file_t* part,
                                                        detail::InflateAllowance& allowance,
                                                        std::span<std::uint8_t> buffer) {
  SharedTextsScan scan;
  if (!scan.valid()) return make_unexpected(LimitsFailure::kDamagedTexts);
  for (;;) {
    std::size_t count = 0;
    const detail::PartRead read = detail::read_part(part, allowance, buffer, &count);
    if (read == detail::PartRead::kAllowanceSpent || read == detail::PartRead::kFailed) {
      scan.fail();
      break;
    }
    const bool last = read == detail::PartRead::kEnd;
    if (!scan.feed(buffer.data(), count, last)) {
      scan.fail();
      break;
    }
    if (scan.decided()) break;
  }
  if (scan.outcome()) return make_unexpected(*scan.outcome());
  return {};
}

Expected<void, LimitsFailure> check_part(zip_t* archive, zip_uint64_t index,
                                         detail::InflateAllowance& allowance,
                                         std::span<std::uint8_t> buffer) {
  zip_file_t* part = zip_fopen_index(archive, index, 0);
  if (part == nullptr) return make_unexpected(LimitsFailure::kUnreadablePart);
  const char* name = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
  Expected<void, LimitsFailure> result;
  if (name != nullptr && is_shared_texts_part(name)) {
    result = check_shared_texts_header(part, allowance, buffer);
  }
  while (result) {
    std::size_t count = 0;
    const detail::PartRead read = detail::read_part(part, allowance, buffer, &count);
    if (read == detail::PartRead::kEnd) break;
    if (read != detail::PartRead::kData) {
      result = make_unexpected(LimitsFailure::kContentTooLargeOrDamaged);
    }
  }
  zip_fclose(part);
  return result;
}

}  // namespace

std::string_view limits_failure_text(LimitsFailure failure) {
  switch (failure) {
    case LimitsFailure::kFileTooLarge:
      return "the file is too large";
    case LimitsFailure::kNotAWorkbook:
      return "not a workbook";
    case LimitsFailure::kTooManyParts:
      return "too many parts";
    case LimitsFailure::kUnreadablePart:
      return "unreadable part";
    case LimitsFailure::kTooManyTexts:
      return "too many texts";
    case LimitsFailure::kDamagedTexts:
      return "damaged texts";
    case LimitsFailure::kContentTooLargeOrDamaged:
      return "the content is too large or damaged";
  }
  return "not a workbook";
}

Expected<void, LimitsFailure> check_workbook_limits(std::span<const std::uint8_t> file) {
  if (file.size() > kMaxWorkbookBytes) return make_unexpected(LimitsFailure::kFileTooLarge);
  // libzip opens bytes too short for an end-of-directory record as an empty
  // archive; they hold no archive at all.
  if (file.size() < kEndOfDirectorySize) return make_unexpected(LimitsFailure::kNotAWorkbook);
  const detail::MemoryArchive archive(file);
  if (!archive.valid()) return make_unexpected(LimitsFailure::kNotAWorkbook);
  const zip_int64_t parts = zip_get_num_entries(archive.get(), 0);
  if (parts < 0) return make_unexpected(LimitsFailure::kNotAWorkbook);
  if (static_cast<std::uint64_t>(parts) > kMaxWorkbookParts) {
    return make_unexpected(LimitsFailure::kTooManyParts);
  }
  detail::InflateAllowance allowance{kMaxInflatedBytes};
  std::array<std::uint8_t, kReadBufferSize> buffer;
  for (zip_int64_t i = 0; i < parts; ++i) {
    TAVREL_TRY(check_part(archive.get(), static_cast<zip_uint64_t>(i), allowance, buffer));
  }
  return {};
}

}  // namespace xlsx
