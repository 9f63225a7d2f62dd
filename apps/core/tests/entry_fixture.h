// Small builders for the entry-model tests: ids, dates, catalog items and
// payments, so that each case reads as the values it is about.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "crypto/uuid.h"
#include "modules/procedure_log/domain/calendar_date.h"
#include "modules/procedure_log/domain/catalog_entry.h"
#include "modules/procedure_log/domain/entry_content.h"
#include "modules/procedure_log/domain/entry_payment.h"

namespace tavrel::core::procedure_log::testing {

// A version-4 id whose last byte is `n` (and first byte `first`).
inline crypto::Uuid id(std::uint8_t n, std::uint8_t first = 0x20) {
  crypto::Uuid::Bytes bytes{};
  bytes[0] = first;
  bytes[6] = 0x40;
  bytes[8] = 0x80;
  bytes[15] = n;
  return crypto::Uuid(bytes);
}

inline CalendarDate ymd(int y, unsigned m, unsigned d) {
  return CalendarDate{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

inline CatalogEntry item(crypto::Uuid item_id, CatalogKind kind, std::string label,
                         std::optional<std::string> code = std::nullopt,
                         std::optional<TagColor> color = std::nullopt) {
  CatalogEntry entry;
  entry.id = item_id;
  entry.kind = kind;
  entry.label = std::move(label);
  entry.code = std::move(code);
  entry.color = color;
  return entry;
}

inline EntryPayment payment(std::int64_t amount, std::optional<PaymentKind> kind = std::nullopt,
                            std::uint8_t n = 1, CalendarDate date = ymd(2024, 3, 1),
                            std::string reference = {}) {
  EntryPayment p;
  p.id = id(n, 0x70);
  p.date = date;
  p.reference = std::move(reference);
  p.amount_cents = amount;
  p.kind = kind;
  return p;
}

// A normalised content with every one of its 29 fields away from its
// default value.
inline EntryContent full_content() {
  EntryContent c;
  c.surgery_date = ymd(2024, 3, 15);
  c.last_name = "Dupont";
  c.first_name = "\u00c9ric";
  c.birth_date = ymd(1980, 2, 29);
  c.sex = Sex::male;
  c.tags = {id(1), id(2)};
  c.pathologies = {id(3)};
  c.laterality = Laterality::bilateral;
  c.surgery_types = {{id(4), LimbSide::left}, {id(4), LimbSide::right}};
  c.laboratory = id(5);
  c.duration = 95;
  c.notes = "  two spaces first\nthen a line";
  c.acts = {{id(6), 1, 0, {'J', 'K'}, AssociationCode::principal, LimbSide::left},
            {id(7), std::nullopt, 3, {}, std::nullopt, std::nullopt}};
  c.over_fee = 12000;
  c.beneficiary = Beneficiary::c2S;
  c.emergency = true;
  c.over_fee_reason = OverFeeReason::patientRequirement;
  c.estimate_given = true;
  c.dismissed_suggestions = {"ABCD123", "EFGH456"};
  c.payments = {payment(5000, PaymentKind::ccam, 1, ymd(2024, 3, 15), "Ch\u00e8que 12"),
                payment(7000, std::nullopt, 2, ymd(2024, 4, 1))};
  c.settled = true;
  c.adverse_event = true;
  c.adverse_event_type = id(8);
  c.adverse_event_severity = AdverseEventSeverity::major;
  c.adverse_event_description = "Saignement";
  c.post_op_outcome = PostOpOutcome::complications;
  c.follow_up_notes = "Revu \u00e0 J15";
  c.satisfaction = Satisfaction::satisfied;
  c.dismissed_attention = {AttentionKey::coding(),
                           AttentionKey::for_rule(ComplianceRule::writtenEstimate)};
  return c;
}

}  // namespace tavrel::core::procedure_log::testing
