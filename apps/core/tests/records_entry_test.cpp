// The procedure entry map: the round trip of every field through the
// document, the exact stored keys, stale keys, tolerant reading, and the
// size of the change one edit makes.
#include <gtest/gtest.h>

#include <functional>

#include "modules/procedure_log/infrastructure/records/entry_reader.h"
#include "modules/procedure_log/infrastructure/records/procedure_records.h"
#include "records_fixture.h"

namespace tavrel::core {
namespace {

using namespace procedure_log;
using testing::at_ms;
using testing::date;
using testing::RecordsDocument;
using testing::uuid;

constexpr std::string_view kEntries = "procedure_log.entries";

// Every field set, in the form the reader gives back (sorted markers,
// payments by date, sorted modifiers, millisecond times), with a surgery
// type and a codification item listed twice.
ProcedureEntry full_entry() {
  ProcedureEntry e;
  e.id = uuid(1, 0xe0);
  auto& c = e.content;
  c.surgery_date = date(2024, 2, 29);
  c.last_name = "Dupont-Éloïse";
  c.first_name = "Zoé";
  c.birth_date = date(1950, 12, 31);
  c.sex = Sex::female;
  c.tags = {uuid(2), uuid(3)};
  c.pathologies = {uuid(4)};
  c.laterality = Laterality::bilateral;
  c.surgery_types = {
      {uuid(5), LimbSide::left}, {uuid(5), LimbSide::right}, {uuid(6), std::nullopt}};
  c.laboratory = uuid(7);
  c.duration = 1440;
  c.notes = "Notes\nsur deux lignes";
  c.acts = {EntryAct{uuid(8), 1, 0, {'A', 'J'}, AssociationCode::principal, LimbSide::left},
            EntryAct{uuid(8), 4, 9, {}, AssociationCode::separateTime, std::nullopt},
            EntryAct{uuid(9), std::nullopt, std::nullopt, {'7'}, std::nullopt, LimbSide::right}};
  c.over_fee = 100'000'000;
  c.beneficiary = Beneficiary::c2S;
  c.emergency = true;
  c.over_fee_reason = OverFeeReason::outsideCarePathway;
  c.estimate_given = true;
  c.dismissed_suggestions = {"HBQK002", "QZFA001"};
  c.payments = {
      EntryPayment{uuid(11), date(2024, 3, 1), "chèque 12", 4500, PaymentKind::ccam},
      EntryPayment{uuid(10), date(2024, 3, 2), "", 1, std::nullopt},
      EntryPayment{uuid(12), date(2024, 3, 2), "virement", 100'000'000, PaymentKind::overFee}};
  c.settled = true;
  c.adverse_event = true;
  c.adverse_event_type = uuid(13);
  c.adverse_event_severity = AdverseEventSeverity::critical;
  c.adverse_event_description = "Saignement";
  c.post_op_outcome = PostOpOutcome::complications;
  c.follow_up_notes = "Revoir J+7";
  c.satisfaction = Satisfaction::verySatisfied;
  c.dismissed_attention = {AttentionKey::coding(), AttentionKey::follow_up(),
                           AttentionKey::for_rule(ComplianceRule::writtenEstimate)};
  e.created_at = at_ms(1'700'000'000'123);
  e.updated_at = at_ms(1'700'000'100'456);
  e.deleted_at = at_ms(1'700'000'200'789);
  return e;
}

std::string sub(std::string_view prefix, const crypto::Uuid& id, std::string_view rest) {
  return std::string(prefix) + id.to_string() + std::string(rest);
}

TEST(RecordsEntryMap, FullEntryStoresExactlyTheLayoutKeys) {
  RecordsDocument entries(kEntries);
  auto store = make_procedure_records(entries.handle());
  const ProcedureEntry e = full_entry();
  ASSERT_TRUE(store->save(e));
  const std::set<std::string> expected = {"surgery_date",
                                          "patient_last_name",
                                          "patient_first_name",
                                          "patient_birth_date",
                                          "patient_sex",
                                          "tag_ids",
                                          "pathology_id",
                                          "laterality",
                                          "surgery_type_id",
                                          sub("surgery:", uuid(5), ":side"),
                                          sub("surgery:", uuid(5), "#2:side"),
                                          "laboratory_id",
                                          "duration_minutes",
                                          "notes",
                                          "codification_ids",
                                          sub("act:", uuid(8), ":activity"),
                                          sub("act:", uuid(8), ":phase"),
                                          sub("act:", uuid(8), ":modifiers"),
                                          sub("act:", uuid(8), ":association"),
                                          sub("act:", uuid(8), ":side"),
                                          sub("act:", uuid(8), "#2:activity"),
                                          sub("act:", uuid(8), "#2:phase"),
                                          sub("act:", uuid(8), "#2:association"),
                                          sub("act:", uuid(9), ":modifiers"),
                                          sub("act:", uuid(9), ":side"),
                                          "over_fee_cents",
                                          "beneficiary",
                                          "emergency",
                                          "over_fee_reason",
                                          "estimate_given",
                                          "dismissed:HBQK002",
                                          "dismissed:QZFA001",
                                          sub("payment:", uuid(10), ":date"),
                                          sub("payment:", uuid(10), ":amount_cents"),
                                          sub("payment:", uuid(11), ":date"),
                                          sub("payment:", uuid(11), ":reference"),
                                          sub("payment:", uuid(11), ":amount_cents"),
                                          sub("payment:", uuid(11), ":kind"),
                                          sub("payment:", uuid(12), ":date"),
                                          sub("payment:", uuid(12), ":reference"),
                                          sub("payment:", uuid(12), ":amount_cents"),
                                          sub("payment:", uuid(12), ":kind"),
                                          "payments_settled",
                                          "adverse_event",
                                          "adverse_event_type_id",
                                          "adverse_event_severity",
                                          "adverse_event_description",
                                          "post_op_outcome",
                                          "follow_up_notes",
                                          "satisfaction",
                                          "attention_dismissed:coding",
                                          "attention_dismissed:follow_up",
                                          "attention_dismissed:rule:written_estimate",
                                          "created_at",
                                          "updated_at",
                                          "deleted_at"};
  EXPECT_EQ(entries.map_keys(e.id.to_string()), expected);
  testing::with_document(entries.handle(), [&](DocumentState& state) {
    auto map = *read_doc_map(state.document, crdt::ObjId::root(), e.id.to_string());
    auto text = [&](std::string_view key) { return **read_doc_string(state.document, *map, key); };
    EXPECT_EQ(text("surgery_type_id"),
              uuid(5).to_string() + " " + uuid(5).to_string() + " " + uuid(6).to_string());
    EXPECT_EQ(text(sub("surgery:", uuid(5), "#2:side")), "right");
    EXPECT_EQ(text("beneficiary"), "c2s");
    EXPECT_EQ(text("over_fee_reason"), "outside_care_pathway");
    EXPECT_EQ(text(sub("act:", uuid(8), ":modifiers")), "AJ");
    EXPECT_EQ(**read_doc_int(state.document, *map, sub("act:", uuid(8), "#2:association")), 5);
    EXPECT_EQ(**read_doc_int(state.document, *map, "emergency"), 1);
    EXPECT_EQ(**read_doc_timestamp(state.document, *map, "created_at"), 1'700'000'000'123);
    EXPECT_EQ(**read_doc_text(state.document, *map, "notes"), "Notes\nsur deux lignes");
  });
}

// Each row changes the full entry; the result must come back equal, from
// the live document and from a fresh load of what was stored.
struct RoundTripRow {
  const char* name;
  std::function<void(ProcedureEntry&)> change;
};

TEST(RecordsEntryMap, EveryFieldRoundTripsThroughTheStoredDocument) {
  const std::vector<RoundTripRow> rows = {
      {"full", [](ProcedureEntry&) {}},
      {"defaults",
       [](ProcedureEntry& e) {
         e.content = EntryContent{};
         e.deleted_at.reset();
       }},
      {"beneficiary ame, male, left",
       [](ProcedureEntry& e) {
         e.content.beneficiary = Beneficiary::ame;
         e.content.sex = Sex::male;
         e.content.laterality = Laterality::left;
       }},
      {"zero over-fee and one-minute duration",
       [](ProcedureEntry& e) {
         e.content.over_fee = 0;
         e.content.duration = 1;
       }},
      {"every association and severity",
       [](ProcedureEntry& e) {
         e.content.acts = {EntryAct{uuid(8), 9, 0, {'F', 'U'}, AssociationCode::half, {}},
                           EntryAct{uuid(8), 1, 1, {}, AssociationCode::threeQuarters, {}},
                           EntryAct{uuid(8), 2, 2, {}, AssociationCode::specific, {}}};
         e.content.adverse_event_severity = AdverseEventSeverity::minor;
         e.content.post_op_outcome = PostOpOutcome::uneventful;
         e.content.satisfaction = Satisfaction::veryDissatisfied;
         e.content.over_fee_reason = OverFeeReason::freeFees;
       }},
      {"times before 1970",
       [](ProcedureEntry& e) {
         e.created_at = at_ms(-86'400'001);
         e.updated_at = at_ms(-1);
         e.deleted_at.reset();
       }},
      {"all rule keys",
       [](ProcedureEntry& e) {
         e.content.dismissed_attention = {AttentionKey::for_rule(ComplianceRule::freeFeesInSector1),
                                          AttentionKey::for_rule(ComplianceRule::overFeeOnC2S)};
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    RecordsDocument entries(kEntries);
    auto store = make_procedure_records(entries.handle());
    ProcedureEntry e = full_entry();
    row.change(e);
    ASSERT_TRUE(store->save(e));
    auto got = store->get(e.id);
    ASSERT_TRUE(got);
    ASSERT_TRUE(*got);
    EXPECT_EQ(**got, e);
    auto reloaded = make_procedure_records(entries.reopen())->all();
    ASSERT_TRUE(reloaded);
    ASSERT_EQ((*reloaded)->size(), 1u);
    EXPECT_EQ((*reloaded)->front(), e);
  }
}

TEST(RecordsEntryMap, SubMillisecondTimeIsDroppedOnWriting) {
  RecordsDocument entries(kEntries);
  auto store = make_procedure_records(entries.handle());
  ProcedureEntry e = full_entry();
  e.updated_at = at_ms(5) + std::chrono::nanoseconds(999'999);
  ASSERT_TRUE(store->save(e));
  EXPECT_EQ((**store->get(e.id)).updated_at, at_ms(5));
}

TEST(RecordsEntryMap, ItemsThatLeftAListLoseTheirKeysAndNothingElse) {
  RecordsDocument entries(kEntries);
  auto store = make_procedure_records(entries.handle());
  ProcedureEntry e = full_entry();
  ASSERT_TRUE(store->save(e));
  const auto before = entries.map_keys(e.id.to_string());
  auto& c = e.content;
  c.surgery_types.erase(c.surgery_types.begin() + 1);  // second occurrence of uuid(5)
  c.acts.erase(c.acts.begin() + 2);                    // the act on uuid(9)
  c.payments.erase(c.payments.begin() + 2);            // payment uuid(12)
  c.dismissed_suggestions = {"QZFA001"};
  c.dismissed_attention = {AttentionKey::follow_up()};
  ASSERT_TRUE(store->save(e));
  std::set<std::string> gone;
  const auto after = entries.map_keys(e.id.to_string());
  for (const auto& key : before) {
    if (!after.contains(key)) gone.insert(key);
  }
  EXPECT_EQ(gone,
            (std::set<std::string>{
                sub("surgery:", uuid(5), "#2:side"), sub("act:", uuid(9), ":modifiers"),
                sub("act:", uuid(9), ":side"), sub("payment:", uuid(12), ":date"),
                sub("payment:", uuid(12), ":reference"), sub("payment:", uuid(12), ":amount_cents"),
                sub("payment:", uuid(12), ":kind"), "dismissed:HBQK002",
                "attention_dismissed:coding", "attention_dismissed:rule:written_estimate"}));
  EXPECT_TRUE(std::includes(before.begin(), before.end(), after.begin(), after.end()));
  EXPECT_EQ(**store->get(e.id), e);
}

TEST(RecordsEntryMap, SwappingActsMovesNoSubKeyAndCreatedAtIsKept) {
  RecordsDocument entries(kEntries);
  auto store = make_procedure_records(entries.handle());
  ProcedureEntry e = full_entry();
  ASSERT_TRUE(store->save(e));
  ProcedureEntry later = e;
  std::swap(later.content.acts[1], later.content.acts[2]);
  later.created_at = at_ms(42);
  ASSERT_TRUE(store->save(later));
  // Only `codification_ids` changed: one operation.
  EXPECT_EQ(entries.last_change_ops(), 1u);
  auto got = **store->get(e.id);
  EXPECT_EQ(got.created_at, e.created_at);
  EXPECT_EQ(got.content.acts, later.content.acts);
}

TEST(RecordsEntryMap, FlagsOffAndStandardValuesAreAbsentKeys) {
  RecordsDocument entries(kEntries);
  auto store = make_procedure_records(entries.handle());
  ProcedureEntry e = full_entry();
  ASSERT_TRUE(store->save(e));
  auto& c = e.content;
  c.emergency = c.estimate_given = c.settled = c.adverse_event = false;
  c.beneficiary = Beneficiary::standard;
  c.tags.clear();
  c.adverse_event_description.clear();
  c.notes.clear();
  ASSERT_TRUE(store->save(e));
  const auto keys = entries.map_keys(e.id.to_string());
  for (const char* absent : {"emergency", "estimate_given", "payments_settled", "adverse_event",
                             "beneficiary", "tag_ids"}) {
    EXPECT_FALSE(keys.contains(absent)) << absent;
  }
  // Cleared texts stay as empty text objects.
  EXPECT_TRUE(keys.contains("notes"));
  EXPECT_TRUE(keys.contains("adverse_event_description"));
  EXPECT_EQ(**store->get(e.id), e);

  // A description that was never written creates no key.
  ProcedureEntry fresh = full_entry();
  fresh.id = uuid(99, 0xe1);
  fresh.content.adverse_event_description.clear();
  ASSERT_TRUE(store->save(fresh));
  EXPECT_FALSE(entries.map_keys(fresh.id.to_string()).contains("adverse_event_description"));
}

// Content another writer could leave: each row plants raw values into an
// entry map that holds a valid surgery date, then checks what reads back.
struct TolerantRow {
  const char* name;
  std::function<Expected<void, DocumentError>(const crdt::Document&, crdt::Transaction&,
                                              const crdt::ObjId&)>
      plant;
  std::function<void(const std::optional<ProcedureEntry>&)> check;
};

Expected<void, DocumentError> put(crdt::Transaction& tx, const crdt::ObjId& map,
                                  std::string_view key, crdt::ScalarValue value) {
  auto done = tx.put(map, key, std::move(value));
  if (!done) return make_unexpected(DocumentError::crdt("plant"));
  return {};
}

TEST(RecordsEntryMap, ReaderFallsBackOnBadContentAndNeverFails) {
  using S = crdt::ScalarValue;
  const std::string pay_stem = "payment:" + uuid(50).to_string() + ":";
  const std::string act = "act:" + uuid(8).to_string() + ":";
  const std::vector<TolerantRow> rows = {
      {"30 February skips the entry",
       [](auto&, auto& tx, auto& m) { return put(tx, m, "surgery_date", S::str("2023-02-30")); },
       [](const auto& e) { EXPECT_FALSE(e); }},
      {"surgery date as a timestamp skips the entry",
       [](auto&, auto& tx, auto& m) { return put(tx, m, "surgery_date", S::timestamp(5)); },
       [](const auto& e) { EXPECT_FALSE(e); }},
      {"1441 minutes is no duration",
       [](auto&, auto& tx, auto& m) { return put(tx, m, "duration_minutes", S::integer(1441)); },
       [](const auto& e) { EXPECT_EQ(e->content.duration, std::nullopt); }},
      {"0 minutes is no duration",
       [](auto&, auto& tx, auto& m) { return put(tx, m, "duration_minutes", S::integer(0)); },
       [](const auto& e) { EXPECT_EQ(e->content.duration, std::nullopt); }},
      {"1440 minutes as an unsigned integer",
       [](auto&, auto& tx, auto& m) { return put(tx, m, "duration_minutes", S::uint(1440)); },
       [](const auto& e) { EXPECT_EQ(e->content.duration, 1440); }},
      {"negative cents is no over-fee",
       [](auto&, auto& tx, auto& m) { return put(tx, m, "over_fee_cents", S::integer(-5)); },
       [](const auto& e) { EXPECT_EQ(e->content.over_fee, std::nullopt); }},
      {"over-fee above the ceiling",
       [](auto&, auto& tx, auto& m) {
         return put(tx, m, "over_fee_cents", S::integer(100'000'001));
       },
       [](const auto& e) { EXPECT_EQ(e->content.over_fee, std::nullopt); }},
      {"a text where a number belongs",
       [](auto&, auto& tx, auto& m) { return put(tx, m, "duration_minutes", S::str("90")); },
       [](const auto& e) { EXPECT_EQ(e->content.duration, std::nullopt); }},
      {"unknown enumeration texts",
       [](auto&, auto& tx, auto& m) -> Expected<void, DocumentError> {
         TAVREL_TRY(put(tx, m, "patient_sex", S::str("Female")));
         TAVREL_TRY(put(tx, m, "laterality", S::str("both")));
         TAVREL_TRY(put(tx, m, "beneficiary", S::str("cmu")));
         TAVREL_TRY(put(tx, m, "satisfaction", S::str("happy")));
         return put(tx, m, "adverse_event_severity", S::str("fatal"));
       },
       [](const auto& e) {
         EXPECT_EQ(e->content.sex, std::nullopt);
         EXPECT_EQ(e->content.laterality, std::nullopt);
         EXPECT_EQ(e->content.beneficiary, Beneficiary::standard);
         EXPECT_EQ(e->content.satisfaction, std::nullopt);
         EXPECT_EQ(e->content.adverse_event_severity, std::nullopt);
       }},
      {"flags: 2 and -1 on, 0 off, a text off",
       [](auto&, auto& tx, auto& m) -> Expected<void, DocumentError> {
         TAVREL_TRY(put(tx, m, "emergency", S::integer(2)));
         TAVREL_TRY(put(tx, m, "adverse_event", S::integer(-1)));
         TAVREL_TRY(put(tx, m, "estimate_given", S::integer(0)));
         return put(tx, m, "payments_settled", S::str("1"));
       },
       [](const auto& e) {
         EXPECT_TRUE(e->content.emergency);
         EXPECT_TRUE(e->content.adverse_event);
         EXPECT_FALSE(e->content.estimate_given);
         EXPECT_FALSE(e->content.settled);
       }},
      {"notes as a text scalar read empty",
       [](auto&, auto& tx, auto& m) { return put(tx, m, "notes", S::str("plain")); },
       [](const auto& e) { EXPECT_EQ(e->content.notes, ""); }},
      {"id list with line breaks and a malformed piece",
       [](auto&, auto& tx, auto& m) {
         return put(tx, m, "tag_ids",
                    S::str("  " + uuid(2).to_string() + "\n  nope \t" + uuid(3).to_string() + " "));
       },
       [](const auto& e) {
         EXPECT_EQ(e->content.tags, (std::vector{uuid(2), uuid(3)}));
       }},
      {"payments: zero amount and missing date left out",
       [pay_stem](auto&, auto& tx, auto& m) -> Expected<void, DocumentError> {
         TAVREL_TRY(put(tx, m, pay_stem + "date", S::str("2024-01-01")));
         TAVREL_TRY(put(tx, m, pay_stem + "amount_cents", S::integer(0)));
         const std::string other = "payment:" + uuid(51).to_string() + ":";
         TAVREL_TRY(put(tx, m, other + "amount_cents", S::integer(10)));
         const std::string good = "payment:" + uuid(52).to_string() + ":";
         TAVREL_TRY(put(tx, m, good + "date", S::str("2024-01-01")));
         TAVREL_TRY(put(tx, m, good + "amount_cents", S::integer(10)));
         return put(tx, m, good + "kind", S::str("cash"));
       },
       [](const auto& e) {
         ASSERT_EQ(e->content.payments.size(), 1u);
         EXPECT_EQ(e->content.payments[0].id, uuid(52));
         EXPECT_EQ(e->content.payments[0].kind, std::nullopt);
       }},
      {"markers: payment ignored, lower-case code upper-cased, eight characters ignored",
       [](auto&, auto& tx, auto& m) -> Expected<void, DocumentError> {
         TAVREL_TRY(put(tx, m, "attention_dismissed:payment", S::integer(1)));
         TAVREL_TRY(put(tx, m, "attention_dismissed:coding", S::str("any")));
         TAVREL_TRY(put(tx, m, "dismissed: hbqk002 ", S::integer(1)));
         return put(tx, m, "dismissed:HBQK0022", S::integer(1));
       },
       [](const auto& e) {
         EXPECT_EQ(e->content.dismissed_attention, (std::vector{AttentionKey::coding()}));
         EXPECT_EQ(e->content.dismissed_suggestions, (std::vector<std::string>{"HBQK002"}));
       }},
      {"acts: bad modifier, lower-case modifiers, out-of-range numbers",
       [act](auto&, auto& tx, auto& m) -> Expected<void, DocumentError> {
         TAVREL_TRY(put(tx, m, "codification_ids",
                        S::str(uuid(8).to_string() + " " + uuid(8).to_string())));
         TAVREL_TRY(put(tx, m, act + "modifiers", S::str("b a")));
         TAVREL_TRY(put(tx, m, act + "activity", S::integer(10)));
         TAVREL_TRY(put(tx, m, act + "association", S::integer(6)));
         const std::string second = "act:" + uuid(8).to_string() + "#2:";
         TAVREL_TRY(put(tx, m, second + "modifiers", S::str("A-")));
         return put(tx, m, second + "phase", S::integer(-1));
       },
       [](const auto& e) {
         ASSERT_EQ(e->content.acts.size(), 2u);
         EXPECT_EQ(e->content.acts[0].modifiers, (ModifierList{'A', 'B'}));
         EXPECT_EQ(e->content.acts[0].activity, std::nullopt);
         EXPECT_EQ(e->content.acts[0].association, std::nullopt);
         EXPECT_TRUE(e->content.acts[1].modifiers.empty());
         EXPECT_EQ(e->content.acts[1].phase, std::nullopt);
       }},
      {"times: none gives the epoch; only created_at gives it to updated_at",
       [](auto&, auto& tx, auto& m) { return put(tx, m, "created_at", S::timestamp(7000)); },
       [](const auto& e) {
         EXPECT_EQ(e->created_at, at_ms(7000));
         EXPECT_EQ(e->updated_at, at_ms(7000));
         EXPECT_EQ(e->deleted_at, std::nullopt);
       }},
      {"a time out of range reads as absent",
       [](auto&, auto& tx, auto& m) -> Expected<void, DocumentError> {
         TAVREL_TRY(put(tx, m, "updated_at", S::timestamp(INT64_MAX)));
         return put(tx, m, "deleted_at", S::integer(5));
       },
       [](const auto& e) {
         EXPECT_EQ(e->updated_at, UtcTime{});
         EXPECT_EQ(e->deleted_at, std::nullopt);
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    RecordsDocument entries(kEntries);
    const std::string key = uuid(1).to_string();
    entries.plant(testing::plant_map(
        key,
        [&row](const crdt::Document& doc, crdt::Transaction& tx,
               const crdt::ObjId& map) -> Expected<void, DocumentError> {
          TAVREL_TRY(put(tx, map, "surgery_date", crdt::ScalarValue::str("2024-05-06")));
          return row.plant(doc, tx, map);
        }));
    auto read = testing::with_document(entries.handle(), [&](DocumentState& state) {
      return read_entry_document(state.document, key);
    });
    ASSERT_TRUE(read);
    row.check(*read);
  }
}

TEST(RecordsEntryMap, KeysThatAreNotProceduresAreSkipped) {
  RecordsDocument entries(kEntries);
  auto store = make_procedure_records(entries.handle());
  ASSERT_TRUE(store->save(full_entry()));
  entries.plant([](const crdt::Document&, crdt::Transaction& tx) -> Expected<void, DocumentError> {
    TAVREL_TRY(put(tx, crdt::ObjId::root(), uuid(70).to_string(), crdt::ScalarValue::str("x")));
    auto map = create_doc_object(tx, crdt::ObjId::root(), std::string_view("settings.v2"),
                                 crdt::ObjType::kMap);
    if (!map) return make_unexpected(std::move(map).error());
    return put(tx, *map, "surgery_date", crdt::ScalarValue::str("2024-01-01"));
  });
  auto all = store->all();
  ASSERT_TRUE(all);
  ASSERT_EQ((*all)->size(), 1u);
  // A braced key is a UUID form the reader accepts.
  const std::string braced = "{" + uuid(71).to_string() + "}";
  entries.plant(testing::plant_map(
      braced, [](const crdt::Document&, crdt::Transaction& tx, const crdt::ObjId& map) {
        return put(tx, map, "surgery_date", crdt::ScalarValue::str("2024-01-01"));
      }));
  all = store->all();
  ASSERT_EQ((*all)->size(), 2u);
  EXPECT_EQ((*all)->at(1).id, uuid(71));
}

TEST(RecordsEntryMap, EditingOneFieldAmongFiveThousandWritesOneSmallChunk) {
  RecordsDocument entries(kEntries);
  auto store = make_procedure_records(entries.handle());
  std::vector<ProcedureEntry> many;
  // Light entries keep the test quick under the sanitizers; the document
  // size, not the entry size, is what this checks.
  for (int i = 0; i < 5000; ++i) {
    ProcedureEntry e;
    e.id = uuid(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8));
    e.content.surgery_date = date(2024, 1, 1 + i % 28);
    e.content.last_name = "P" + std::to_string(i);
    many.push_back(std::move(e));
  }
  ASSERT_TRUE(store->save_all(many));
  EXPECT_EQ(entries.announcements(), 1);
  const auto chunks = entries.chunks();
  ProcedureEntry edited = many[2500];
  edited.content.duration = 61;
  ASSERT_TRUE(store->save(edited));
  EXPECT_EQ(entries.chunks(), chunks + 1);
  EXPECT_EQ(entries.last_change_ops(), 1u);
  EXPECT_EQ(entries.announcements(), 1);
  // Saving it again changes nothing at all.
  ASSERT_TRUE(store->save(edited));
  EXPECT_EQ(entries.chunks(), chunks + 1);
  EXPECT_EQ(entries.announcements(), 0);
}

}  // namespace
}  // namespace tavrel::core
