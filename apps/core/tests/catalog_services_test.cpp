/*
 * Runs the catalog services on real document stores and checks what they store, what they refuse
 * and how they behave beside other edits. A Device bundles a store file, its document registry and
 * the services built on them; tests change data through the services and read it back through the
 * same stores. For concurrent edits, a copy of the services gets a store that pauses after reading
 * its list, so that a second call can write in between. For sync, two devices swap messages for
 * one document until both are silent. Refusals are checked by error and by an unchanged chunk
 * count in the file.
 */
#include "modules/procedure_log/application/catalog_services.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "documents_fixture.h"
#include "foundation/documents/document_registry.h"
#include "foundation/documents/received_changes.h"
#include "modules/procedure_log/application/catalog_values.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/domain/catalog_references.h"
#include "modules/procedure_log/infrastructure/records/procedure_log_stores.h"
#include "session_fixture.h"

namespace tavrel::core::procedure_log {
namespace {

using core::testing::device_actor;
using core::testing::DeviceStore;
using core::testing::with_document;

// One device's procedure-log services over the documents of its own file.
class Device {
 public:
  // The registry is opened on the store and the services on the registry's documents, in that
  // order. The actor byte identifies the device in the documents' change history, so two devices
  // that exchange changes must be given different ones.
  explicit Device(std::uint8_t actor = 5) {
    auto registry = open_document_registry(kSessionDocuments, store_.store(), device_actor(actor));
    EXPECT_TRUE(registry);
    registry_ = std::make_shared<const DocumentRegistry>(std::move(*registry));
    services_ =
        assemble_procedure_log_services(open_procedure_log_documents(*registry_), store_.store(),
                                        std::make_shared<const testing::FixedClock>());
  }
  // Gives a reference to the device's own services. A test that wants to replace a store must copy
  // them first, or the device's own calls would go through the replacement too.
  ProcedureLogServices& services() { return *services_; }
  DeviceStore& file() { return store_; }
  DocumentHandle document(std::string_view name) { return require_document(*registry_, name); }

  // A failed ensure is recorded and gives a default entry, so the test runs on with an id that
  // belongs to no item.
  CatalogEntry ensure(CatalogKind kind, std::string label,
                      std::optional<std::string> code = std::nullopt) {
    auto item = ensure_catalog_value(*services_, kind, label, code);
    EXPECT_TRUE(item);
    return item ? *item : CatalogEntry{};
  }
  // Searches the complete list, archived items included as far as the store returns them. None
  // means that the store no longer lists the id, which is how tests check a deletion.
  std::optional<CatalogEntry> item(const crypto::Uuid& id) {
    auto all = services_->stores.catalogs->all();
    EXPECT_TRUE(all);
    for (const CatalogEntry& e : **all) {
      if (e.id == id) return e;
    }
    return std::nullopt;
  }
  // Writes straight to the store, past the services. Every call makes a new id, so saving the same
  // content twice gives two procedures. A deleted procedure is still a stored record, only with
  // deleted_at set.
  ProcedureEntry save(EntryContent content, bool deleted = false) {
    ProcedureEntry entry;
    entry.id = *crypto::uuid_v7();
    entry.content = std::move(content);
    if (deleted) entry.deleted_at = testing::FixedClock().now();
    EXPECT_TRUE(services_->stores.procedures->save(entry));
    return entry;
  }
  ProcedureEntry procedure(const crypto::Uuid& id) {
    auto got = services_->stores.procedures->get(id);
    EXPECT_TRUE(got && *got);
    return got && *got ? **got : ProcedureEntry{};
  }

