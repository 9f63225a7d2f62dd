// The collection desk's operations on a real vault: the listing with its
// money search, the priced acts of one procedure, and payments recorded
// and removed, alone and from many threads at once.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "api/collection.h"
#include "bridge_port_fixture.h"
#include "desk_session_fixture.h"
#include "foundation/documents/change_channel.h"
#include "foundation/documents/document_registry.h"
#include "sync_reply_reader.h"

namespace tavrel::core::collection {
namespace {

using procedure_log::AssociationCode;
using procedure_log::BillingProfile;
using procedure_log::CatalogKind;
using procedure_log::ConventionSector;
using procedure_log::LimbSide;
using procedure_log::PaymentKind;
using procedure_log::PaymentSuggestion;
using procedure_log::PracticeOption;
using procedure_log::ProcedureInput;
using procedure_log::Specialty;
using testing::billed;
using testing::DeskSession;
using testing::procedure_on;

// Starting profile of each collection test, set again by SetUp. Prices depend on it: once the
// profile is cleared, list_priced_acts still returns the acts but without amounts.
const BillingProfile kSectorOne{Specialty::surgeryObstetrics, ConventionSector::one,
                                PracticeOption::none};

// Turns success into nullopt, so one comparison with an optional expected code covers both
// outcomes. A call that wrongly succeeds gives nullopt, which equals no error code, and the table
// loop reports it under the case's name.
template <class T>
std::optional<CoreErrorCode> code_of(const Expected<T, CoreError>& result) {
  if (result) return std::nullopt;
  return result.error().code;
}

// Repeats a piece of text rather than one char, because "é" takes two bytes in UTF-8. Eighty of
// them are 160 bytes but 80 characters, so the reference cases tell a limit in characters from a
// limit in bytes.
std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out.append(piece);
  return out;
}

// Builds a valid payment, amount in cents, with an empty reference. Each call draws a fresh id,
// since record_payment refuses an identifier already used on the procedure. The default date is
// the day SetUp puts on the clock, so it is never in the future there.
PaymentInput payment(std::int64_t amount, std::optional<PaymentKind> kind = std::nullopt,
                     CalendarDate date = {2026, 12, 15}) {
  return PaymentInput{DeskSession::fresh_id(), date, "", amount, kind};
}

// Fixture behind three suites, each a using alias of this class: GoogleTest takes the suite name
// from the alias, while setup and helpers stay common. The tests work on one DeskSession, so a
// change made by one is visible to the next until SetUp resets it.
class CollectionSession : public ::testing::Test {
 protected:
  // Listing totals and row counts cover the whole log, so entries left by an earlier test would
  // change them. The profile is set again because a test may have cleared it, and the clock is
  // fixed because a procedure dated after today is not listed.
  void SetUp() override {
    desk().clear_log();
    desk().set_profile(kSectorOne);
    desk().clock().set_today(std::chrono::year{2026} / 12 / 15);
  }
  static DeskSession& desk() { return DeskSession::get(); }

  // A procedure of patient `last` `first`, priced act `act`, with `over`.
  static std::string patient(const std::string& last, const std::string& first, CalendarDate day,
                             const std::string& act, std::optional<std::int64_t> over,
                             std::vector<PaymentInput> payments = {}, bool settled = false) {
    // With over left empty the procedure has no over-fee at all, which differs from an over-fee of
    // 0. The returned id is the one the store gave the saved entry, and the tests use it for later
    // calls.
    ProcedureInput input = procedure_on(day, {billed(act)}, over);
    input.last_name = last;
    input.first_name = first;
    input.payments = std::move(payments);
    input.settled = settled;
    return desk().save(std::move(input));
  }

