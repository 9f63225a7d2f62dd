// The journal services over a real store file: the life of a procedure,
// the refusals that write nothing, edits made beside each other, drafts and
// templates, and the journal query with its facets.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "documents_fixture.h"
#include "entry_fixture.h"
#include "foundation/documents/document_registry.h"
#include "modules/procedure_log/application/draft_services.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/application/procedure_services.h"
#include "modules/procedure_log/domain/entry_input.h"
#include "modules/procedure_log/domain/journal_query.h"
#include "modules/procedure_log/infrastructure/records/procedure_log_stores.h"
#include "session_fixture.h"

namespace tavrel::core::procedure_log {
namespace {

using core::testing::device_actor;
using core::testing::DeviceStore;
using testing::id;
using testing::item;
using testing::ymd;

// A clock the test moves; starts at 2026-12-15T10:00:00Z.
class SettableClock final : public Clock {
 public:
  // The lock lets one thread read the time while another moves it; ConcurrentEntryEdit runs two
  // service calls at once on one clock.
  std::chrono::system_clock::time_point now() const override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  // Derived from now(), so the date and the instant cannot disagree: 10:00 on 15 December gives
  // that day, and it takes an advance of 14 hours to reach the next. It takes no lock of its own
  // because now() does, and a std::mutex must not be locked twice by one thread.
  std::chrono::year_month_day today() const override {
    return std::chrono::floor<std::chrono::days>(now());
  }
  void advance(std::chrono::milliseconds by) {
    std::lock_guard lock(mutex_);
    now_ += by;
  }

 private:
  mutable std::mutex mutex_;
  // Expectations below are written against this date: copies and blank entries are dated
  // 2026-12-15, and the follow-up cases count 60 days back from it.
  std::chrono::system_clock::time_point now_ =
      std::chrono::sys_days{std::chrono::year{2026} / 12 / 15} + std::chrono::hours{10};
};

// One device with its own store, document registry and services, all on a clock the test can move.
// Members are destroyed in reverse order, so the services go before the registry and the store
// they were built on.
class Device {
 public:
  Device() {
    auto registry = open_document_registry(kSessionDocuments, store_.store(), device_actor(5));
    EXPECT_TRUE(registry);
    // The registry moves to its lasting place before the services open their documents on it, so
    // what they are given is the object that lives as long as the device.
    registry_ = std::make_shared<const DocumentRegistry>(std::move(*registry));
    services_ = assemble_procedure_log_services(open_procedure_log_documents(*registry_),
                                                store_.store(), clock_);
  }
  ProcedureLogServices& services() { return *services_; }
  SettableClock& clock() { return *clock_; }
  // Tests compare this count before and after a call: an equal count is their proof that the call
  // wrote no entry.
  std::uint64_t chunks() const { return store_.chunk_count("procedure_log.entries"); }
  // Reads the record store directly, so deleted entries are seen too, where fetch_procedure gives
  // none. A missing entry fails the test but still gives an empty one, so the caller can go on.
  ProcedureEntry stored(const crypto::Uuid& entry_id) {
    auto got = services_->stores.procedures->get(entry_id);
    EXPECT_TRUE(got && *got);
    return got && *got ? **got : ProcedureEntry{};
  }
  // What save_procedure does with its arguments, its failure as a code.
  Expected<ProcedureView, CoreErrorCode> save(const std::string& id_text, ProcedureInput input) {
    // The id is checked first, then the input, then the store is called. Failures of all three
    // steps come back as one CoreErrorCode, which lets the refusal table compare them alike.
    auto parsed = crypto::Uuid::parse(id_text);
    if (!parsed) return make_unexpected(CoreErrorCode::invalidInput);
    auto content = input_to_entry(std::move(input));
    if (!content) return make_unexpected(content.error().code);
    auto view = store_procedure(*services_, *parsed, std::move(*content));
    if (!view) return make_unexpected(core_error_from_procedure_log(std::move(view).error()).code);
    return std::move(*view);
  }
  void add_item(const CatalogEntry& entry) { EXPECT_TRUE(services_->stores.catalogs->save(entry)); }

