#include "modules/procedure_log/domain/profile_setting_readers.h"

#include <string_view>
#include <utility>

#include "foundation/text/white_space.h"
#include "modules/procedure_log/domain/profile_setting_texts.h"

namespace tavrel::core::procedure_log {
namespace {

// The settings as the failure texts name them.
constexpr std::string_view kBillingProfileSetting = "billing profile";
constexpr std::string_view kRedevanceSetting = "redevance";
constexpr std::string_view kOptamEngagementSetting = "optam engagement";
constexpr std::string_view kFavoriteChaptersSetting = "favorite chapters";

BackupError invalid_setting(std::string_view setting) {
  return BackupError(BackupError::Kind::kInvalidFile, std::string(setting));
}

template <class T>
tavrel::Expected<T, BackupError> read_setting(std::optional<T> value, std::string_view setting) {
  if (!value) return tavrel::make_unexpected(invalid_setting(setting));
  return std::move(*value);
}

std::optional<std::uint32_t> parse_chapter_id(std::string_view word) {
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  if (word.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace

tavrel::Expected<BillingProfile, BackupError> read_billing_profile_setting(std::string text) {
  return read_setting(parse_billing_profile_code(text), kBillingProfileSetting);
}

tavrel::Expected<RedevanceSchedule, BackupError> read_redevance_setting(std::string text) {
  return read_setting(parse_redevance_schedule(text), kRedevanceSetting);
}

tavrel::Expected<EngagementSchedule, BackupError> read_optam_engagement_setting(std::string text) {
  return read_setting(parse_engagement_schedule(text), kOptamEngagementSetting);
}

tavrel::Expected<std::set<std::uint32_t>, BackupError> read_favorite_chapters_setting(
    std::string text) {
  std::set<std::uint32_t> chapters;
  for (const std::string_view word : split_words(text)) {
    const std::optional<std::uint32_t> id = parse_chapter_id(word);
    if (!id) return tavrel::make_unexpected(invalid_setting(kFavoriteChaptersSetting));
    chapters.insert(*id);
  }
  return chapters;
}

}  // namespace tavrel::core::procedure_log