  // Witness that nothing was written: a test takes this number, makes calls that must not write,
  // and compares again. Each call opens its own read, so it sees what has been committed since the
  // previous one. The 0 for a missing range comes after a recorded failure, so it cannot pass as a
  // valid count.
  static std::uint64_t entry_chunks() {
    auto read = core_state()->database->begin_read();
    EXPECT_TRUE(read);
    auto range = read->chunk_range("procedure_log.entries");
    EXPECT_TRUE(range);
    return range ? range->first : 0;
  }
};

using CollectionListing = CollectionSession;

// Six waiting procedures are saved once, then each search text runs against the same log. Dates
// fall from A (1 December 2026) to E (12 March 2024) in the order A, B, C, D, F, E, and that
// newest-first order is the one rows keep when no amount ranks them.
TEST_F(CollectionListing, MoneySearchNarrowsAndOrders) {
  // Today A costs 120.00 €, B 50.00 €. Suggestions in brackets.
  const std::string a = desk().act_a();
  const std::string b = desk().act_b();
  std::map<std::string, std::string> name;
  // Ids are created on saving, so they are mapped to letters here and the expected rows can be
  // written as A to F.
  const auto add = [&](const std::string& key, std::string id) { name[id] = key; };
  add("A", patient("Martin", "Anne", {2026, 12, 1}, a, 3000));             // 12000, 3000, 15000
  add("B", patient("Durand", "Bruno", {2026, 11, 20}, b, 10000));          // 5000, 10000, 15000
  add("C", patient("Martin", "Claire", {2026, 11, 10}, b, std::nullopt));  // 5000
  add("D", patient("Petit", "Denis", {2026, 10, 5}, b, 5000));             // 5000, 5000, 10000
  add("F", patient("Blanc", "Félix", {2026, 9, 1}, b, 5100));              // 5000, 5100, 10100
  add("E", patient("Roux", "Emma", {2024, 3, 12}, b, 9950));               // 5000, 9950, 14950
  // Never listed: settled, paid in full, dated tomorrow.
  patient("Martin", "Gilles", {2026, 12, 2}, a, 3000, {}, true);
  // Act B costs 5000 and 5000 is already paid, so nothing is left to collect.
  patient("Martin", "Hugo", {2026, 12, 3}, b, std::nullopt, {payment(5000)});
  // One day after the fixed clock, which makes this the nearest date that must stay out of the
  // list.
  patient("Martin", "Inès", {2026, 12, 16}, a, 3000);

  // Builds the suggestion expected in either column, exact or near. An empty kind stands for the
  // whole balance, or for an amount that two kinds suggest equally.
  const auto exact = [](std::optional<PaymentKind> kind, std::int64_t amount) {
    return std::optional<PaymentSuggestion>(PaymentSuggestion{kind, amount});
  };
  const std::optional<PaymentSuggestion> none;
  // The constructor's defaults let {"C"} stand for a row that is listed but matches no amount.
  struct Row {
    Row(const char* k, std::optional<PaymentSuggestion> e = std::nullopt,
        std::optional<PaymentSuggestion> n = std::nullopt)
        : key(k), exact(e), near(n) {}
    std::string key;
    std::optional<PaymentSuggestion> exact;
    std::optional<PaymentSuggestion> near;
  };
  // amount is what the desk must read out of text, in cents: "149,90" gives 14990. It stays empty
  // when the text holds no readable amount, as with a name or a date.
  struct Case {
    const char* text;
    std::optional<std::int64_t> amount;
    std::vector<Row> rows;
  };
  // Words and dates narrow the rows, while an amount only reorders them, matches first. Near
  // matches appear only when no row matches exactly: for "149,90", A and B at 15000 are 10 cents
  // away and E at 14950 is 40 away, so E follows. A distance of 50 cents still counts. D shows the
  // difference between the columns: for "50 €" its two equal suggestions give a match without
  // kind, but for "50,50" the first of them, ccam, is kept.
  const Case cases[] = {
      {"", std::nullopt, {{"A"}, {"B"}, {"C"}, {"D"}, {"F"}, {"E"}}},
      // The whole balance matches; E's 149.50 is no near match beside them.
      {"150",
       15000,
       {{"A", exact(std::nullopt, 15000)},
        {"B", exact(std::nullopt, 15000)},
        {"C"},
        {"D"},
        {"F"},
        {"E"}}},
      {"martin 150", 15000, {{"A", exact(std::nullopt, 15000)}, {"C"}}},
      {"MARTIN", std::nullopt, {{"A"}, {"C"}}},
      // D suggests 50.00 twice: a match without kind.
      {"50 €",
       5000,
       {{"B", exact(PaymentKind::ccam, 5000)},
        {"C", exact(PaymentKind::ccam, 5000)},
        {"D", exact(std::nullopt, 5000)},
        {"F", exact(PaymentKind::ccam, 5000)},
        {"E", exact(PaymentKind::ccam, 5000)},
        {"A"}}},
      {"30", 3000, {{"A", exact(PaymentKind::overFee, 3000)}, {"B"}, {"C"}, {"D"}, {"F"}, {"E"}}},
      // No exact match: near ones nearest first, then the others.
      {"149,90",
       14990,
       {{"A", none, exact(std::nullopt, 15000)},
        {"B", none, exact(std::nullopt, 15000)},
        {"E", none, exact(std::nullopt, 14950)},
        {"C"},
        {"D"},
        {"F"}}},
      // F is 50 cents from 50.00 and from 51.00: the earlier wins.
      {"50,50",
       5050,
       {{"B", none, exact(PaymentKind::ccam, 5000)},
        {"C", none, exact(PaymentKind::ccam, 5000)},
        {"D", none, exact(PaymentKind::ccam, 5000)},
        {"F", none, exact(PaymentKind::ccam, 5000)},
        {"E", none, exact(PaymentKind::ccam, 5000)},
        {"A"}}},
      {"12/03/2024", std::nullopt, {{"E"}}},
      {"2024-03-12 roux", std::nullopt, {{"E"}}},
      {"1.250.50", std::nullopt, {}},
      // Rejected, then the next word read on its own.
      {"12345678 50", 5000, {}},
      {"Dupont", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto listing = list_collection(c.text);
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->amount_cents, c.amount);
    // Count and total describe the whole set awaiting payment, whatever the text. They must stay
    // at 6 procedures and 70050 cents even for "Dupont", which lists no row.
    EXPECT_EQ(listing->awaiting_count, 6u);
    EXPECT_EQ(listing->outstanding_cents, 15000 + 15000 + 5000 + 10000 + 10100 + 14950);
    EXPECT_EQ(listing->today, std::chrono::year{2026} / 12 / 15);
    std::vector<std::string> keys;
    // An id that was not registered, such as that of the settled procedure, makes name yield an
    // empty string. The comparison of keys then fails instead of hiding the unwanted row.
    for (const auto& row : listing->rows) keys.push_back(name[row.row.entry.id.to_string()]);
    std::vector<std::string> expected_keys;
    for (const Row& row : c.rows) expected_keys.push_back(row.key);
    // This must stop the test on a mismatch, because the loop below indexes the listing's rows by
    // the length of the expected ones.
    ASSERT_EQ(keys, expected_keys);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      SCOPED_TRACE(c.rows[i].key);
      EXPECT_EQ(listing->rows[i].exact_match, c.rows[i].exact);
      EXPECT_EQ(listing->rows[i].near_match, c.rows[i].near);
    }
  }
}

