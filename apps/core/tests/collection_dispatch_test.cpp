// The collection desk's priced acts and payments through the bridge's
// dispatch, as the user interface calls them: requests and replies in their
// wire form, on a real vault with the desk's fixture nomenclature.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "api/collection.h"
#include "bridge_port_fixture.h"
#include "desk_session_fixture.h"
#include "documents_fixture.h"
#include "foundation/documents/change_channel.h"
#include "foundation/documents/document_registry.h"
#include "sync_reply_reader.h"

namespace tavrel::core {
namespace {

using procedure_log::AssociationCode;
using procedure_log::BillingProfile;
using procedure_log::LimbSide;
using procedure_log::PaymentKind;
using procedure_log::PaymentStatus;
using procedure_log::PaymentSuggestion;
using procedure_log::PaymentSummary;
using procedure_log::ProcedureInput;
using testing::async_call;
using testing::billed;
using testing::DeskSession;
using testing::error_code_of;
using testing::Message;
using testing::procedure_on;
using testing::ReplyReader;
using testing::text_bytes;
using testing::u32_bytes;

// Operation numbers handed to the bridge. 52 takes a procedure id, 71 a procedure id followed by a
// payment in its wire order, and 77 a procedure id followed by a payment id.
constexpr std::int32_t kPricedActs = 52;
constexpr std::int32_t kRecordPayment = 71;
constexpr std::int32_t kRemovePayment = 77;
// Error codes expected in failure replies. An amount has two of them: 0 cents is refused as
// invalid input (12), while one cent above 1,000,000 € is an invalid amount (14).
constexpr int kLocked = 3;
constexpr int kNotFound = 11;
constexpr int kInvalidInput = 12;
constexpr int kInvalidDate = 13;
constexpr int kInvalidAmount = 14;

// Joins the parts end to end and adds no count, length or separator, so the order of the arguments
// is the wire layout.
Message request(std::initializer_list<Message> parts) {
  Message out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Message i64_bytes(std::int64_t value) {
  Message out(8);
  // Copies the eight bytes in the host's own byte order, with no conversion.
  std::memcpy(out.data(), &value, 8);
  return out;
}

// The cast keeps the bit pattern, so a negative value crosses as its two's complement: -1 becomes
// 0xFFFFFFFF.
Message i32_bytes(std::int32_t value) { return u32_bytes(static_cast<std::uint32_t>(value)); }

// A PaymentInput in its wire order.
struct WirePayment {
  // Each new payment draws its own identifier, because one already used on the procedure is
  // refused. With the other defaults it forms a valid payment, dated the day that SetUp gives the
  // clock; a test then changes only what it is about.
  std::string id = DeskSession::fresh_id();
  std::int32_t year = 2026;
  std::uint32_t month = 12;
  std::uint32_t day = 15;
  std::string reference;
  std::int64_t amount = 100;
  std::optional<std::uint32_t> kind;

  Message bytes() const {
    // An optional crosses as a byte 1 followed by the value, or as a lone byte 0. The braces
    // matter: Message{0} holds one zero byte, where Message(0) would be empty and leave the field
    // out.
    const Message kind_part = kind ? request({Message{1}, u32_bytes(*kind)}) : Message{0};
    return request({text_bytes(id), i32_bytes(year), u32_bytes(month), u32_bytes(day),
                    text_bytes(reference), i64_bytes(amount), kind_part});
  }
};

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out.append(piece);
  return out;
}

// The PaymentSummary fields of a reply, read into the core's record.
PaymentSummary read_summary(ReplyReader& reader) {
  // Every call on the reader consumes bytes, so these lines must stay in wire order. A field read
  // too early or too late shifts all those after it.
  PaymentSummary summary;
  summary.ccam_total = reader.optional_i64();
  summary.over_fee = reader.i64();
  summary.total = reader.optional_i64();
  summary.received = reader.i64();
  summary.balance = reader.optional_i64();
  summary.outstanding = reader.i64();
  summary.settled = reader.boolean();
  // The cast checks no range: an unexpected number shows only when a test compares the status.
  summary.status = static_cast<PaymentStatus>(reader.u32());
  for (std::uint32_t n = reader.u32(); n > 0; --n) {
    PaymentSuggestion suggestion;
    // A flag other than 1 leaves the kind empty, which is how a suggestion tied to no kind
    // arrives.
    if (reader.u8() == 1) suggestion.kind = static_cast<PaymentKind>(reader.u32());
    suggestion.amount = reader.i64();
    summary.suggestions.push_back(suggestion);
  }
  return summary;
}

// The summary of a successful reply to 71 or 77; none (with a failure)
// for another reply.
std::optional<PaymentSummary> summary_of(const std::optional<Message>& reply) {
  if (!reply) {
    // ADD_FAILURE records the failure and lets the function return a value; an ASSERT macro would
    // need a void function. Callers therefore still have to check the optional before they read
    // it.
    ADD_FAILURE() << "no reply";
    return std::nullopt;
  }
  ReplyReader reader(*reply);
  // The action comes first in the reply, and only 0 is followed by a summary, so it is read before
  // any field.
  if (reader.action() != 0) {
    ADD_FAILURE() << "error " << error_code_of(*reply);
    return std::nullopt;
  }
  PaymentSummary summary = read_summary(reader);
  // Bytes left over mean that the reply holds more than read_summary knows, for instance a field
  // added on one side only.
  EXPECT_TRUE(reader.at_end());
  return summary;
}

std::optional<Message> record(const std::string& procedure, const WirePayment& payment) {
  return async_call(kRecordPayment, request({text_bytes(procedure), payment.bytes()}));
}

std::optional<Message> remove(const std::string& procedure, const std::string& payment) {
  return async_call(kRemovePayment, request({text_bytes(procedure), text_bytes(payment)}));
}

// A missing reply becomes -2, which equals none of the codes expected here, so it fails the
// comparison instead of passing for a refusal.
int code_of(const std::optional<Message>& reply) { return reply ? error_code_of(*reply) : -2; }

class CollectionDispatch : public ::testing::Test {
 protected:
  // The desk is one shared instance, so its log, billing profile and clock are put back before
  // each test. Without this, procedures saved by an earlier test could appear in the listing that
  // expects a single row.
  void SetUp() override {
    desk().clear_log();
    desk().set_profile(BillingProfile{procedure_log::Specialty::surgeryObstetrics,
                                      procedure_log::ConventionSector::one,
                                      procedure_log::PracticeOption::none});
    desk().clock().set_today(std::chrono::year{2026} / 12 / 15);
  }
  static DeskSession& desk() { return DeskSession::get(); }