 private:
  DeviceStore store_;
  std::shared_ptr<SettableClock> clock_ = std::make_shared<SettableClock>();
  std::shared_ptr<const DocumentRegistry> registry_;
  std::optional<ProcedureLogServices> services_;
};

// The smallest input these tests save: a surgery date and nothing else.
ProcedureInput input_on(core::CalendarDate day) {
  ProcedureInput input;
  input.surgery_date = day;
  return input;
}

const std::string kId = "01890000-0000-7000-8000-000000000001";

TEST(JournalServices, LifeOfAProcedure) {
  Device device;
  const crypto::Uuid pid = *crypto::Uuid::parse(kId);
  // No entry has this id yet, so the save creates it; later saves under the same id change that
  // entry.
  auto created = device.save(kId, input_on({2026, 12, 1}));
  ASSERT_TRUE(created);
  EXPECT_EQ(created->row.entry.id, pid);
  EXPECT_EQ(created->row.entry.created_at, created->row.entry.updated_at);
  const std::uint64_t after_create = device.chunks();

  // Unchanged content: nothing written, the change time kept.
  device.clock().advance(std::chrono::seconds(5));
  ProcedureInput same = input_on({2026, 12, 1});
  same.last_name = "  Dupont ";  // stored cleaned
  // This save does change the content, by adding the last name. It sets the chunk count and change
  // time that the repeated save below must leave alone.
  ASSERT_TRUE(device.save(kId, same));
  const ProcedureEntry changed = device.stored(pid);
  EXPECT_GT(changed.updated_at, changed.created_at);
  const std::uint64_t after_change = device.chunks();
  EXPECT_GT(after_change, after_create);
  device.clock().advance(std::chrono::seconds(5));
  // The input still holds the untrimmed "  Dupont ", while the store holds "Dupont". The save can
  // count as unchanged only if the comparison is made on cleaned content.
  auto again = device.save(kId, same);
  ASSERT_TRUE(again);
  EXPECT_EQ(device.chunks(), after_change);
  EXPECT_EQ(device.stored(pid).updated_at, changed.updated_at);
  EXPECT_EQ(again->row.entry.content.last_name, "Dupont");

  // Deleted: saving keeps the mark; a second delete writes nothing.
  ASSERT_TRUE(remove_procedure(device.services(), pid));
  const ProcedureEntry deleted = device.stored(pid);
  ASSERT_TRUE(deleted.deleted_at);
  // The clock moved 5 seconds after the last real change, so equal times show that deleting sets
  // the mark without touching updated_at.
  EXPECT_EQ(deleted.updated_at, changed.updated_at);
  const std::uint64_t after_delete = device.chunks();
  ASSERT_TRUE(remove_procedure(device.services(), pid));
  EXPECT_EQ(device.chunks(), after_delete);
  ProcedureInput edited = same;
  edited.notes = "revu";
  // An edit to a deleted entry is accepted and stored, but it does not bring the entry back; only
  // undelete_procedure does that.
  ASSERT_TRUE(device.save(kId, edited));
  EXPECT_TRUE(device.stored(pid).deleted_at);
  auto fetched = fetch_procedure(device.services(), pid);
  // Two levels: the call succeeds, and the optional inside it is empty because the entry is
  // deleted.
  ASSERT_TRUE(fetched);
  EXPECT_FALSE(*fetched);

  // Restoring clears the mark; restoring a live one sets a new change time.
  device.clock().advance(std::chrono::seconds(5));
  auto restored = undelete_procedure(device.services(), pid);
  ASSERT_TRUE(restored);
  EXPECT_FALSE(restored->row.entry.deleted_at);
  const UtcTime first_restore = device.stored(pid).updated_at;
  device.clock().advance(std::chrono::seconds(5));
  ASSERT_TRUE(undelete_procedure(device.services(), pid));
  EXPECT_GT(device.stored(pid).updated_at, first_restore);

  const crypto::Uuid unknown = id(99);
  EXPECT_EQ(remove_procedure(device.services(), unknown).error().kind(),
            ProcedureLogError::Kind::kProcedureNotFound);
  EXPECT_EQ(undelete_procedure(device.services(), unknown).error().kind(),
            ProcedureLogError::Kind::kProcedureNotFound);
}

TEST(JournalServices, RefusalsWriteNothing) {
  Device device;
  // A valid entry is stored first, so the cases that use kId are edits of an existing procedure.
  // The count taken next is the one each refusal must leave in place.
  ASSERT_TRUE(device.save(kId, input_on({2026, 12, 1})));
  const std::uint64_t chunks = device.chunks();
  // Starts from a valid input dated one day after the stored entry. If a bad value slipped
  // through, the save would be a real change and would not pass for an unchanged one.
  const auto with = [](auto change) {
    ProcedureInput input = input_on({2026, 12, 2});
    change(input);
    return input;
  };
  // The number added to the id is 10 + n, so n from 0 to 50 gives 10 to 60: always two digits,
  // which keeps the UUID text at its full length and each id distinct.
  const auto payment = [](int n, std::int64_t amount = 100) {
    PaymentInput p;
    p.id = "01890000-0000-7000-8000-0000000010" + std::to_string(10 + n);
    p.date = {2026, 12, 1};
    p.amount = amount;
    return p;
  };
  struct Case {
    const char* name;
    std::string id;
    ProcedureInput input;
    CoreErrorCode code;
  };
  // Each row breaks one rule in an otherwise valid request, so the expected code can come only
  // from that rule. Numeric limits are tried just outside the range, such as 0 and 1441 for the
  // duration.
  const Case cases[] = {
      {"bad id", "not-a-uuid", input_on({2026, 12, 2}), CoreErrorCode::invalidInput},
      {"year 2101", kId, input_on({2101, 1, 1}), CoreErrorCode::invalidDate},
      {"birth in 1899", kId, with([](ProcedureInput& i) {
         i.birth_date = core::CalendarDate{1899, 12, 31};
       }),
       CoreErrorCode::invalidDate},
      {"duration 0", kId, with([](ProcedureInput& i) { i.duration = 0; }),
       CoreErrorCode::invalidDuration},
      {"duration 1441", kId, with([](ProcedureInput& i) { i.duration = 1441; }),
       CoreErrorCode::invalidDuration},
      {"over-fee -1", kId, with([](ProcedureInput& i) { i.over_fee = -1; }),
       CoreErrorCode::invalidAmount},
      {"over-fee 100,000,001", kId, with([](ProcedureInput& i) { i.over_fee = 100'000'001; }),
       CoreErrorCode::invalidAmount},
      {"9 modifiers", kId, with([](ProcedureInput& i) {
         // The act id is well formed, so the refusal comes from the nine letters, each of which
         // counts as one modifier.
         BilledActInput act;
         act.act_id = kId;
         act.modifiers = "ABCDEFJKL";
         i.acts = {act};
       }),
       CoreErrorCode::invalidActCoding},
      {"51 payments", kId, with([&](ProcedureInput& i) {
         // The 51 ids all differ, so it is the number of payments that is refused and not a
         // repeated id.
         for (int n = 0; n < 51; ++n) i.payments.push_back(payment(n));
       }),
       CoreErrorCode::invalidInput},
      {"repeated payment id", kId, with([&](ProcedureInput& i) {
         i.payments = {payment(1), payment(1)};
       }),
       CoreErrorCode::invalidInput},
      {"81-character reference", kId, with([&](ProcedureInput& i) {
         PaymentInput p = payment(1);
         p.reference = std::string(81, 'r');
         i.payments = {p};
       }),
       CoreErrorCode::invalidInput},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto saved = device.save(c.id, c.input);
    // Stops the test when a case is accepted, since there is then no error to read.
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), c.code);
    EXPECT_EQ(device.chunks(), chunks);
  }
  // The accepted side of the "year 2101" case: the last day of 2100 is still valid. It runs after
  // the loop because its write would change the chunk count.
  EXPECT_TRUE(device.save(kId, input_on({2100, 12, 31})));