// Checks the listing in its wire form. The reader moves forward through the reply, so the reads
// below must keep the order in which the fields are sent: one read added, dropped or moved shifts
// those after it.
TEST_F(CollectionListing, RowsCrossTheBridgeWithTheirLabels) {
  ProcedureInput input = procedure_on({2026, 12, 1}, {billed(desk().act_a())}, 3000);
  input.last_name = "Martin";
  input.first_name = "Anne";
  input.pathologies = {desk().item(CatalogKind::pathology, "Arthrose")};
  input.laterality = procedure_log::Laterality::bilateral;
  input.surgery_types = {{desk().item(CatalogKind::surgeryType, "Genou"), LimbSide::left}};
  input.payments = {payment(1000)};
  const std::string id = desk().save(std::move(input));

  // The amount searched is the balance, not the price: 12000 for the act plus 3000 over-fee minus
  // 1000 paid leaves 14000, typed as 140.
  const auto reply = testing::async_call(51, testing::text_bytes("anne 140"));
  ASSERT_TRUE(reply);
  testing::ReplyReader reader(*reply);
  ASSERT_EQ(reader.action(), 0);
  // The fields below belong to a single row, so another count would give them a different meaning;
  // the test stops here in that case.
  ASSERT_EQ(reader.u32(), 1u);  // rows
  EXPECT_EQ(reader.text(), id);
  EXPECT_EQ(reader.u32(), 2026u);
  EXPECT_EQ(reader.u32(), 12u);
  EXPECT_EQ(reader.u32(), 1u);
  EXPECT_EQ(reader.text(), "Martin");
  EXPECT_EQ(reader.text(), "Anne");
  ASSERT_EQ(reader.u32(), 1u);
  EXPECT_EQ(reader.text(), "Arthrose");
  ASSERT_EQ(reader.u32(), 1u);
  EXPECT_EQ(reader.text(), "Genou");
  EXPECT_EQ(reader.u8(), 1);
  EXPECT_EQ(reader.u32(), static_cast<std::uint32_t>(LimbSide::left));
  EXPECT_EQ(reader.u32(), 1u);  // payment count
  // The summary: CCAM 12000, over-fee 3000, due 15000, received 1000.
  EXPECT_EQ(reader.optional_i64(), 12000);
  EXPECT_EQ(reader.i64(), 3000);
  EXPECT_EQ(reader.optional_i64(), 15000);
  EXPECT_EQ(reader.i64(), 1000);
}