  // The heads name the latest changes of the entries document. Equal heads before and after a call
  // show that the call wrote no change, even one that would leave the visible content the same.
  static std::vector<crdt::ChangeHash> entry_heads() {
    const DocumentHandle handle =
        require_document(*desk().session()->documents, "procedure_log.entries");
    return testing::with_document(handle,
                                  [](DocumentState& state) { return state.document.heads(); });
  }

  // Counts the payments in the store itself rather than in a reply. The id must be a well-formed
  // UUID, since the parsed value is dereferenced unchecked. A failed read or an absent procedure
  // records a failure and counts as 0.
  static std::size_t stored_payments(const std::string& id) {
    auto stored = desk().services().stores.procedures->get(*crypto::Uuid::parse(id));
    EXPECT_TRUE(stored && *stored);
    return stored && *stored ? (*stored)->content.payments.size() : 0;
  }

  // Removes the session, runs `locked`, and opens the session again.
  template <class F>
  static void while_locked(F locked) {
    core_state()->session.remove();
    locked();
    // The session is reopened with a fixed key and vault id because the tests after this one share
    // it. An ASSERT that fails inside `locked` leaves only that callable, so this line still runs.
    ASSERT_TRUE(open_session(*core_state(), testing::master_key(0x11), testing::vault_id(0x22)));
  }
};

// One PricedAct of a reply.
struct WireAct {
  std::optional<std::string> code;
  std::string label;
  std::optional<std::uint32_t> side;
  struct Modifier {
    std::string letter;
    std::string label;
    // The rate is in thousandths: 1200 multiplies the act's price by 1.2. The amount beside it is
    // 0 for such a modifier.
    std::uint32_t rate = 0;
    std::int64_t amount = 0;
    friend bool operator==(const Modifier&, const Modifier&) = default;
  };
  std::vector<Modifier> modifiers;
  // In cents, and empty for an act that has no known price, which is not the same as 0.
  std::optional<std::int64_t> amount;
  friend bool operator==(const WireAct&, const WireAct&) = default;
  // Lets GoogleTest print readable acts when a comparison fails; "-" stands for an absent value.
  friend std::ostream& operator<<(std::ostream& out, const WireAct& act) {
    out << act.code.value_or("-") << " " << act.label << " side "
        << (act.side ? std::to_string(*act.side) : "-") << " amount "
        << (act.amount ? std::to_string(*act.amount) : "-");
    for (const Modifier& m : act.modifiers) {
      out << " [" << m.letter << " " << m.label << " " << m.rate << " " << m.amount << "]";
    }
    return out;
  }
};

// Reads a count of acts, and within each act a count of modifiers, with the act's amount after
// them. An error reply records a failure and returns an empty list, so an empty result alone does
// not prove success.
std::vector<WireAct> read_acts(const Message& reply) {
  ReplyReader reader(reply);
  std::vector<WireAct> acts;
  if (reader.action() != 0) {
    ADD_FAILURE() << "error " << error_code_of(reply);
    return acts;
  }
  for (std::uint32_t n = reader.u32(); n > 0; --n) {
    WireAct act;
    act.code = reader.optional_text();
    act.label = reader.text();
    if (reader.u8() == 1) act.side = reader.u32();
    for (std::uint32_t m = reader.u32(); m > 0; --m) {
      WireAct::Modifier modifier;
      modifier.letter = reader.text();
      modifier.label = reader.text();
      modifier.rate = reader.u32();
      modifier.amount = reader.i64();
      act.modifiers.push_back(std::move(modifier));
    }
    act.amount = reader.optional_i64();
    acts.push_back(std::move(act));
  }
  EXPECT_TRUE(reader.at_end());
  return acts;
}

TEST_F(CollectionDispatch, PricedActsCrossInAssociationOrder) {
  // Builds one billed line; by default it has no modifiers and no side.
  const auto line = [](const std::string& item, std::optional<AssociationCode> association,
                       std::string modifiers = "", std::optional<LimbSide> side = {}) {
    procedure_log::BilledActInput act = billed(item);
    act.association = association;
    act.modifiers = std::move(modifiers);
    act.side = side;
    return act;
  };
  // The lines are saved out of order on purpose: unknown, B, A, B with F. The reply must put the
  // principal act first, then the half-rate ones, then the line without association. The modifier
  // is saved as "f" and comes back as "F".
  ProcedureInput input = procedure_on(
      {2026, 12, 1},
      {line(desk().act_unknown(), std::nullopt), line(desk().act_b(), AssociationCode::half),
       line(desk().act_a(), AssociationCode::principal),
       line(desk().act_b(), AssociationCode::half, "f", LimbSide::left)},
      0);
  input.laterality = procedure_log::Laterality::bilateral;
  const std::string id = desk().save(std::move(input));
  const auto reply = async_call(kPricedActs, text_bytes(id));
  ASSERT_TRUE(reply);
  // The two half-rate B lines keep the procedure's order, the one without
  // a side taking the side opposite its twin's; the unknown act has no
  // amount. B with F: 50.00 × 1.2 at half rate.
  const std::vector<WireAct> expected = {
      {"AAAA001", "Prothèse A", std::nullopt, {}, 12000},
      {"BBBB001", "Acte B", static_cast<std::uint32_t>(LimbSide::right), {}, 2500},
      {"BBBB001",
       "Acte B",
       static_cast<std::uint32_t>(LimbSide::left),
       {{"F", "Férié", 1200, 0}},
       3000},
      {"ZZZZ999", "Inconnu", std::nullopt, {}, std::nullopt},
  };
  EXPECT_EQ(read_acts(*reply), expected);

  // A procedure without acts is a success with a count of 0, not an error.
  const std::string bare = desk().save(procedure_on({2026, 12, 1}));
  const auto empty = async_call(kPricedActs, text_bytes(bare));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(read_acts(*empty).empty());

  // Text that is no identifier is invalid input, whereas a well-formed identifier that matches no
  // procedure is not found.
  EXPECT_EQ(code_of(async_call(kPricedActs, text_bytes("not an id"))), kInvalidInput);
  EXPECT_EQ(code_of(async_call(kPricedActs, text_bytes(DeskSession::fresh_id()))), kNotFound);
}

TEST_F(CollectionDispatch, PaymentsCrossInTheirWireFormAndFailuresWriteNothing) {
  const std::string id = desk().save(procedure_on({2026, 12, 1}, {billed(desk().act_a())}, 3000));
  // Subscribed after the save, so the first change received belongs to the payment.
  ChangeReceiver changes = desk().session()->documents->changes.subscribe();

  // Recorded: CCAM 120.00 €, over-fee 30.00 €, 20.00 € received on CCAM.
  WirePayment first;
  first.reference = "Chèque 42";
  first.amount = 2000;
  first.kind = static_cast<std::uint32_t>(PaymentKind::ccam);
  const auto recorded = summary_of(record(id, first));
  ASSERT_TRUE(recorded);
  EXPECT_EQ(recorded->ccam_total, 12000);
  EXPECT_EQ(recorded->over_fee, 3000);
  EXPECT_EQ(recorded->total, 15000);
  EXPECT_EQ(recorded->received, 2000);
  EXPECT_EQ(recorded->balance, 13000);
  EXPECT_EQ(recorded->outstanding, 13000);
  EXPECT_FALSE(recorded->settled);
  EXPECT_EQ(recorded->status, PaymentStatus::partial);
  // CCAM still lacks 12000 − 2000 = 10000 and the over-fee its whole 3000. The last suggestion,
  // with no kind, covers both at once: 13000.
  EXPECT_EQ(recorded->suggestions,
            (std::vector<PaymentSuggestion>{
                {PaymentKind::ccam, 10000}, {PaymentKind::overFee, 3000}, {std::nullopt, 13000}}));
  // Announced as a local edit of the entries, and what the journal shows.
  auto change = changes.try_receive();
  ASSERT_TRUE(change);
  ASSERT_TRUE(std::holds_alternative<DocumentChange>(*change));
  EXPECT_EQ(std::get<DocumentChange>(*change),
            (DocumentChange{"procedure_log.entries", ChangeKind::kLocalEdit}));
  // One recording announces exactly one change.
  EXPECT_FALSE(changes.try_receive());
  // The journal entry and the list row must carry the same summary as the reply, so the three
  // cannot drift apart.
  auto journal = procedure_log_api::get_procedure(id);
  ASSERT_TRUE(journal && *journal);
  EXPECT_EQ((*journal)->payment, *recorded);
  auto listed = procedure_log_api::list_procedures(procedure_log::ProcedureQuery{});
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->rows.size(), 1u);
  EXPECT_EQ(listed->rows[0].payment, *recorded);
  auto stored = desk().services().stores.procedures->get(*crypto::Uuid::parse(id));
  ASSERT_TRUE(stored && *stored);
  ASSERT_EQ((*stored)->content.payments.size(), 1u);
  EXPECT_EQ((*stored)->content.payments[0].reference, "Chèque 42");