  // A name made only of spaces and tabs is empty once cleaned, so it is refused like a missing
  // one.
  auto blank = template_from_procedure(device.services(), " \t ", EntryContent{});
  ASSERT_FALSE(blank);
  EXPECT_EQ(core_error_from_procedure_log(std::move(blank).error()).code,
            CoreErrorCode::templateNameRequired);
}

// An entries store that holds its first caller once, right after its read
// (get, or the start of update), until another call has finished (or 1 s).
class PausingEntries final : public ProcedureRecords {
 public:
  explicit PausingEntries(std::shared_ptr<ProcedureRecords> real) : real_(std::move(real)) {}
  StoreResult<List> all() override { return real_->all(); }
  StoreResult<std::optional<ProcedureEntry>> get(const crypto::Uuid& id) override {
    // Reads before pausing, so the caller goes on with a copy that the other call may have made
    // stale. A service that saved from that copy would lose the other edit.
    auto got = real_->get(id);
    pause();
    return got;
  }
  StoreResult<void> save(const ProcedureEntry& e) override { return real_->save(e); }
  StoreResult<void> save_all(const std::vector<ProcedureEntry>& e) override {
    return real_->save_all(e);
  }
  StoreResult<void> delete_all(const std::vector<crypto::Uuid>& ids) override {
    return real_->delete_all(ids);
  }
  StoreResult<std::vector<ProcedureEntry>> update(const std::vector<crypto::Uuid>& ids,
                                                  const EntryChange& change) override {
    // The wrapper cannot stop inside the real update, between its read and its write, so it holds
    // the caller just before it.
    pause();
    return real_->update(ids, change);
  }
  void other_done() {
    // The flag is set under the mutex, so a waiter that has just found it false cannot miss the
    // notification.
    std::lock_guard lock(mutex_);
    done_ = true;
    cv_.notify_all();
  }