using CollectionPayments = CollectionSession;

// The procedure starts with one accepted payment of 2000. It supplies the identifier that a later
// case repeats, and it is part of the total received checked at the end.
TEST_F(CollectionPayments, RecordingFollowsEveryRuleOfASaveAndWritesNothingOnFailure) {
  const std::string id = patient("Martin", "Anne", {2026, 12, 1}, desk().act_a(), 3000);
  const PaymentInput first = payment(2000, PaymentKind::ccam);
  ASSERT_TRUE(record_payment(id, first));

  const std::optional<CoreErrorCode> input = CoreErrorCode::invalidInput;
  const std::optional<CoreErrorCode> date = CoreErrorCode::invalidDate;
  const std::optional<CoreErrorCode> amount = CoreErrorCode::invalidAmount;
  // Starts from a payment that would be accepted and applies one change, so a refusal can come
  // only from that change.
  const auto with = [](auto change) {
    PaymentInput made = payment(100);
    change(made);
    return made;
  };
  struct Case {
    const char* name;
    std::string procedure;
    PaymentInput payment;
    std::optional<CoreErrorCode> expected;
  };
  // Limits are tested on the far side: 100'000'001 is one cent above the maximum, and 81
  // characters is one too many. The year 67536 is 65536 + 2000, so cutting it to 16 bits before
  // the check would turn it into a valid 2000. Zero and negative amounts have different codes,
  // invalidInput and invalidAmount.
  const Case cases[] = {
      {"procedure id not a UUID", "not an id", payment(100), input},
      {"payment id not a UUID", id, with([](PaymentInput& p) { p.id = "1234"; }), input},
      {"30 February", id, with([](PaymentInput& p) {
         p.date = {2026, 2, 30};
       }),
       date},
      {"2101", id, with([](PaymentInput& p) {
         p.date = {2101, 1, 1};
       }),
       date},
      {"1899", id, with([](PaymentInput& p) {
         p.date = {1899, 12, 31};
       }),
       date},
      {"year 67536 does not wrap to 2000", id, with([](PaymentInput& p) {
         p.date = {67536, 1, 1};
       }),
       date},
      {"0 cents", id, payment(0), input},
      {"negative", id, payment(-1), amount},
      {"above 1,000,000 €", id, payment(100'000'001), amount},
      // The amount is read before the procedure.
      {"above 1,000,000 € on an unknown procedure", DeskSession::fresh_id(), payment(100'000'001),
       amount},
      {"81 characters of reference", id,
       with([](PaymentInput& p) { p.reference = repeat("\u00e9", 81); }), input},
      {"identifier already used", id, with([&](PaymentInput& p) { p.id = first.id; }), input},
      {"unknown procedure", DeskSession::fresh_id(), payment(100), CoreErrorCode::notFound},
  };
  // Subscribed after the first payment, so that its announcement is not waiting in the channel
  // when the test checks that the refused calls announced nothing.
  ChangeReceiver changes = desk().session()->documents->changes.subscribe();
  const std::uint64_t chunks = entry_chunks();
  // Read from the store rather than through the desk's operations, so the comparison does not rest
  // on the code under test.
  const auto stored = desk().services().stores.procedures->get(*crypto::Uuid::parse(id)).value();
  // The error code alone would not show a partial write. The chunk count and the stored procedure
  // are therefore compared after each refusal, which also names the case that wrote something.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(code_of(record_payment(c.procedure, c.payment)), c.expected);
    EXPECT_EQ(entry_chunks(), chunks);
    EXPECT_EQ(desk().services().stores.procedures->get(*crypto::Uuid::parse(id)).value(), stored);
  }
  EXPECT_FALSE(changes.try_receive());

  // The limits themselves pass; a success is announced as a local edit and
  // answers what the journal shows.
  PaymentInput reference = payment(100'000'000);
  reference.reference = repeat("\u00e9", 80);
  auto summary = record_payment(id, reference);
  ASSERT_TRUE(summary) << static_cast<int>(summary.error().code);
  EXPECT_EQ(summary->received, 100'002'000);
  EXPECT_EQ(summary->status, procedure_log::PaymentStatus::paid);
  auto change = changes.try_receive();
  ASSERT_TRUE(change);
  ASSERT_TRUE(std::holds_alternative<DocumentChange>(*change));
  EXPECT_EQ(std::get<DocumentChange>(*change),
            (DocumentChange{"procedure_log.entries", ChangeKind::kLocalEdit}));
  // The desk's answer must equal the summary shown by the journal, both for the single procedure
  // and in the list.
  auto journal = procedure_log_api::get_procedure(id);
  ASSERT_TRUE(journal && *journal);
  EXPECT_EQ((*journal)->payment, *summary);
  procedure_log::ProcedureQuery query;
  auto listed = procedure_log_api::list_procedures(query);
  ASSERT_TRUE(listed);
  // One row is expected because SetUp emptied the log and this test saved a single procedure.
  ASSERT_EQ(listed->rows.size(), 1u);
  EXPECT_EQ(listed->rows[0].payment, *summary);
}