 private:
  // Members are destroyed in reverse order, so the store, declared first, outlives the registry
  // and the services that work on it.
  DeviceStore store_;
  std::shared_ptr<const DocumentRegistry> registry_;
  std::optional<ProcedureLogServices> services_;
};

EntryContent with_pathology(const crypto::Uuid& id) {
  EntryContent content;
  content.pathologies = {id};
  return content;
}

EntryAct act_of(const crypto::Uuid& id) {
  EntryAct act;
  act.codification_id = id;
  return act;
}

ProcedureLogError::Kind kind_of(const ProcedureLogError& error) { return error.kind(); }

// An item's id stays the same when its label or code changes, because procedures refer to it by
// id. The old key is then free, and ensuring it again must make a separate item instead of
// reviving the renamed one.
TEST(CatalogServices, RenamedItemKeepsItsIdAndAnEnsureOfItsOldKeyMakesANewItem) {
  Device device;
  const CatalogEntry arthrose = device.ensure(CatalogKind::pathology, "Arthrose");
  const ProcedureEntry used = device.save(with_pathology(arthrose.id));
  ASSERT_TRUE(edit_catalog_item(device.services(), arthrose.id, "Gonarthrose", std::nullopt));
  const CatalogEntry act = device.ensure(CatalogKind::codification, "Acte", "NFKA006");
  ASSERT_TRUE(edit_catalog_item(device.services(), act.id, "Acte", "NFKA007"));

  const CatalogEntry again = device.ensure(CatalogKind::pathology, " arthrose ");
  EXPECT_NE(again.id, arthrose.id);
  // The upper four bits of byte 6 hold the UUID version. Version 7 is a time-ordered id, unlike
  // the version 8 id that a first ensure gives in the two-device test: that derived id already
  // belongs to the renamed item.
  EXPECT_EQ(again.id.bytes()[6] >> 4, 7);
  EXPECT_EQ(again.label, "arthrose");
  const auto renamed = device.item(arthrose.id);
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->label, "Gonarthrose");
  EXPECT_EQ(device.procedure(used.id).content.pathologies, std::vector<crypto::Uuid>{arthrose.id});
  // The new item now owns the key, so a spelling that differs only in case finds it and makes no
  // third item.
  EXPECT_EQ(device.ensure(CatalogKind::pathology, "ARTHROSE").id, again.id);

  // The same rule for coded items, where the code is the key: NFKA006 was given up by the edit, so
  // asking for it in lower case makes a new item.
  const CatalogEntry old_code = device.ensure(CatalogKind::codification, "", "nfka006");
  EXPECT_NE(old_code.id, act.id);
  EXPECT_EQ(device.item(act.id)->code, "NFKA007");
}

// Holds the first caller that reaches it until `open` (or one second has
// passed); later callers go through.
class PauseGate {
 public:
  void hold_first_caller() {
    // exchange gives the old value and sets the new one in a single step, so exactly one caller
    // sees false and waits, even when several arrive together.
    if (paused_.exchange(true)) return;
    std::unique_lock lock(mutex_);
    // The predicate covers a wake-up without cause and a gate opened before the wait began. The
    // one-second limit lets the test finish even when the other call cannot complete until this
    // one has.
    opened_cv_.wait_for(lock, std::chrono::seconds(1), [&] { return opened_; });
  }
  void open() {
    // The flag is set under the mutex the waiter uses, so the change cannot fall between the
    // waiter's check and its sleep and be missed.
    std::lock_guard lock(mutex_);
    opened_ = true;
    opened_cv_.notify_all();
  }

 private:
  std::atomic<bool> paused_{false};
  std::mutex mutex_;
  std::condition_variable opened_cv_;
  bool opened_ = false;
};

// A catalogs store that holds the first caller of `all` until another
// call has finished (or one second has passed).
class PausingCatalogs final : public CatalogRecords {
 public:
  explicit PausingCatalogs(std::shared_ptr<CatalogRecords> real) : real_(std::move(real)) {}
  StoreResult<List> all() override {
    // The list is read before the pause, so the held caller goes on with a list that may be older
    // than what the other call has since stored. Pausing first would give it fresh data and remove
    // the overlap the test needs.
    auto list = real_->all();
    gate_.hold_first_caller();
    return list;
  }
  void other_done() { gate_.open(); }
  StoreResult<void> save(const CatalogEntry& e) override { return real_->save(e); }
  StoreResult<void> save_all(const std::vector<CatalogEntry>& e) override {
    return real_->save_all(e);
  }
  StoreResult<void> delete_one(const crypto::Uuid& id) override { return real_->delete_one(id); }
  StoreResult<void> delete_all(const std::vector<crypto::Uuid>& ids) override {
    return real_->delete_all(ids);
  }
  // Updates go to the real store without a pause, so an edit made through it meets whatever is
  // stored at that moment and not the list read earlier.
  StoreResult<std::optional<CatalogEntry>> update(const crypto::Uuid& id,
                                                  const ItemChange& change) override {
    return real_->update(id, change);
  }

 private:
  std::shared_ptr<CatalogRecords> real_;
  PauseGate gate_;
};

// The same pause for the procedures store, used to hold a merge after it has read the list of
// procedures.
class PausingProcedures final : public ProcedureRecords {
 public:
  explicit PausingProcedures(std::shared_ptr<ProcedureRecords> real) : real_(std::move(real)) {}
  StoreResult<List> all() override {
    auto list = real_->all();
    gate_.hold_first_caller();
    return list;
  }
  void other_done() { gate_.open(); }
  StoreResult<std::optional<ProcedureEntry>> get(const crypto::Uuid& id) override {
    return real_->get(id);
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
    return real_->update(ids, change);
  }