 private:
  void pause() {
    // The exchange lets a single caller see false and wait. Later calls, through get or update,
    // pass straight on.
    if (paused_.exchange(true)) return;
    std::unique_lock lock(mutex_);
    // Returns at once if the other call has already finished. The time limit keeps the test from
    // hanging should that call itself need the paused one to end first.
    cv_.wait_for(lock, std::chrono::seconds(1), [&] { return done_; });
  }
  std::shared_ptr<ProcedureRecords> real_;
  std::atomic<bool> paused_{false};
  std::mutex mutex_;
  std::condition_variable cv_;
  // Guarded by mutex_, unlike paused_, which is tested before the lock is taken and is therefore
  // atomic.
  bool done_ = false;
};

// Runs four cases: a delete or a restore beside a save, with either call held back. In each, both
// edits must survive: the notes from the save and the mark from the other call.
TEST(JournalServices, ConcurrentEntryEdit) {
  enum class First { kMark, kSave };
  for (const bool restore : {false, true}) {
    for (const First first : {First::kMark, First::kSave}) {
      const std::string trace = std::string(restore ? "restore" : "delete") +
                                (first == First::kMark ? ", mark paused" : ", save paused");
      SCOPED_TRACE(trace);
      Device device;
      const crypto::Uuid pid = *crypto::Uuid::parse(kId);
      ASSERT_TRUE(device.save(kId, input_on({2026, 12, 1})));
      // A restore needs a deleted entry to start from.
      if (restore) {
        ASSERT_TRUE(remove_procedure(device.services(), pid));
      }
      // Only this copy gets the pausing store. The device's own services keep the real one, so the
      // second call runs unhindered on the same entries.
      ProcedureLogServices paused = device.services();
      auto pausing = std::make_shared<PausingEntries>(device.services().stores.procedures);
      paused.stores.procedures = pausing;
      ProcedureLogServices& marker = first == First::kMark ? paused : device.services();
      ProcedureLogServices& saver = first == First::kSave ? paused : device.services();
      const auto mark = [&] {
        if (restore) {
          EXPECT_TRUE(undelete_procedure(marker, pid));
        } else {
          EXPECT_TRUE(remove_procedure(marker, pid));
        }
      };
      // The content carries no deletion mark, so the save must take the mark from the store as it
      // stands at the time of writing.
      const auto save = [&] {
        EntryContent content;
        content.surgery_date = ymd(2026, 12, 1);
        content.notes = "autosave";
        EXPECT_TRUE(store_procedure(saver, pid, content));
      };
      // The two lambdas have different types, so one is wrapped in std::function to give the
      // conditional expression a common type.
      std::thread paused_call(first == First::kMark ? std::function<void()>(mark) : save);
      // Gives the new thread time to reach its pause before the second call starts.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      (first == First::kMark ? std::function<void()>(save) : mark)();
      pausing->other_done();
      // Both calls must be over before the entry is read back.
      paused_call.join();
      const ProcedureEntry stored = device.stored(pid);
      EXPECT_EQ(stored.content.notes, "autosave");
      // After a restore the mark is gone, after a delete it is there, whichever call was held
      // back.
      EXPECT_EQ(stored.deleted_at.has_value(), !restore);
    }
  }
}