  // Starts from a valid payment and applies one change, so that each case below is refused for a
  // single reason.
  const auto with = [](auto change) {
    WirePayment made;
    change(made);
    return made;
  };
  struct Case {
    const char* name;
    std::string procedure;
    WirePayment payment;
    int expected;
  };
  const std::string unknown = DeskSession::fresh_id();
  const Case cases[] = {
      {"2101", id, with([](WirePayment& p) { p.year = 2101; }), kInvalidDate},
      {"30 February", id, with([](WirePayment& p) {
         p.month = 2;
         p.day = 30;
       }),
       kInvalidDate},
      // 67536 − 65536: a year narrowed to 16 bits would pass as 2000.
      {"wire year 67536", id, with([](WirePayment& p) { p.year = 67536; }), kInvalidDate},
      {"month 13", id, with([](WirePayment& p) { p.month = 13; }), kInvalidDate},
      {"payment id not a UUID", id, with([](WirePayment& p) { p.id = "12"; }), kInvalidInput},
      {"procedure id not a UUID", "not an id", WirePayment{}, kInvalidInput},
      {"81 é of reference", id, with([](WirePayment& p) { p.reference = repeat("\u00e9", 81); }),
       kInvalidInput},
      {"0 cents", id, with([](WirePayment& p) { p.amount = 0; }), kInvalidInput},
      {"above 1,000,000 €", id, with([](WirePayment& p) { p.amount = 100'000'001; }),
       kInvalidAmount},
      {"identifier already used", id, with([&](WirePayment& p) { p.id = first.id; }),
       kInvalidInput},
      {"unknown procedure", unknown, WirePayment{}, kNotFound},
  };
  // Taken after the first payment and compared after every case, so a refusal that still wrote
  // something is pinned to its own case.
  const auto heads = entry_heads();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(code_of(record(c.procedure, c.payment)), c.expected);
    EXPECT_EQ(entry_heads(), heads);
  }
  EXPECT_EQ(stored_payments(id), 1u);
  EXPECT_FALSE(changes.try_receive());