// The fifty payments enter with the save itself, which accepts exactly that number. One more
// through record_payment is refused, and the stored list must still hold 50.
TEST_F(CollectionPayments, FiftyPaymentsAtMost) {
  std::vector<PaymentInput> fifty;
  for (int i = 0; i < 50; ++i) fifty.push_back(payment(1));
  const std::string id =
      patient("Martin", "Anne", {2026, 12, 1}, desk().act_a(), 3000, std::move(fifty));
  EXPECT_EQ(code_of(record_payment(id, payment(1))), CoreErrorCode::invalidInput);
  auto stored = desk().services().stores.procedures->get(*crypto::Uuid::parse(id));
  ASSERT_TRUE(stored && *stored);
  EXPECT_EQ((*stored)->content.payments.size(), 50u);
}

// The kept payment is tagged ccam and the dropped one has no kind, so the remaining suggestions
// show which of the two was removed.
TEST_F(CollectionPayments, RemovingDropsThatPaymentOnly) {
  const PaymentInput kept = payment(1000, PaymentKind::ccam);
  const PaymentInput dropped = payment(500);
  const std::string id =
      patient("Martin", "Anne", {2026, 12, 1}, desk().act_a(), 3000, {kept, dropped});
  auto removed = remove_payment(id, dropped.id);
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->received, 1000);
  // CCAM 12000 − 1000 left, over-fee 3000, balance 14000.
  EXPECT_EQ(removed->suggestions,
            (std::vector<PaymentSuggestion>{
                {PaymentKind::ccam, 11000}, {PaymentKind::overFee, 3000}, {std::nullopt, 14000}}));

  // An id on no payment answers the same summary and writes nothing.
  ChangeReceiver changes = desk().session()->documents->changes.subscribe();
  // The removal is repeated with the same id, now on no payment. It succeeds without a new chunk
  // or an announcement, so a caller may send it twice.
  const std::uint64_t chunks = entry_chunks();
  auto again = remove_payment(id, dropped.id);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *removed);
  EXPECT_EQ(entry_chunks(), chunks);
  EXPECT_FALSE(changes.try_receive());

  // A malformed id is invalidInput on either side, and a well-formed id of no procedure is
  // notFound. Only a payment id that matches nothing counts as success.
  EXPECT_EQ(code_of(remove_payment(id, "not an id")), CoreErrorCode::invalidInput);
  EXPECT_EQ(code_of(remove_payment("not an id", kept.id)), CoreErrorCode::invalidInput);
  EXPECT_EQ(code_of(remove_payment(DeskSession::fresh_id(), kept.id)), CoreErrorCode::notFound);
}