TEST(JournalServices, DraftsAndTemplates) {
  Device device;
  // None of these ids is added to a catalog, yet the copies below still carry the references.
  const crypto::Uuid tag = id(1), pathology = id(2), lab = id(3), act_item = id(4);
  EntryContent source;
  source.surgery_date = ymd(2025, 5, 5);
  source.last_name = "Martin";
  source.tags = {tag};
  source.pathologies = {pathology};
  source.laboratory = lab;
  source.over_fee = 5000;
  EntryAct act;
  act.codification_id = act_item;
  source.acts = {act};
  source.settled = true;
  source.payments = {testing::payment(100)};
  source.follow_up_notes = "ok";
  const crypto::Uuid older = id(10), newer = id(11);
  ASSERT_TRUE(store_procedure(device.services(), older, source));
  // Both procedures have the same surgery date, so this second is what makes one of them the
  // later.
  device.clock().advance(std::chrono::seconds(1));
  EntryContent later = source;
  later.over_fee = 7000;
  ASSERT_TRUE(store_procedure(device.services(), newer, later));

  // A copy keeps what describes the operation, such as acts, pathologies, laboratory and over-fee.
  // It drops what belongs to one patient or one bill, and takes today's date.
  auto copy = copy_procedure(device.services(), older);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->surgery_date, ymd(2026, 12, 15));
  EXPECT_EQ(copy->over_fee, 5000);
  EXPECT_EQ(copy->acts.size(), 1u);
  EXPECT_EQ(copy->pathologies, source.pathologies);
  EXPECT_EQ(copy->laboratory, lab);
  EXPECT_TRUE(copy->tags.empty());
  EXPECT_TRUE(copy->payments.empty());
  EXPECT_FALSE(copy->settled);
  EXPECT_TRUE(copy->last_name.empty());
  EXPECT_TRUE(copy->follow_up_notes.empty());
  EXPECT_EQ(copy_procedure(device.services(), id(99)).error().kind(),
            ProcedureLogError::Kind::kProcedureNotFound);

  auto last = copy_last_procedure(device.services());
  ASSERT_TRUE(last && *last);
  EXPECT_EQ((*last)->over_fee, 7000);
  ASSERT_TRUE(remove_procedure(device.services(), newer));
  // Deleted procedures are passed over: with the newer one gone, the copy comes from the older,
  // whose over-fee is 5000.
  last = copy_last_procedure(device.services());
  ASSERT_TRUE(last && *last);
  EXPECT_EQ((*last)->over_fee, 5000);
  ASSERT_TRUE(remove_procedure(device.services(), older));
  last = copy_last_procedure(device.services());
  // With no live procedure left the call still succeeds, holding no draft.
  ASSERT_TRUE(last);
  EXPECT_FALSE(*last);

  // The outer spaces go and the inner run of space and tab becomes one space, which gives the same
  // name as the second template. Names may repeat; the ids tell the two apart.
  auto first = template_from_procedure(device.services(), "  Genou \t droit ", source);
  auto second = template_from_procedure(device.services(), "Genou droit", source);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->name, "Genou droit");
  EXPECT_NE(first->id, second->id);
  // The high half of byte 6 holds a UUID's version, so new templates get version 7 ids.
  EXPECT_EQ(first->id.bytes()[6] >> 4, 7);
  // Templates keep the tags, which a copy of a procedure drops.
  EXPECT_EQ(first->tags, std::vector<crypto::Uuid>{tag});
  auto listed = list_template_entries(device.services());
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->size(), 2u);
  auto draft = draft_from_template(device.services(), first->id);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->tags, std::vector<crypto::Uuid>{tag});
  EXPECT_EQ(draft->surgery_date, ymd(2026, 12, 15));
  EXPECT_TRUE(draft->last_name.empty());
  EXPECT_EQ(draft_from_template(device.services(), id(98)).error().kind(),
            ProcedureLogError::Kind::kTemplateNotFound);
  // Removing an unknown template succeeds, whereas removing an unknown procedure is an error.
  EXPECT_TRUE(remove_template(device.services(), id(98)));
  EXPECT_TRUE(remove_template(device.services(), first->id));
  EXPECT_EQ(list_template_entries(device.services())->size(), 1u);
  EXPECT_EQ(blank_entry(device.services()).surgery_date, ymd(2026, 12, 15));
}