 private:
  std::shared_ptr<ProcedureRecords> real_;
  PauseGate gate_;
};

TEST(CatalogServices, ConcurrentItemEditColourBesideArchiveKeepsBoth) {
  Device device;
  const CatalogEntry tag = device.ensure(CatalogKind::tag, "Urgence");
  // Only this copy gets the pausing store. The device's own services keep the real one, and both
  // work on the same stored items.
  ProcedureLogServices paused = device.services();
  auto pausing = std::make_shared<PausingCatalogs>(device.services().stores.catalogs);
  paused.stores.catalogs = pausing;

  std::thread first([&] { EXPECT_TRUE(recolor_catalog_item(paused, tag.id, TagColor::red)); });
  // Gives the first thread time to read its list and stop at the gate before the second call
  // starts.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(archive_catalog_item(device.services(), tag.id, true));
  // Opening the gate before the join lets the first thread go on at once instead of sitting out
  // its full second.
  pausing->other_done();
  first.join();
  const auto stored = device.item(tag.id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->color, TagColor::red);
  // Writing back the whole item from the earlier list would have set archived to false again. Both
  // changes survive only if the recolouring is applied to the item as it is stored now.
  EXPECT_TRUE(stored->archived);
}

TEST(CatalogServices, ConcurrentItemEditMergeBesideNotesKeepsBoth) {
  Device device;
  const CatalogEntry from = device.ensure(CatalogKind::pathology, "Coxarthrose");
  const CatalogEntry into = device.ensure(CatalogKind::pathology, "Arthrose");
  const ProcedureEntry entry = device.save(with_pathology(from.id));
  ProcedureLogServices paused = device.services();
  auto pausing = std::make_shared<PausingProcedures>(device.services().stores.procedures);
  paused.stores.procedures = pausing;

  std::thread first([&] {
    auto merged = merge_catalog_values(paused, from.id, into.id);
    // Inside the lambda the assertion leaves only the lambda, so the main thread still reaches the
    // join.
    ASSERT_TRUE(merged);
    EXPECT_EQ(*merged, 1u);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // This copy still names the old pathology and is saved whole while the merge is paused. The
  // merge must therefore rewrite the entry as stored after this save: using its earlier copy would
  // lose the notes.
  ProcedureEntry noted = device.procedure(entry.id);
  noted.content.notes = "Revu en consultation";
  EXPECT_TRUE(device.services().stores.procedures->save(noted));
  pausing->other_done();
  first.join();
  const ProcedureEntry stored = device.procedure(entry.id);
  EXPECT_EQ(stored.content.pathologies, std::vector<crypto::Uuid>{into.id});
  EXPECT_EQ(stored.content.notes, "Revu en consultation");
  // The services run on a fixed clock, so the time of the rewrite can be compared exactly.
  EXPECT_EQ(stored.updated_at, testing::FixedClock().now());
}

// Sends sync messages of document `name` both ways, tagged with `a`'s
// generation, until neither side has anything to send.
void exchange(Device& a, Device& b, std::string_view name) {
  const DocumentHandle from = a.document(name);
  const DocumentHandle to = b.document(name);
  // Both sync states start empty, as between two devices that have never exchanged this document.
  crdt::SyncState a_state;
  crdt::SyncState b_state;
  for (int round = 0; round < 30; ++round) {
    // The generation is read again in each round, so a change of it between rounds is picked up.
    // Messages in both directions carry this one tag.
    const DocumentGeneration tag =
        with_document(from, [](DocumentState& state) { return state.generation; });
    bool sent = false;
    if (auto message = next_sync_message(from, tag.stamp, a_state)) {
      ASSERT_TRUE(receive_document_message(to, tag, b_state, *message));
      sent = true;
    }
    if (auto message = next_sync_message(to, tag.stamp, b_state)) {
      ASSERT_TRUE(receive_document_message(from, tag, a_state, *message));
      sent = true;
    }
    // A message received in one round may call for an answer in the next, so the exchange is over
    // only when both sides are silent in the same round. The limit of 30 rounds turns an endless
    // exchange into a failure.
    if (!sent) return;
  }
  ADD_FAILURE() << "the devices did not converge";
}

TEST(CatalogServices, TwoDevicesEnsuringOneValueApartConvergeOnOneItem) {
  Device a(0xA1);
  Device b(0xB2);
  auto on_a = ensure_catalog_item(a.services(), CatalogKind::pathology, "Arthrose", std::nullopt);
  auto on_b = ensure_catalog_item(b.services(), CatalogKind::pathology, " ARTHROSE ", std::nullopt);
  ASSERT_TRUE(on_a && on_b);
  // The ids agree before anything is exchanged, so they cannot depend on the device; they follow
  // from the kind and the label with spaces and case evened out.
  EXPECT_EQ(on_a->id, on_b->id);
  const crypto::Uuid id = *crypto::Uuid::parse(on_a->id);
  // Version 8 marks an id whose contents the application defines, which fits one computed from the
  // value. The top two bits of byte 8, binary 10, are the standard UUID variant.
  EXPECT_EQ(id.bytes()[6] >> 4, 8);
  EXPECT_EQ(id.bytes()[8] >> 6, 2);

  // As both devices stored the item under one id, merging the documents leaves a single entry; two
  // unrelated ids would have left two items with the same label.
  exchange(a, b, "procedure_log.catalogs");
  for (Device* device : {&a, &b}) {
    auto listed = query_catalog(device->services(), CatalogKind::pathology, false, {});
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ((*listed)[0].id, on_a->id);
  }
}

TEST(CatalogServices, MergeRewritesEveryReferenceAndCountsDeletedProcedures) {
  Device device;
  const CatalogEntry from = device.ensure(CatalogKind::pathology, "Coxarthrose");
  const CatalogEntry into = device.ensure(CatalogKind::pathology, "Arthrose");
  const CatalogEntry tag = device.ensure(CatalogKind::tag, "Urgence");
  // Three procedures use the source, and the third is marked deleted. It has to be rewritten as
  // well, or it would go on naming an item that no longer exists.
  for (bool deleted : {false, false, true}) device.save(with_pathology(from.id), deleted);
  EntryContent both = with_pathology(into.id);
  both.pathologies.push_back(from.id);

  struct Refusal {
    const char* name;
    crypto::Uuid source;
    crypto::Uuid target;
    ProcedureLogError::Kind expected;
  };
  // Each refusal must come before any write, which the chunk count taken just below and compared
  // after the loop confirms.
  const Refusal refusals[] = {
      {"into itself", from.id, from.id, ProcedureLogError::Kind::kCatalogMergeInvalid},
      {"across kinds", tag.id, from.id, ProcedureLogError::Kind::kCatalogMergeInvalid},
      {"unknown target", from.id, *crypto::uuid_v7(),
       ProcedureLogError::Kind::kCatalogItemNotFound},
  };
  const std::uint64_t chunks = device.file().chunk_count("procedure_log.entries");
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    auto merged = merge_catalog_values(device.services(), r.source, r.target);
    ASSERT_FALSE(merged);
    EXPECT_EQ(kind_of(merged.error()), r.expected);
  }
  EXPECT_EQ(device.file().chunk_count("procedure_log.entries"), chunks);

  // Saved only after the refusals have been checked, since this save itself changes the entries
  // document.
  const ProcedureEntry twice = device.save(both);
  auto merged = merge_catalog_values(device.services(), from.id, into.id);
  ASSERT_TRUE(merged);
  // Two live procedures, one deleted and the one that names both values: 2 + 1 + 1 = 4.
  EXPECT_EQ(*merged, 4u);
  EXPECT_FALSE(device.item(from.id));
  // Replacing the source in the list of target and source would name the target twice; a pathology
  // is kept once.
  EXPECT_EQ(device.procedure(twice.id).content.pathologies, std::vector<crypto::Uuid>{into.id});
}

// An act may be listed twice, and merging two acts keeps the larger of their two counts, not the
// sum. With a twice and b once, merging a into b leaves b twice, since max(2, 1) = 2; with each
// once it leaves b once.
TEST(CatalogServices, MergedActsKeepTheLargerCountInLinksAndProcedures) {
  Device device;
  const CatalogEntry a = device.ensure(CatalogKind::codification, "", "NFKA006");
  const CatalogEntry b = device.ensure(CatalogKind::codification, "", "NFKA007");
  const CatalogEntry surgery = device.ensure(CatalogKind::surgeryType, "PTG");
  ASSERT_TRUE(link_catalog_acts(device.services(), surgery.id,
                                std::vector<crypto::Uuid>{a.id, b.id, a.id}));
  EntryContent billed;
  billed.acts = {act_of(a.id), act_of(b.id)};
  const ProcedureEntry once_each = device.save(billed);
  billed.acts = {act_of(a.id), act_of(a.id), act_of(b.id)};
  const ProcedureEntry twice_a = device.save(billed);

  ASSERT_TRUE(merge_catalog_values(device.services(), a.id, b.id));
  // The links of a surgery type follow the same rule as the acts of a procedure: a, b, a becomes
  // b, b.
  EXPECT_EQ(device.item(surgery.id)->act_ids, (std::vector<crypto::Uuid>{b.id, b.id}));
  EXPECT_EQ(device.procedure(once_each.id).content.acts, std::vector<EntryAct>{act_of(b.id)});
  EXPECT_EQ(device.procedure(twice_a.id).content.acts,
            (std::vector<EntryAct>{act_of(b.id), act_of(b.id)}));
}

TEST(CatalogServices, ItemOperationsRefuseInTheirOrderAndWriteNothing) {
  Device device;
  const CatalogEntry pathology = device.ensure(CatalogKind::pathology, "Arthrose");
  const CatalogEntry lab = device.ensure(CatalogKind::laboratory, "Zimmer");
  const CatalogEntry other_lab = device.ensure(CatalogKind::laboratory, "Stryker");
  const CatalogEntry tag = device.ensure(CatalogKind::tag, "Urgence");
  const CatalogEntry act = device.ensure(CatalogKind::codification, "", "NFKA006");
  const CatalogEntry surgery = device.ensure(CatalogKind::surgeryType, "PTG");
  // The archived laboratory and the procedure saved as deleted on the next line set up two cases
  // below: an archived item still holds its key, and a deleted procedure still counts as a use.
  ASSERT_TRUE(archive_catalog_item(device.services(), other_lab.id, true));
  device.save(with_pathology(pathology.id), true);
  const crypto::Uuid unknown = *crypto::uuid_v7();
  using K = ProcedureLogError::Kind;
  const auto validation = [](ValidationError e) { return ProcedureLogError::validation(e); };

  struct Case {
    const char* name;
    // The operations return different value types, so each case is wrapped into one common result
    // that keeps only success or the error.
    std::function<Expected<void, ProcedureLogError>()> run;
    ProcedureLogError expected;
  };
  // The parameter is auto so that any operation's result fits; the value is thrown away and the
  // error passed on.
  const auto drop = [](auto result) -> Expected<void, ProcedureLogError> {
    if (!result) return make_unexpected(result.error());
    return {};
  };
  ProcedureLogServices& s = device.services();
  // Several cases break two rules at once to fix which is reported. An unknown id with an empty
  // label gives not found, so the item is looked up before the label is checked. " STRYKER "
  // matches the archived "Stryker" once spaces and case are evened out.
  const Case cases[] = {
      {"update of an unknown id before validation",
       [&] { return drop(edit_catalog_item(s, unknown, "", std::nullopt)); },
       ProcedureLogError(K::kCatalogItemNotFound)},
      {"update to an archived item's key",
       [&] { return drop(edit_catalog_item(s, lab.id, " STRYKER ", std::nullopt)); },
       ProcedureLogError(K::kCatalogDuplicate)},
      {"update validation before duplicate",
       [&] { return drop(edit_catalog_item(s, lab.id, "", std::nullopt)); },
       validation(ValidationError::kLabelRequired)},
      {"delete of an item only a deleted procedure uses",
       [&] { return remove_catalog_item(s, pathology.id); },
       ProcedureLogError(K::kCatalogItemInUse)},
      {"colour on a laboratory",
       [&] { return drop(recolor_catalog_item(s, lab.id, TagColor::red)); },
       validation(ValidationError::kColorOnlyOnTags)},
      {"acts on a pathology",
       [&] { return drop(link_catalog_acts(s, pathology.id, std::vector<crypto::Uuid>{act.id})); },
       validation(ValidationError::kActsOnlyOnSurgeryTypes)},
      {"a tag as act",
       [&] { return drop(link_catalog_acts(s, surgery.id, std::vector<crypto::Uuid>{tag.id})); },
       ProcedureLogError(K::kCatalogItemNotFound)},
  };
  // Taken after the setup, whose writes would otherwise count. The cases must leave it unchanged
  // to show that a refusal comes before any write.
  const std::uint64_t chunks = device.file().chunk_count("procedure_log.catalogs");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = c.run();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), c.expected);
  }
  EXPECT_EQ(device.file().chunk_count("procedure_log.catalogs"), chunks);

  // Removing an id that does not exist succeeds, so a repeated removal is no error.
  EXPECT_TRUE(remove_catalog_item(s, unknown));
  // An empty list of acts is accepted on a pathology, although a single act was refused above.
  EXPECT_TRUE(link_catalog_acts(s, pathology.id, {}));
  auto linked = link_catalog_acts(s, surgery.id, std::vector<crypto::Uuid>{act.id, act.id, act.id});
  ASSERT_TRUE(linked);
  // The same act given three times is cut to two, the most that one item keeps of an act.
  EXPECT_EQ(linked->act_ids.size(), 2u);
  auto listed = query_catalog(s, CatalogKind::pathology, false, {});
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 1u);
  // The usage count leaves deleted procedures out, while the check before a removal includes them.
  // An item can therefore show no use and still be refused removal, as in the case above.
  EXPECT_EQ((*listed)[0].usage_count, 0u);
}

