#include "modules/procedure_log/domain/profile_setting_texts.h"

#include <vector>

#include "foundation/text/white_space.h"
#include "modules/procedure_log/domain/calendar_date_text.h"
#include "modules/procedure_log/domain/plain_decimal.h"
#include "modules/procedure_log/domain/stored_names.h"

namespace tavrel::core::procedure_log {
namespace {

// The older spelling of optamAco, still read.
constexpr std::string_view kOptamAcoAlias = "optam_aco";

constexpr char kDateSeparator = ':';
constexpr char kRatesSeparator = '/';

std::optional<PracticeOption> parse_profile_option(std::string_view word) {
  if (word == kOptamAcoAlias) return PracticeOption::optamAco;
  return parse_practice_option(word);
}

// Cuts `word` at its first `separator`; false when it holds none.
bool cut(std::string_view word, char separator, std::string_view& before, std::string_view& after) {
  const std::size_t at = word.find(separator);
  if (at == std::string_view::npos) return false;
  before = word.substr(0, at);
  after = word.substr(at + 1);
  return true;
}

}  // namespace

std::optional<BillingProfile> parse_billing_profile_code(std::string_view text) {
  const std::vector<std::string_view> words = split_words(text);
  if (words.size() != 3) return std::nullopt;
  const std::optional<Specialty> specialty = parse_specialty(words[0]);
  const std::optional<ConventionSector> sector = parse_convention_sector(words[1]);
  const std::optional<PracticeOption> option = parse_profile_option(words[2]);
  if (!specialty || !sector || !option) return std::nullopt;
  const BillingProfile profile{*specialty, *sector, *option};
  if (!supported_billing_profile(profile)) return std::nullopt;
  return profile;
}

std::string billing_profile_code(const BillingProfile& profile) {
  std::string text(stored_name(profile.specialty));
  text.push_back(' ');
  text.append(stored_name(profile.sector));
  text.push_back(' ');
  text.append(stored_name(profile.option));
  return text;
}

std::optional<RedevanceSchedule> parse_redevance_schedule(std::string_view text) {
  const std::vector<std::string_view> words = split_words(text);
  // More changes than a schedule holds can never be valid: refuse before
  // reading them.
  if (words.empty() || words.size() > 1 + kMaxRedevanceChanges + 1) return std::nullopt;
  const std::optional<std::uint16_t> base_rate = parse_rate(words[0]);
  if (!base_rate) return std::nullopt;
  std::vector<RedevanceChange> changes;
  changes.reserve(words.size() - 1);
  for (std::size_t i = 1; i < words.size(); ++i) {
    std::string_view date_text;
    std::string_view rate_text;
    if (!cut(words[i], kDateSeparator, date_text, rate_text)) return std::nullopt;
    const std::optional<CalendarDate> date = parse_calendar_date(date_text);
    const std::optional<std::uint16_t> rate = parse_rate(rate_text);
    if (!date || !rate) return std::nullopt;
    changes.push_back({*date, *rate});
  }
  auto schedule = build_redevance_schedule(*base_rate, changes);
  if (!schedule) return std::nullopt;
  return std::move(*schedule);
}

std::string format_redevance_schedule(const RedevanceSchedule& schedule) {
  std::string text = plain_decimal(schedule.base_rate);
  for (const auto& [date, rate] : schedule.changes) {
    text.push_back(' ');
    text.append(calendar_date_text(date));
    text.push_back(kDateSeparator);
    text.append(plain_decimal(rate));
  }
  return text;
}

std::optional<EngagementSchedule> parse_engagement_schedule(std::string_view text) {
  const std::vector<std::string_view> words = split_words(text);
  if (words.size() > kMaxEngagementSteps + 1) return std::nullopt;
  std::vector<EngagementStep> steps;
  steps.reserve(words.size());
  for (const std::string_view word : words) {
    std::string_view date_text;
    std::string_view rates_text;
    std::string_view max_text;
    std::string_view min_text;
    if (!cut(word, kDateSeparator, date_text, rates_text) ||
        !cut(rates_text, kRatesSeparator, max_text, min_text)) {
      return std::nullopt;
    }
    const std::optional<CalendarDate> date = parse_calendar_date(date_text);
    const std::optional<std::uint16_t> max_rate = parse_rate(max_text);
    const std::optional<std::uint16_t> min_rate = parse_rate(min_text);
    if (!date || !max_rate || !min_rate) return std::nullopt;
    steps.push_back({*date, *max_rate, *min_rate});
  }
  auto schedule = build_engagement_schedule(steps);
  if (!schedule) return std::nullopt;
  return std::move(*schedule);
}

std::string format_engagement_schedule(const EngagementSchedule& schedule) {
  std::string text;
  for (const auto& [date, rates] : schedule.steps) {
    if (!text.empty()) text.push_back(' ');
    text.append(calendar_date_text(date));
    text.push_back(kDateSeparator);
    text.append(plain_decimal(rates.max_over_fee_rate));
    text.push_back(kRatesSeparator);
    text.append(plain_decimal(rates.min_opposable_rate));
  }
  return text;
}

}  // namespace tavrel::core::procedure_log