JournalCriteria criteria(std::string search = {}) {
  JournalCriteria c;
  c.search = std::move(search);
  return c;
}

TEST(JournalServices, SearchFollowUpAndBrackets) {
  Device device;
  // The second id is never added to the catalog, so procedure 11 refers to an item that cannot be
  // found.
  const crypto::Uuid pathology = id(1), gone = id(2);
  device.add_item(item(pathology, CatalogKind::pathology, "Arthrose"));
  struct Stored {
    crypto::Uuid id;
    std::string last_name;
    CalendarDate day;
    std::optional<std::int64_t> over_fee;
    std::vector<crypto::Uuid> pathologies;
  };
  // The values sit on both sides of each limit: 4999 and 5000 around the 50.00 fee bracket, 60 and
  // 59 days around the follow-up limit. The names differ only in case and accent.
  const Stored procedures[] = {
      {id(10), "Éric", ymd(2024, 3, 15), 4999, {pathology}},
      {id(11), "ÉRIC", ymd(2026, 10, 16), 5000, {gone}},  // 60 days before
      {id(12), "Eric", ymd(2026, 10, 17), 0, {}},         // 59 days before
      {id(13), "Paul", ymd(2026, 12, 20), std::nullopt, {}},
  };
  for (const Stored& s : procedures) {
    EntryContent content;
    content.last_name = s.last_name;
    content.surgery_date = s.day;
    content.over_fee = s.over_fee;
    content.pathologies = s.pathologies;
    ASSERT_TRUE(store_procedure(device.services(), s.id, content));
  }
  // Its name matches the search for "eric", so it would show up below if deleted entries were not
  // left out.
  EntryContent deleted;
  deleted.last_name = "Eric";
  deleted.surgery_date = ymd(2026, 1, 1);
  ASSERT_TRUE(store_procedure(device.services(), id(14), deleted));
  ASSERT_TRUE(remove_procedure(device.services(), id(14)));

  // Keeps the order of the listing, so comparing the ids checks the sorting as well as the
  // selection.
  const auto ids_of = [&](const JournalCriteria& c) {
    auto page = query_procedures(device.services(), c);
    EXPECT_TRUE(page);
    std::vector<crypto::Uuid> ids;
    if (page) {
      for (const JournalRow& row : page->listing.rows) ids.push_back(row.entry.id);
    }
    return ids;
  };
  struct SearchCase {
    std::string search;
    std::vector<crypto::Uuid> expected;  // surgery date, latest first
  };
  // Case and accents are ignored, and a date matches in either form. All words must match but may
  // do so in different fields: "eric arthrose" takes the name from one and the pathology label
  // from another.
  const SearchCase searches[] = {
      {"eric", {id(12), id(11), id(10)}},
      {"15/03/2024", {id(10)}},
      {"2024-03", {id(10)}},
      {"eric arthrose", {id(10)}},
      {"   ", {id(13), id(12), id(11), id(10)}},
      {"missing-item-label", {}},
  };
  for (const SearchCase& s : searches) {
    SCOPED_TRACE(s.search);
    EXPECT_EQ(ids_of(criteria(s.search)), s.expected);
  }

  auto page = query_procedures(device.services(), criteria());
  ASSERT_TRUE(page);
  std::map<crypto::Uuid, JournalRow> rows;
  for (JournalRow& row : page->listing.rows) rows[row.entry.id] = row;
  EXPECT_EQ(rows[id(11)].follow_up, FollowUpStatus::overdue);
  EXPECT_EQ(rows[id(12)].follow_up, FollowUpStatus::upcoming);
  EXPECT_EQ(rows[id(13)].follow_up, FollowUpStatus::upcoming);
  EXPECT_EQ(column_keys(rows[id(10)], JournalColumn::overFee),
            std::vector<ColumnKey>{FeeBracket::under50});
  EXPECT_EQ(column_keys(rows[id(11)], JournalColumn::overFee),
            std::vector<ColumnKey>{FeeBracket::from50To100});
  // A missing fee still gives one key, the empty one, rather than no key.
  EXPECT_EQ(column_keys(rows[id(13)], JournalColumn::overFee),
            std::vector<ColumnKey>{std::monostate{}});
  // Includes the procedure dated after today but not the deleted one.
  EXPECT_EQ(page->listing.counts.all, 4u);
  EXPECT_EQ(page->listing.counts.missing_follow_up, 2u);  // 2024 and 60 days
  // The procedure dated after today is pending but not counted.
  EXPECT_EQ(page->listing.counts.pending_billing, 3u);

  // Facets: a ticked value stays at 0, a deleted item's facet goes.
  JournalCriteria faceted = criteria();
  const crypto::Uuid ticked = id(3);
  device.add_item(item(ticked, CatalogKind::pathology, "Coxarthrose"));
  faceted.filters = {{JournalColumn::pathology, {ticked}}};
  // The counts of a column ignore that column's own filter: Arthrose still shows 1 although the
  // filter ticks only Coxarthrose.
  auto facets = query_procedure_facets(device.services(), faceted, JournalColumn::pathology);
  ASSERT_TRUE(facets);
  ASSERT_EQ(facets->size(), 3u);
  EXPECT_EQ((*facets)[0].label, "Arthrose");
  EXPECT_EQ((*facets)[0].count, 1u);
  EXPECT_EQ((*facets)[1].label, "Coxarthrose");
  EXPECT_EQ((*facets)[1].count, 0u);
  // The empty value comes last and counts procedures 12 and 13. Procedure 11 is not among them: it
  // has a reference, only to an item that is not there.
  EXPECT_EQ((*facets)[2].value, ColumnValue{});
  EXPECT_EQ((*facets)[2].count, 2u);
  // The same filter on the journal keeps nobody.
  EXPECT_TRUE(ids_of(faceted).empty());
  // Values ticked in one column are alternatives: the empty key keeps 12 and 13, the pathology
  // keeps 10, and 11 matches neither.
  faceted.filters = {{JournalColumn::pathology, {std::monostate{}, pathology}}};
  EXPECT_EQ(ids_of(faceted), (std::vector<crypto::Uuid>{id(13), id(12), id(10)}));
}

}  // namespace
}  // namespace tavrel::core::procedure_log