TEST(CatalogServices, ListingRanksByCoUseThenUsageThenDisplay) {
  Device device;
  const CatalogEntry a = device.ensure(CatalogKind::codification, "Alpha", "NFKA006");
  const CatalogEntry b = device.ensure(CatalogKind::codification, "Beta", "NFKA007");
  const CatalogEntry c = device.ensure(CatalogKind::codification, "", "AAAA001");
  const CatalogEntry s = device.ensure(CatalogKind::surgeryType, "PTG");
  EntryContent with_s;
  // Two procedures pair the surgery type with Beta. Three others use Alpha and have no surgery
  // type, so co-use and plain usage favour different acts.
  with_s.surgery_types = {EntrySurgery{s.id, std::nullopt}};
  with_s.acts = {act_of(b.id)};
  device.save(with_s);
  device.save(with_s);
  EntryContent plain;
  // Alpha is listed twice in each procedure but counts once per procedure, so its usage comes to 3
  // and not 6.
  plain.acts = {act_of(a.id), act_of(a.id)};
  for (int i = 0; i < 3; ++i) device.save(plain);

  const auto order = [&](std::vector<crypto::Uuid> ids) {
    auto listed = query_catalog(device.services(), CatalogKind::codification, false, ids);
    EXPECT_TRUE(listed);
    std::vector<std::string> displays;
    for (const CatalogItem& item : *listed) displays.push_back(item.display);
    return displays;
  };
  // With no ids given, usage decides: Alpha 3, Beta 2, the last act 0. An item without a label of
  // its own displays its code alone.
  EXPECT_EQ(order({}),
            (std::vector<std::string>{"NFKA006 \u2014 Alpha", "NFKA007 \u2014 Beta", "AAAA001"}));
  // With the surgery type given, co-use comes first: Beta has 2 and the others 0. Usage then
  // places Alpha, with 3, before the act that was never used.
  EXPECT_EQ(order({s.id}),
            (std::vector<std::string>{"NFKA007 \u2014 Beta", "NFKA006 \u2014 Alpha", "AAAA001"}));
  auto listed = query_catalog(device.services(), CatalogKind::codification, false, {});
  ASSERT_TRUE(listed);
  EXPECT_EQ((*listed)[0].usage_count, 3u);
}

// These two functions work on plain values, so no device or store is needed. The other merge and
// link tests rely on the same counting rules.
TEST(CatalogReferences, AssignKeepsEachActAtMostTwiceAndMergeListsIsAMultisetUnion) {
  const crypto::Uuid a = *crypto::uuid_v7();
  const crypto::Uuid b = *crypto::uuid_v7();
  CatalogEntry surgery;
  surgery.kind = CatalogKind::surgeryType;
  auto assigned = assign_item_acts(surgery, std::vector<crypto::Uuid>{a, a, a, b});
  ASSERT_TRUE(assigned);
  // The third a is dropped and the order of the rest is kept.
  EXPECT_EQ(assigned->act_ids, (std::vector<crypto::Uuid>{a, a, b}));
  // Each id appears as often as in the list that has more of it: a twice, b once. The first list
  // keeps its order and the missing a is added at the end, giving a, b, a.
  EXPECT_EQ(merge_id_lists(std::vector<crypto::Uuid>{a, b}, std::vector<crypto::Uuid>{a, a, b}),
            (std::vector<crypto::Uuid>{a, b, a}));
}

}  // namespace
}  // namespace tavrel::core::procedure_log