  // 80 "é" are 160 bytes and still pass.
  WirePayment second;
  second.reference = repeat("\u00e9", 80);
  // Exactly the remaining balance: 2000 + 13000 = 15000, which leaves 0 to pay and nothing to
  // suggest.
  second.amount = 13000;
  const auto paid = summary_of(record(id, second));
  ASSERT_TRUE(paid);
  EXPECT_EQ(paid->received, 15000);
  EXPECT_EQ(paid->balance, 0);
  EXPECT_EQ(paid->outstanding, 0);
  EXPECT_EQ(paid->status, PaymentStatus::paid);
  EXPECT_TRUE(paid->suggestions.empty());
  // Takes the announcement out of the queue, so that the next check sees only the removal's.
  EXPECT_TRUE(changes.try_receive());

  // Removing the first payment leaves the second only.
  const auto removed = summary_of(remove(id, first.id));
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->received, 13000);
  EXPECT_EQ(removed->balance, 2000);
  EXPECT_EQ(removed->status, PaymentStatus::partial);
  // Nothing was paid on CCAM or over-fee by kind: both suggest the balance.
  EXPECT_EQ(removed->suggestions, (std::vector<PaymentSuggestion>{{PaymentKind::ccam, 2000},
                                                                  {PaymentKind::overFee, 2000}}));
  EXPECT_TRUE(changes.try_receive());
  EXPECT_EQ(stored_payments(id), 1u);

  // An id on no payment answers the same summary and writes nothing.
  const auto after_removal = entry_heads();
  // Removal can be repeated: the second call succeeds although the payment is gone. Only a
  // malformed id or an unknown procedure is an error.
  const auto again = summary_of(remove(id, first.id));
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *removed);
  EXPECT_EQ(code_of(remove(id, "not an id")), kInvalidInput);
  EXPECT_EQ(code_of(remove("not an id", second.id)), kInvalidInput);
  EXPECT_EQ(code_of(remove(unknown, second.id)), kNotFound);
  EXPECT_EQ(entry_heads(), after_removal);
  EXPECT_FALSE(changes.try_receive());
}