TEST_F(CollectionPayments, ADeletedProcedureIsNotFoundByTheDesk) {
  const PaymentInput paid = payment(1000);
  const std::string id = patient("Martin", "Anne", {2026, 12, 1}, desk().act_a(), 3000, {paid});
  ASSERT_TRUE(procedure_log_api::delete_procedure(id));
  // Counted after the deletion, so that only writes made by the three refused calls could change
  // it.
  const std::uint64_t chunks = entry_chunks();
  EXPECT_EQ(code_of(list_priced_acts(id)), CoreErrorCode::notFound);
  EXPECT_EQ(code_of(record_payment(id, payment(100))), CoreErrorCode::notFound);
  EXPECT_EQ(code_of(remove_payment(id, paid.id)), CoreErrorCode::notFound);
  EXPECT_EQ(entry_chunks(), chunks);
}

// Sixteen threads add to the same procedure. If a record read the payments and saved them back
// without holding off the others, two threads could start from the same list, one payment would be
// lost, and fewer than 16 would remain.
TEST_F(CollectionPayments, ConcurrentRecords) {
  const std::string id = patient("Martin", "Anne", {2026, 12, 1}, desk().act_a(), 3000);
  std::vector<std::thread> threads;
  for (int i = 0; i < 16; ++i) {
    // The payment is built inside the thread, so each has its own id and none is refused as a
    // repeat.
    threads.emplace_back([&] { EXPECT_TRUE(record_payment(id, payment(100))); });
  }
  for (std::thread& thread : threads) thread.join();
  auto stored = desk().services().stores.procedures->get(*crypto::Uuid::parse(id));
  ASSERT_TRUE(stored && *stored);
  EXPECT_EQ((*stored)->content.payments.size(), 16u);
}

