#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "modules/procedure_log/domain/entry_map_keys.h"
#include "modules/procedure_log/domain/procedure_entry.h"

namespace tavrel::core::procedure_log {
namespace {

TEST(EntryMapKeys, FixedKeysAreDistinctAndOutsideEveryPrefix) {
  // A fixed key that shared a text with another, or started with a list
  // prefix, would be read back as the wrong field or removed as stale.
  std::set<std::string_view> seen;
  for (const std::string_view key : entry_keys::kFixedKeys) {
    EXPECT_TRUE(seen.insert(key).second) << key;
    for (const std::string_view prefix : entry_keys::kPrefixes) {
      EXPECT_FALSE(key.starts_with(prefix)) << key << " / " << prefix;
    }
  }
  for (const std::string_view a : entry_keys::kPrefixes) {
    EXPECT_EQ(a.back(), entry_keys::kFieldSeparator) << a;
    for (const std::string_view b : entry_keys::kPrefixes) {
      if (a != b) {
        EXPECT_FALSE(b.starts_with(a)) << a << " is a prefix of " << b;
      }
    }
  }
  EXPECT_EQ(entry_keys::kPathologyId, "pathology_id");
  EXPECT_EQ(entry_keys::kAttentionDismissedPrefix, "attention_dismissed:");
}

crypto::Uuid id(std::uint8_t n) {
  crypto::Uuid::Bytes bytes{};
  bytes[15] = n;
  return crypto::Uuid(bytes);
}

TEST(ProcedureEntry, DefaultIsTheFallbackOfEveryStoredField) {
  const ProcedureEntry entry;
  const EntryContent& c = entry.content;
  EXPECT_EQ(c.surgery_date, kEpochDate);
  EXPECT_EQ(c.beneficiary, Beneficiary::standard);
  EXPECT_FALSE(c.emergency || c.estimate_given || c.settled || c.adverse_event);
  EXPECT_FALSE(c.duration || c.over_fee || c.laterality || c.laboratory || c.sex);
  EXPECT_EQ(entry.created_at.time_since_epoch().count(), 0);
  EXPECT_EQ(entry.updated_at, entry.created_at);
  EXPECT_FALSE(entry.deleted_at.has_value());
}

TEST(ProcedureEntry, EqualityLooksAtEveryField) {
  // The writer compares a normalised content with the stored one to decide
  // whether to write; a field left out of the comparison would lose edits.
  using Edit = std::function<void(ProcedureEntry&)>;
  const std::vector<std::pair<const char*, Edit>> edits = {
      {"id", [](ProcedureEntry& e) { e.id = id(1); }},
      {"created_at", [](ProcedureEntry& e) { e.created_at += std::chrono::nanoseconds(1); }},
      {"updated_at", [](ProcedureEntry& e) { e.updated_at += std::chrono::milliseconds(1); }},
      {"deleted_at", [](ProcedureEntry& e) { e.deleted_at = UtcTime{}; }},
      {"surgery_date",
       [](ProcedureEntry& e) {
         e.content.surgery_date =
             std::chrono::year{2024} / std::chrono::month{1} / std::chrono::day{2};
       }},
      {"last_name", [](ProcedureEntry& e) { e.content.last_name = "A"; }},
      {"first_name", [](ProcedureEntry& e) { e.content.first_name = "B"; }},
      {"birth_date", [](ProcedureEntry& e) { e.content.birth_date = kEpochDate; }},
      {"sex", [](ProcedureEntry& e) { e.content.sex = Sex::female; }},
      {"tags", [](ProcedureEntry& e) { e.content.tags.push_back(id(2)); }},
      {"pathologies", [](ProcedureEntry& e) { e.content.pathologies.push_back(id(2)); }},
      {"laterality", [](ProcedureEntry& e) { e.content.laterality = Laterality::bilateral; }},
      {"surgery_types",
       [](ProcedureEntry& e) {
         e.content.surgery_types.push_back({id(3), {}});
       }},
      {"laboratory", [](ProcedureEntry& e) { e.content.laboratory = id(4); }},
      {"duration", [](ProcedureEntry& e) { e.content.duration = 1; }},
      {"notes", [](ProcedureEntry& e) { e.content.notes = " "; }},
      {"acts", [](ProcedureEntry& e) { e.content.acts.push_back(EntryAct{}); }},
      {"over_fee", [](ProcedureEntry& e) { e.content.over_fee = 0; }},
      {"beneficiary", [](ProcedureEntry& e) { e.content.beneficiary = Beneficiary::ame; }},
      {"emergency", [](ProcedureEntry& e) { e.content.emergency = true; }},
      {"over_fee_reason",
       [](ProcedureEntry& e) { e.content.over_fee_reason = OverFeeReason::freeFees; }},
      {"estimate_given", [](ProcedureEntry& e) { e.content.estimate_given = true; }},
      {"dismissed_suggestions",
       [](ProcedureEntry& e) { e.content.dismissed_suggestions.push_back("QZFA001"); }},
      {"payments", [](ProcedureEntry& e) { e.content.payments.push_back(EntryPayment{}); }},
      {"settled", [](ProcedureEntry& e) { e.content.settled = true; }},
      {"adverse_event", [](ProcedureEntry& e) { e.content.adverse_event = true; }},
      {"adverse_event_type", [](ProcedureEntry& e) { e.content.adverse_event_type = id(5); }},
      {"adverse_event_severity",
       [](ProcedureEntry& e) { e.content.adverse_event_severity = AdverseEventSeverity::minor; }},
      {"adverse_event_description",
       [](ProcedureEntry& e) { e.content.adverse_event_description = "x"; }},
      {"post_op_outcome",
       [](ProcedureEntry& e) { e.content.post_op_outcome = PostOpOutcome::uneventful; }},
      {"follow_up_notes", [](ProcedureEntry& e) { e.content.follow_up_notes = "x"; }},
      {"satisfaction", [](ProcedureEntry& e) { e.content.satisfaction = Satisfaction::neutral; }},
      {"dismissed_attention",
       [](ProcedureEntry& e) { e.content.dismissed_attention.push_back(AttentionKey::coding()); }},
  };
  const ProcedureEntry base;
  for (const auto& [field, edit] : edits) {
    ProcedureEntry changed = base;
    edit(changed);
    EXPECT_NE(changed, base) << field;
  }

  // Inside the listed items too.
  const std::vector<std::pair<const char*, std::function<void(EntryAct&)>>> act_edits = {
      {"codification_id", [](EntryAct& a) { a.codification_id = id(6); }},
      {"activity", [](EntryAct& a) { a.activity = 1; }},
      {"phase", [](EntryAct& a) { a.phase = 0; }},
      {"modifiers", [](EntryAct& a) { a.modifiers = {'A'}; }},
      {"association", [](EntryAct& a) { a.association = AssociationCode::principal; }},
      {"side", [](EntryAct& a) { a.side = LimbSide::left; }},
  };
  for (const auto& [field, edit] : act_edits) {
    EntryAct act;
    edit(act);
    EXPECT_NE(act, EntryAct{}) << field;
  }
  EntryPayment payment;
  payment.kind = PaymentKind::ccam;
  EXPECT_NE(payment, EntryPayment{});
  EXPECT_NE((EntrySurgery{id(1), LimbSide::right}), (EntrySurgery{id(1), LimbSide::left}));
}

}  // namespace
}  // namespace tavrel::core::procedure_log