TEST_F(CollectionDispatch, DeletedProcedureAndLockedVaultAreRefused) {
  WirePayment paid;
  ProcedureInput input = procedure_on({2026, 12, 1}, {billed(desk().act_a())}, 3000);
  const std::string id = desk().save(std::move(input));
  ASSERT_TRUE(summary_of(record(id, paid)));

  // The ids are valid and the payment exists, so the locked vault is the only reason for these
  // refusals.
  while_locked([&] {
    EXPECT_EQ(code_of(async_call(kPricedActs, text_bytes(id))), kLocked);
    EXPECT_EQ(code_of(record(id, WirePayment{})), kLocked);
    EXPECT_EQ(code_of(remove(id, paid.id)), kLocked);
  });
  // Read once the session is open again: the refused record added nothing and the refused removal
  // took nothing away.
  EXPECT_EQ(stored_payments(id), 1u);

  ASSERT_TRUE(procedure_log_api::delete_procedure(id));
  // Taken after the deletion, which is itself a change to the entries, so that only the three
  // refused calls are measured.
  const auto heads = entry_heads();
  EXPECT_EQ(code_of(async_call(kPricedActs, text_bytes(id))), kNotFound);
  EXPECT_EQ(code_of(record(id, WirePayment{})), kNotFound);
  EXPECT_EQ(code_of(remove(id, paid.id)), kNotFound);
  EXPECT_EQ(entry_heads(), heads);
}