// One thread adds while another removes, on the same procedure. Whatever the interleaving, the
// result must be the one reached by running the calls one after another.
TEST_F(CollectionPayments, InterleavedRecordsAndRemovalsEndAsIfInTurn) {
  std::vector<PaymentInput> old;
  // Old amounts run from 100 to 124 and added ones from 1000 to 1024, so an amount tells where a
  // payment came from. Twenty-five of each is also the largest even split: if the records all ran
  // before the removals, the procedure would hold 50, the most allowed.
  for (int i = 0; i < 25; ++i) old.push_back(payment(100 + i));
  const std::string id = patient("Martin", "Anne", {2026, 12, 1}, desk().act_a(), 3000, old);
  std::vector<PaymentInput> added;
  for (int i = 0; i < 25; ++i) added.push_back(payment(1000 + i));
  std::thread recorder([&] {
    for (const PaymentInput& p : added) EXPECT_TRUE(record_payment(id, p));
  });
  std::thread remover([&] {
    for (const PaymentInput& p : old) EXPECT_TRUE(remove_payment(id, p.id));
  });
  recorder.join();
  remover.join();
  auto stored = desk().services().stores.procedures->get(*crypto::Uuid::parse(id));
  ASSERT_TRUE(stored && *stored);
  // A multiset ignores the order of the stored payments but still counts duplicates, so a payment
  // written twice would show.
  std::multiset<std::int64_t> amounts;
  for (const auto& p : (*stored)->content.payments) amounts.insert(p.amount_cents);
  std::multiset<std::int64_t> expected;
  for (const PaymentInput& p : added) expected.insert(p.amount);
  EXPECT_EQ(amounts, expected);
}

using CollectionPricedActs = CollectionSession;

// The acts are saved in the order unknown, B, A, B and must come back as principal, the two
// halves, then the one without association.
TEST_F(CollectionPricedActs, OrderedByAssociationWithoutAmountWhenNotBillable) {
  const auto act = [](const std::string& item, std::optional<AssociationCode> association) {
    procedure_log::BilledActInput line = billed(item);
    line.association = association;
    return line;
  };
  const std::string a = desk().act_a();
  const std::string b = desk().act_b();
  const std::string id = desk().save(
      procedure_on({2026, 12, 1},
                   {act(desk().act_unknown(), std::nullopt), act(b, AssociationCode::half),
                    act(a, AssociationCode::principal), act(b, AssociationCode::half)},
                   0));
  auto acts = list_priced_acts(id);
  ASSERT_TRUE(acts) << static_cast<int>(acts.error().code);
  std::vector<std::optional<std::string>> codes;
  std::vector<std::string> labels;
  std::vector<std::optional<std::int64_t>> amounts;
  for (const DeskAct& line : *acts) {
    codes.push_back(line.code);
    labels.push_back(line.label);
    amounts.push_back(line.amount_cents);
  }
  EXPECT_EQ(codes,
            (std::vector<std::optional<std::string>>{"AAAA001", "BBBB001", "BBBB001", "ZZZZ999"}));
  // B's item carries only its code: the nomenclature's label stands in.
  EXPECT_EQ(labels, (std::vector<std::string>{"Prothèse A", "Acte B", "Acte B", "Inconnu"}));
  // B costs 5000, so the half association gives 2500 on each of its lines. The unknown act has no
  // amount rather than 0, which would read as free.
  EXPECT_EQ(amounts, (std::vector<std::optional<std::int64_t>>{12000, 2500, 2500, std::nullopt}));

  // Without a profile nothing is billable.
  desk().set_profile(std::nullopt);
  auto unpriced = list_priced_acts(id);
  ASSERT_TRUE(unpriced);
  ASSERT_EQ(unpriced->size(), 4u);
  // The procedure has not changed since the priced listing, so amounts follow the profile in force
  // when listing, not the one at the time of saving.
  for (const DeskAct& line : *unpriced) EXPECT_EQ(line.amount_cents, std::nullopt);

  // A procedure without acts is a valid one: the answer is an empty list, not notFound.
  const std::string bare = desk().save(procedure_on({2026, 12, 1}));
  auto empty = list_priced_acts(bare);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  EXPECT_EQ(code_of(list_priced_acts("nope")), CoreErrorCode::invalidInput);
  EXPECT_EQ(code_of(list_priced_acts(DeskSession::fresh_id())), CoreErrorCode::notFound);
}

}  // namespace
}  // namespace tavrel::core::collection
