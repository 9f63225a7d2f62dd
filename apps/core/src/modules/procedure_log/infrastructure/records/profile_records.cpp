/*
 * Keeps four practitioner settings as separate values at the root of one document. The getters
 * hold the document's mutex only while a value is copied out, then parse it with the lock
 * released; the setters and the clearing go through run_store_edit. Redevance, engagement and
 * payment delay treat an absent key and the default as the same thing: the setter removes the key
 * for a default, and the getter gives that default back when nothing is there. A document failure
 * comes back as an error text, whereas content that cannot be used does not.
 */
#include "modules/procedure_log/infrastructure/records/profile_records.h"

#include <string>
#include <utility>

#include "foundation/crdt/doc_values.h"
#include "modules/procedure_log/domain/profile_setting_texts.h"

namespace tavrel::core::procedure_log {

namespace {

// Root keys of the profile document. Frozen by the stored data.
constexpr std::string_view kBillingProfileKey = "billing_profile";
constexpr std::string_view kRedevanceKey = "redevance";
constexpr std::string_view kOptamEngagementKey = "optam_engagement";
constexpr std::string_view kPaymentDelayKey = "payment_delay_days";

class DocumentProfileRecords final : public ProfileRecords {
 public:
  explicit DocumentProfileRecords(DocumentHandle handle) : handle_(std::move(handle)) {}

  StoreResult<std::optional<BillingProfile>> billing_profile() override {
    auto text = read_string(kBillingProfileKey);
    if (!text) return make_unexpected(std::move(text).error());
    // An absent key is a success without a profile, distinct from the read failure returned just
    // above.
    if (!*text) return std::optional<BillingProfile>{};
    return parse_billing_profile_code(**text);
  }

  StoreResult<void> set_billing_profile(const BillingProfile& profile) override {
    return write_string(kBillingProfileKey, billing_profile_code(profile));
  }

  StoreResult<RedevanceSchedule> redevance() override {
    auto text = read_string(kRedevanceKey);
    if (!text) return make_unexpected(std::move(text).error());
    if (!*text) return RedevanceSchedule{};
    // A text that does not parse gives the same empty schedule as an absent key, so a caller
    // cannot tell the two apart.
    return parse_redevance_schedule(**text).value_or(RedevanceSchedule{});
  }

  StoreResult<void> set_redevance(const RedevanceSchedule& schedule) override {
    // Both parts have to be empty. A base rate of 0 with one later change to 1000 is a real
    // schedule and is written; testing the base alone would lose that change.
    if (schedule.base_rate == 0 && schedule.changes.empty()) {
      return write_string(kRedevanceKey, std::nullopt);
    }
    return write_string(kRedevanceKey, format_redevance_schedule(schedule));
  }

  StoreResult<EngagementSchedule> optam_engagement() override {
    auto text = read_string(kOptamEngagementKey);
    if (!text) return make_unexpected(std::move(text).error());
    if (!*text) return EngagementSchedule{};
    return parse_engagement_schedule(**text).value_or(EngagementSchedule{});
  }

  StoreResult<void> set_optam_engagement(const EngagementSchedule& steps) override {
    if (steps.steps.empty()) return write_string(kOptamEngagementKey, std::nullopt);
    return write_string(kOptamEngagementKey, format_engagement_schedule(steps));
  }

  StoreResult<std::uint16_t> payment_delay_days() override {
    // Declared before the inner block so that the result outlives the lock, which is released
    // before the error text is made or the range is checked.
    Expected<std::optional<std::int64_t>, DocumentError> days = std::optional<std::int64_t>{};
    {
      DocumentLock lock(handle_.state->mutex);
      days = read_doc_int(handle_.state->state.document, crdt::ObjId::root(), kPaymentDelayKey);
    }
    if (!days) return make_unexpected(store_error_text(std::move(days).error()));
    // The range is checked on the 64-bit value, before the cast: 0 and 365 are kept, -1 and 366
    // give 15. What passes fits in 16 bits, so the cast loses nothing.
    if (!*days || **days < 0 || **days > kMaxPaymentDelayDays) return kDefaultPaymentDelayDays;
    return static_cast<std::uint16_t>(**days);
  }

  StoreResult<void> set_payment_delay_days(std::uint16_t days) override {
    const std::optional<std::int64_t> value =
        days == kDefaultPaymentDelayDays ? std::nullopt : std::optional<std::int64_t>(days);
    return run_store_edit(handle_, [value](const crdt::Document& doc, crdt::Transaction& tx) {
      return write_doc_int(doc, tx, crdt::ObjId::root(), kPaymentDelayKey, value);
    });
  }

  StoreResult<void> clear() override {
    return run_store_edit(
        handle_,
        [](const crdt::Document& doc, crdt::Transaction& tx) -> Expected<void, DocumentError> {
          const auto& root = crdt::ObjId::root();
          // The four removals share one edit. A failure ends the edit at that key and is returned,
          // and the delay goes last through the integer writer because it is not stored as text.
          for (std::string_view key : {kBillingProfileKey, kRedevanceKey, kOptamEngagementKey}) {
            TAVREL_TRY(write_doc_string(doc, tx, root, key, std::nullopt));
          }
          return write_doc_int(doc, tx, root, kPaymentDelayKey, std::nullopt);
        });
  }

 private:
  // Copies the text out under the lock, so callers parse a string of their own. The outer result
  // tells whether the read worked, the inner optional whether the key held a text.
  StoreResult<std::optional<std::string>> read_string(std::string_view key) {
    Expected<std::optional<std::string>, DocumentError> text = std::optional<std::string>{};
    {
      DocumentLock lock(handle_.state->mutex);
      text = read_doc_string(handle_.state->state.document, crdt::ObjId::root(), key);
    }
    if (!text) return make_unexpected(store_error_text(std::move(text).error()));
    return std::move(text).value();
  }

  StoreResult<void> write_string(std::string_view key, std::optional<std::string> value) {
    // The value is captured by reference, so the edit has to run before this method returns; the
    // key is a view of one of the constants above, which live as long as the program.
    return run_store_edit(handle_, [key, &value](const crdt::Document& doc, crdt::Transaction& tx) {
      return write_doc_string(doc, tx, crdt::ObjId::root(), key,
                              value ? std::optional<std::string_view>(*value) : std::nullopt);
    });
  }

  const DocumentHandle handle_;
};

}  // namespace

std::shared_ptr<ProfileRecords> make_profile_records(DocumentHandle handle) {
  return std::make_shared<DocumentProfileRecords>(std::move(handle));
}

}  // namespace tavrel::core::procedure_log