// Calls dispatched at once run on the bridge's pool side by side; none may
// lose another's payment.
TEST_F(CollectionDispatch, PaymentsDispatchedTogetherAllRemain) {
  const std::string id = desk().save(procedure_on({2026, 12, 1}, {billed(desk().act_a())}, 3000));
  // Replies are posted through this function to the queues that received_of reads, so it is set
  // before the first dispatch.
  bridge::store_post_function(&testing::PortQueues::post);
  // Starts a call without waiting for it and returns the port where its reply will arrive. The
  // body is copied because the caller's temporary ends with the statement, possibly before a pool
  // thread reads it. A port for each call matches replies to calls whatever order they finish in.
  const auto dispatch = [](std::int32_t operation, const Message& body) {
    const std::int64_t port = testing::new_port();
    bridge::dispatch_async(operation, port, testing::request_copy(body),
                           static_cast<std::int32_t>(body.size()),
                           static_cast<std::int32_t>(body.size()));
    return port;
  };
  const auto received_of = [](std::int64_t port) -> std::optional<std::int64_t> {
    const auto summary = summary_of(testing::PortQueues::instance().next(port));
    if (!summary) return std::nullopt;
    return summary->received;
  };

  std::vector<std::int64_t> ports;
  for (int i = 0; i < 16; ++i) {
    WirePayment payment;
    payment.amount = 100;
    ports.push_back(dispatch(kRecordPayment, request({text_bytes(id), payment.bytes()})));
  }
  // Each call saw the ones before it: 1.00 € to 16.00 € received, once each.
  std::set<std::int64_t> received;
  for (std::int64_t port : ports) {
    if (auto amount = received_of(port)) received.insert(*amount);
  }
  std::set<std::int64_t> expected;
  for (int i = 1; i <= 16; ++i) expected.insert(100 * i);
  EXPECT_EQ(received, expected);
  EXPECT_EQ(stored_payments(id), 16u);

  // 25 records interleaved with the removal of those 16: the end is that of
  // one call after the other.
  auto before = desk().services().stores.procedures->get(*crypto::Uuid::parse(id));
  ASSERT_TRUE(before && *before);
  std::vector<std::string> old_ids;
  for (const auto& payment : (*before)->content.payments) old_ids.push_back(payment.id.to_string());
  // The first 16 replies have been taken already; waiting on those ports again would expect
  // replies that no call sends.
  ports.clear();
  std::multiset<std::int64_t> added;
  for (int i = 0; i < 25; ++i) {
    WirePayment payment;
    // Amounts from 1000 to 1024 differ from one another and from the old 100, so a lost new
    // payment or a surviving old one shows in the final comparison. They add up to 25300, above
    // the procedure's 15000, and every call must still succeed: overpaying is not refused.
    payment.amount = 1000 + i;
    added.insert(payment.amount);
    ports.push_back(dispatch(kRecordPayment, request({text_bytes(id), payment.bytes()})));
    // Only the first 16 rounds have an old payment to remove, which makes 41 calls in all.
    if (static_cast<std::size_t>(i) < old_ids.size()) {
      ports.push_back(dispatch(kRemovePayment, request({text_bytes(id), text_bytes(old_ids[i])})));
    }
  }
  // Waits for every reply before the store is read; otherwise calls still running could change the
  // payments.
  for (std::int64_t port : ports) EXPECT_TRUE(received_of(port));
  auto after = desk().services().stores.procedures->get(*crypto::Uuid::parse(id));
  ASSERT_TRUE(after && *after);
  // A multiset keeps duplicates, so a payment stored twice would be noticed as well.
  std::multiset<std::int64_t> amounts;
  for (const auto& payment : (*after)->content.payments) amounts.insert(payment.amount_cents);
  EXPECT_EQ(amounts, added);
}

}  // namespace
}  // namespace tavrel::core
