// The procedure, template and catalog stores: the shared cached list,
// writes that change nothing, removals, and the template and catalog maps.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <vector>

#include "modules/procedure_log/infrastructure/records/catalog_records.h"
#include "modules/procedure_log/infrastructure/records/procedure_log_stores.h"
#include "modules/procedure_log/infrastructure/records/procedure_records.h"
#include "modules/procedure_log/infrastructure/records/template_records.h"
#include "records_fixture.h"

namespace tavrel::core {
namespace {

using namespace procedure_log;
using testing::at_ms;
using testing::date;
using testing::RecordsDocument;
using testing::uuid;

// The same n gives an equal entry on each call, so a test can save procedure(1) twice to get an
// unchanged save, or compare a stored entry with a freshly built one.
ProcedureEntry procedure(std::uint8_t n) {
  ProcedureEntry e;
  e.id = uuid(n);
  // The modulo keeps the day between 1 and 28, valid in January for each n: 28 gives 1, and 30
  // gives 30 % 28 + 1 = 3.
  e.content.surgery_date = date(2024, 1, n % 28 + 1);
  e.content.last_name = "Patient " + std::to_string(n);
  e.created_at = e.updated_at = at_ms(1000 * n);
  return e;
}

TEST(RecordsProcedures, AllIsSharedUntilTheHeadsMoveAndHandedOutListsStay) {
  RecordsDocument entries("procedure_log.entries");
  auto store = make_procedure_records(entries.handle());
  ASSERT_TRUE(store->save_all({procedure(1), procedure(2)}));
  auto first = store->all();
  auto second = store->all();
  ASSERT_TRUE(first && second);
  // Compares the addresses of the lists, not their contents: with no write in between, both calls
  // must hand out the same object.
  EXPECT_EQ(first->get(), second->get());

  ProcedureEntry changed = procedure(2);
  changed.content.last_name = "Renamed";
  ASSERT_TRUE(store->save(changed));
  auto third = store->all();
  ASSERT_TRUE(third);
  // `first` still owns its list here, so its address cannot have been reused and a different
  // pointer does mean a new list.
  EXPECT_NE(third->get(), first->get());
  EXPECT_EQ((*third)->at(1).content.last_name, "Renamed");
  // The list handed out before the save must not be edited in place: it still shows the old name
  // while the new list shows the new one.
  EXPECT_EQ((*first)->at(1).content.last_name, "Patient 2");
}

TEST(RecordsProcedures, UnchangedSaveAndEmptyListsWriteAndAnnounceNothing) {
  RecordsDocument entries("procedure_log.entries");
  auto store = make_procedure_records(entries.handle());
  ASSERT_TRUE(store->save(procedure(1)));
  // Reading the count also resets it: this call returns 1 for the first save, and the call at the
  // end of the test expects 0 rather than a running total.
  EXPECT_EQ(entries.announcements(), 1);
  const auto chunks = entries.chunks();
  EXPECT_TRUE(store->save(procedure(1)));
  EXPECT_TRUE(store->save_all({}));
  EXPECT_TRUE(store->delete_all({}));
  // An id with no record counts as success, not as an error, and like the empty lists it must
  // leave no stored chunk behind.
  EXPECT_TRUE(store->delete_all({uuid(77)}));
  EXPECT_EQ(entries.chunks(), chunks);
  EXPECT_EQ(entries.announcements(), 0);
}

TEST(RecordsProcedures, DeleteAllRemovesOnlyMapsInOneChange) {
  RecordsDocument entries("procedure_log.entries");
  auto store = make_procedure_records(entries.handle());
  ASSERT_TRUE(store->save_all({procedure(1), procedure(2), procedure(3)}));
  // Entries are maps under the root, keyed by the text of their id. This puts a bare string under
  // such a key, which the store itself would not write, to see that a deletion passes it over.
  entries.plant([](const crdt::Document&, crdt::Transaction& tx) -> Expected<void, DocumentError> {
    if (!tx.put(crdt::ObjId::root(), uuid(9).to_string(), crdt::ScalarValue::str("plain"))) {
      return make_unexpected(DocumentError::crdt("plant"));
    }
    return {};
  });
  (void)entries.announcements();
  // Taken after the planting, which may add chunks of its own, so that the difference below
  // belongs to the deletion alone.
  const auto chunks = entries.chunks();
  // Of the four ids, 1 and 3 are entry maps, 55 does not exist and 9 holds the plain string. The
  // call must succeed, remove the two maps and leave procedure(2) as the only entry.
  ASSERT_TRUE(store->delete_all({uuid(1), uuid(55), uuid(3), uuid(9)}));
  // Two removals but one more chunk and one announcement: the whole call is a single change, not
  // one per id.
  EXPECT_EQ(entries.chunks(), chunks + 1);
  EXPECT_EQ(entries.announcements(), 1);
  auto all = store->all();
  ASSERT_EQ((*all)->size(), 1u);
  EXPECT_EQ((*all)->front().id, uuid(2));
  // The outer result must hold a value, since a missing record is not an error; the optional
  // inside it is what is empty.
  EXPECT_FALSE(*store->get(uuid(1)));
  // The plain value stays.
  auto kept = testing::with_document(entries.handle(), [](DocumentState& state) {
    return read_doc_string(state.document, crdt::ObjId::root(), uuid(9).to_string());
  });
  EXPECT_EQ(**kept, "plain");
}

TEST(RecordsProcedures, ASaveReplacesAPlainValueUnderItsKey) {
  RecordsDocument entries("procedure_log.entries");
  entries.plant([](const crdt::Document&, crdt::Transaction& tx) -> Expected<void, DocumentError> {
    (void)tx.put(crdt::ObjId::root(), uuid(1).to_string(), crdt::ScalarValue::str("x"));
    return {};
  });
  // The key already holds a string when the store first sees the document, so the save has to put
  // a map in its place instead of writing fields into an existing one.
  auto store = make_procedure_records(entries.handle());
  ASSERT_TRUE(store->save(procedure(1)));
  EXPECT_EQ(**store->get(uuid(1)), procedure(1));
}

// The entries as a full decode of the document reads them now.
std::vector<ProcedureEntry> decoded(const DocumentHandle& handle) {
  // Goes round the store and its cached list, which makes it an independent reference for what the
  // cache should hold.
  return testing::with_document(handle, [](DocumentState& state) {
    auto read = read_all_entries(state.document);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda has to
    // return a list. A failed read is recorded and gives an empty list.
    EXPECT_TRUE(read);
    return read ? *read : std::vector<ProcedureEntry>{};
  });
}

// Applies to `to` the changes of `from` it lacks, as received changes are.
void merge(const DocumentHandle& from, const DocumentHandle& to) {
  // The heads of the receiver are read first, since they tell the sender which changes to leave
  // out. An empty receiver therefore gets the whole history.
  const auto have = testing::with_document(to, [](DocumentState& s) { return s.document.heads(); });
  const auto changes = testing::with_document(
      from, [&](DocumentState& s) { return s.document.get_changes_since(have); });
  testing::with_document(to,
                         [&](DocumentState& s) { ASSERT_TRUE(s.document.apply_changes(changes)); });
}

// A list two levels down in the entry map of uuid(n): a place the list's
// cache has not noted.
Expected<void, DocumentError> plant_deep_list(const crdt::Document& doc, crdt::Transaction& tx,
                                              std::uint8_t n) {
  // The entry must have been saved before. A failed read and an absent entry both end in the same
  // error, so the planting cannot quietly do nothing.
  auto entry = read_doc_map(doc, crdt::ObjId::root(), uuid(n).to_string());
  if (!entry || !*entry) return make_unexpected(DocumentError::crdt("no entry map"));
  auto inner = create_doc_object(tx, **entry, std::string_view("extra"), crdt::ObjType::kMap);
  if (!inner) return make_unexpected(std::move(inner).error());
  auto deep = create_doc_object(tx, *inner, std::string_view("deep"), crdt::ObjType::kList);
  if (!deep) return make_unexpected(std::move(deep).error());
  return {};
}

// The cached list follows every kind of change by reading again only the
// entries changed (no full decode), and stays equal to a full decode of the
// document after each; a change it cannot follow decodes in full.
TEST(RecordsProcedures, TheCachedListFollowsEachChangeAndEqualsAFullDecode) {
  RecordsDocument entries("procedure_log.entries");
  auto store = make_procedure_records(entries.handle());
  std::vector<ProcedureEntry> initial;
  // Entry n lands at index n - 1, which the steps below rely on: initial[1] is the entry of
  // uuid(2) and initial[6] that of uuid(7).
  for (std::uint8_t n = 1; n <= 30; ++n) {
    ProcedureEntry e = procedure(n);
    e.content.notes = "Compte rendu " + std::to_string(n);
    initial.push_back(e);
  }
  ASSERT_TRUE(store->save_all(initial));
  // Planted before the peer copies the history, so both devices share the very same list object,
  // and the last step can write into it on the peer and merge the change back.
  entries.plant([](const crdt::Document& doc, crdt::Transaction& tx) {
    return plant_deep_list(doc, tx, 30);
  });
  // A second device with the same history and its own actor.
  testing::DeviceStore peer_device;
  const DocumentHandle peer_handle =
      testing::open_handle(peer_device, "procedure_log.entries", testing::device_actor(0xb2));
  // The peer starts with an empty document, so this hands it the full history. From here on the
  // two differ only by what the steps do.
  merge(entries.handle(), peer_handle);
  auto peer = make_procedure_records(peer_handle);

  ASSERT_TRUE(store->all());
  // Read after the first all(), so that the decode which fills the cache is not counted. The
  // counter is not tied to a store, hence a starting value and differences instead of absolute
  // numbers.
  const std::uint64_t decodes = entry_list_full_decodes();
  struct Step {
    const char* name;
    std::function<void()> run;
    // False for a change the cache cannot follow, which must cost exactly one more full decode;
    // true steps must cost none.
    bool followed;
  };
  // The steps run in this order on the same two documents and build on each other: entry 40,
  // created on the peer in one step, is edited on both sides in the next.
  const Step steps[] = {
      {"a local save",
       [&] {
         ProcedureEntry e = initial[1];
         e.content.notes += " complété";
         ASSERT_TRUE(store->save(e));
       },
       true},
      {"a removal through update",
       [&] {
         // Sets a removal time and leaves the record in the document, unlike the next step, which
         // takes the records out altogether.
         ASSERT_TRUE(store->update({uuid(3)}, [](ProcedureEntry& e) {
           e.deleted_at = at_ms(99'000);
           return true;
         }));
       },
       true},
      {"records deleted",
       [&] {
         ASSERT_TRUE(store->delete_all({uuid(4), uuid(5)}));
       },
       true},
      {"a failed edit rolled back",
       [&] {
         // The callback removes entry 6 and then returns an error, so the edit as a whole fails.
         // The cached list must still contain entry 6 afterwards, as the document does.
         EXPECT_FALSE(edit_document(
             entries.handle(),
             [](const crdt::Document&, crdt::Transaction& tx) -> Expected<void, DocumentError> {
               (void)tx.remove(crdt::ObjId::root(), uuid(6).to_string());
               return make_unexpected(DocumentError::crdt("refused"));
             }));
       },
       true},
      {"a peer's text edit, creation and deletion merged",
       [&] {
         // The peer has not yet received the local steps above, so its work is concurrent with
         // them. It touches entries 7, 8 and 40, while the local steps changed 2, 3, 4 and 5.
         ProcedureEntry e = initial[6];
         e.content.notes = "Compte rendu revu 7";
         e.content.last_name = "Renommé";
         ASSERT_TRUE(peer->save(e));
         ProcedureEntry created = procedure(40);
         created.content.notes = "Nouveau";
         ASSERT_TRUE(peer->save(created));
         ASSERT_TRUE(peer->delete_all({uuid(8)}));
         merge(peer_handle, entries.handle());
       },
       true},
      {"an entry the peer created edited here and there",
       [&] {
         // Brings the peer up to date first, so that the two saves below are the only concurrent
         // changes.
         merge(entries.handle(), peer_handle);
         ProcedureEntry e = procedure(40);
         e.content.notes = "Nouveau, relu ici";
         ASSERT_TRUE(store->save(e));
         e.content.follow_up_notes = "Revu là-bas";
         // Puts the notes back to the text the peer still holds. Its save then differs from its
         // own copy in follow_up_notes alone, while the local save changed notes, so the merge
         // joins edits to different fields of one entry.
         e.content.notes = "Nouveau";
         ASSERT_TRUE(peer->save(e));
         merge(peer_handle, entries.handle());
       },
       true},
      {"one id created on both devices at once",
       [&] {
         // Neither device has seen the other's entry, so the merge leaves two competing maps under
         // one key. The test names no winner; it asks that the cached list show the one a full
         // decode shows.
         ProcedureEntry here = procedure(41);
         here.content.notes = "ici";
         ProcedureEntry there = procedure(41);
         there.content.notes = "là-bas";
         ASSERT_TRUE(store->save(here));
         ASSERT_TRUE(peer->save(there));
         merge(peer_handle, entries.handle());
       },
       true},
      {"a write two levels down in an entry",
       [&] {
         merge(entries.handle(), peer_handle);
         // Written straight into the document, because the list under "extra" is not a field of an
         // entry and cannot be reached through the store.
         ASSERT_TRUE(edit_document(
             peer_handle,
             [](const crdt::Document& doc, crdt::Transaction& tx) -> Expected<void, DocumentError> {
               auto entry = read_doc_map(doc, crdt::ObjId::root(), uuid(30).to_string());
               auto inner = read_doc_map(doc, **entry, "extra");
               auto deep = doc.get(**inner, "deep");
               // Three things are checked in turn: the read succeeded, the key exists, and its
               // value is an object rather than a scalar. Only then is there an object id to
               // insert into.
               if (!deep || !*deep || !(*deep)->is_object)
                 return make_unexpected(DocumentError::crdt("no list"));
               if (!tx.insert((*deep)->id, 0, crdt::ScalarValue::str("x")))
                 return make_unexpected(DocumentError::crdt("insert"));
               return {};
             }));
         merge(peer_handle, entries.handle());
       },
       false},
  };
  // A running total: the one step that is not followed raises it by one, and the comparison after
  // each step is against the sum so far.
  std::uint64_t expected_decodes = decodes;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // A failed ASSERT inside a step returns from that step's lambda only, so the checks below
    // still run and the trace names the step.
    step.run();
    auto all = store->all();
    ASSERT_TRUE(all);
    // decoded() runs between two reads of the decode counter, so its own full read must not count
    // as a decode of the cached list.
    EXPECT_EQ(**all, decoded(entries.handle()));
    if (!step.followed) ++expected_decodes;
    EXPECT_EQ(entry_list_full_decodes(), expected_decodes);
  }
}

// An entry under the upper-case text of its id sorts among the others by
// its key, not by its id: after a local save and a received change the list
// keeps the order a full decode gives.
TEST(RecordsProcedures, AnEntryUnderAnotherTextOfItsIdKeepsTheDecodedOrder) {
  RecordsDocument entries("procedure_log.entries");
  std::string upper = uuid(1, 0xb0).to_string();
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF, which a plain char can hold.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  entries.plant(
      testing::plant_map(upper,
                         [](const crdt::Document& doc, crdt::Transaction& tx,
                            const crdt::ObjId& map) -> Expected<void, DocumentError> {
                           TAVREL_TRY(write_doc_string(doc, tx, map, "surgery_date", "2024-01-02"));
                           return write_doc_string(doc, tx, map, "last_name", "Majuscules");
                         }));
  auto store = make_procedure_records(entries.handle());
  ASSERT_TRUE(store->save(procedure(2)));
  // Fills the cache before the next save, so that the save has to place its entry in an existing
  // list rather than have it decoded afresh.
  ASSERT_TRUE(store->all());
  // "B0..." sorts before "a0..." as a key, after it as an id.
  ProcedureEntry between = procedure(3);
  // Upper-case letters come before lower-case ones in ASCII, so the key starting with 'B' sorts
  // first although 0xb0 is greater than 0xa0. Inserting by id would put the two the wrong way
  // round.
  between.id = uuid(3, 0xa0);
  ASSERT_TRUE(store->save(between));
  auto all = store->all();
  ASSERT_TRUE(all);
  ASSERT_EQ((*all)->size(), 3u);
  EXPECT_EQ(**all, decoded(entries.handle()));
  // The removal has to take out the right element of a list that is not in id order, so the order
  // is compared once more afterwards.
  ASSERT_TRUE(store->delete_all({uuid(2)}));
  all = store->all();
  ASSERT_TRUE(all);
  EXPECT_EQ(**all, decoded(entries.handle()));
}

// Chosen for values that are easily lost on the way: the same pathology twice, the same surgery
// type once with a side and once without, and an over_fee of 0, which must not come back as
// absent.
TemplateEntry full_template() {
  TemplateEntry t;
  t.id = uuid(20);
  t.name = "Prothèse de hanche";
  t.tags = {uuid(2)};
  t.pathologies = {uuid(3), uuid(3)};
  t.laterality = Laterality::right;
  t.surgery_types = {{uuid(5), LimbSide::left}, {uuid(5), std::nullopt}};
  t.laboratory = uuid(7);
  t.acts = {EntryAct{uuid(8), 1, 0, {'J'}, AssociationCode::principal, LimbSide::right}};
  t.over_fee = 0;
  t.created_at = at_ms(123'456);
  return t;
}

TEST(RecordsTemplates, RoundTripCreatedAtRewriteAndRemovedKeys) {
  RecordsDocument templates("procedure_log.templates");
  auto store = make_template_records(templates.handle());
  TemplateEntry empty;
  empty.id = uuid(21);
  ASSERT_TRUE(store->save_all({full_template(), empty}));
  // The name and creation time are written even at their defaults, while unset optionals and empty
  // lists leave no key at all.
  EXPECT_EQ(templates.map_keys(uuid(21).to_string()),
            (std::set<std::string>{"name", "created_at"}));
  auto all = store->all();
  ASSERT_TRUE(all);
  EXPECT_EQ(*all, (std::vector<TemplateEntry>{full_template(), empty}));

  (void)templates.announcements();
  ASSERT_TRUE(store->save(full_template()));
  EXPECT_EQ(templates.announcements(), 0);

  TemplateEntry later = full_template();
  // Earlier than the stored 123,456 ms, and still taken over: the comparison with `later` below
  // includes created_at. Catalog entries behave differently and keep their first creation time.
  later.created_at = at_ms(999);
  later.laboratory.reset();
  later.surgery_types.pop_back();
  ASSERT_TRUE(store->save(later));
  const auto keys = templates.map_keys(uuid(20).to_string());
  EXPECT_FALSE(keys.contains("laboratory_id"));
  EXPECT_FALSE(keys.contains("surgery:" + uuid(5).to_string() + "#2:side"));
  EXPECT_EQ((*store->all())[0], later);

  ASSERT_TRUE(store->delete_one(uuid(20)));
  // The second call finds nothing to delete and must succeed all the same; the template of
  // uuid(21) is the one left.
  ASSERT_TRUE(store->delete_one(uuid(20)));
  EXPECT_EQ(store->all()->size(), 1u);
}

TEST(RecordsTemplates, OutOfRangeAmountsAndCaseVariantsReadAsAbsent) {
  struct Row {
    crdt::ScalarValue over_fee;
    std::optional<std::int64_t> expected;
  };
  // The accepted range is 0 to 100,000,000, both ends included: one above and one below read as
  // absent, the two limits read as they are.
  const std::vector<Row> rows = {{crdt::ScalarValue::integer(100'000'001), std::nullopt},
                                 {crdt::ScalarValue::integer(-1), std::nullopt},
                                 {crdt::ScalarValue::integer(100'000'000), 100'000'000},
                                 {crdt::ScalarValue::integer(0), 0}};
  for (const auto& row : rows) {
    RecordsDocument templates("procedure_log.templates");
    // Planted directly so that the document holds values as another writer might leave them. The
    // entry must still be listed, with just the bad fields empty.
    templates.plant(
        testing::plant_map(uuid(1).to_string(),
                           [&](const crdt::Document&, crdt::Transaction& tx,
                               const crdt::ObjId& map) -> Expected<void, DocumentError> {
                             (void)tx.put(map, "over_fee_cents", row.over_fee);
                             (void)tx.put(map, "laterality", crdt::ScalarValue::str("Left"));
                             return {};
                           }));
    auto all = make_template_records(templates.handle())->all();
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 1u);
    EXPECT_EQ((*all)[0].over_fee, row.expected);
    EXPECT_EQ((*all)[0].laterality, std::nullopt);
    EXPECT_EQ((*all)[0].name, "");
  }
}

CatalogEntry item(std::uint8_t n, CatalogKind kind) {
  CatalogEntry c;
  c.id = uuid(n);
  c.kind = kind;
  c.label = "Item " + std::to_string(n);
  c.created_at = at_ms(5000 + n);
  return c;
}

TEST(RecordsCatalogs, RoundTripArchiveAndFirstCreationTimeKept) {
  RecordsDocument catalogs("procedure_log.catalogs");
  auto store = make_catalog_records(catalogs.handle());
  CatalogEntry tag = item(1, CatalogKind::tag);
  tag.color = TagColor::purple;
  tag.code = "T1";
  CatalogEntry surgery = item(2, CatalogKind::surgeryType);
  surgery.act_ids = {uuid(8), uuid(9)};
  surgery.archived = true;
  ASSERT_TRUE(store->save_all({tag, surgery}));
  auto all = store->all();
  ASSERT_TRUE(all);
  EXPECT_EQ(**all, (std::vector<CatalogEntry>{tag, surgery}));
  // As with the procedures, two reads without a write in between share one list.
  EXPECT_EQ(all->get(), store->all()->get());

  CatalogEntry later = tag;
  // Differs from the stored 5001 ms, yet must not replace it: the save succeeds, and the final
  // comparison expects the creation time of `tag`.
  later.created_at = at_ms(1);
  later.code.reset();
  later.color.reset();
  later.archived = true;
  ASSERT_TRUE(store->save(later));
  // Resetting the code and colour removes their keys instead of leaving empty values, while the
  // archived flag now has a key of its own.
  EXPECT_EQ(catalogs.map_keys(uuid(1).to_string()),
            (std::set<std::string>{"kind", "label", "archived", "created_at"}));
  later.archived = false;
  ASSERT_TRUE(store->save(later));
  later.created_at = tag.created_at;
  EXPECT_EQ((*store->all())->front(), later);
}

TEST(RecordsCatalogs, UnknownKindsAreLeftOutAndBadValuesReadAsDefaults) {
  RecordsDocument catalogs("procedure_log.catalogs");
  auto plant = [&](std::uint8_t n,
                   std::function<void(crdt::Transaction&, const crdt::ObjId&)> fill) {
    catalogs.plant(
        testing::plant_map(uuid(n).to_string(),
                           [fill](const crdt::Document&, crdt::Transaction& tx,
                                  const crdt::ObjId& map) -> Expected<void, DocumentError> {
                             fill(tx, map);
                             return {};
                           }));
  };
  using S = crdt::ScalarValue;
  // Entries 1 and 2 must not appear in the list: kinds are matched by exact case, so "Tag" is
  // unknown, and an entry without a kind cannot be placed.
  plant(1, [](auto& tx, auto& m) { (void)tx.put(m, "kind", S::str("Tag")); });
  plant(2, [](auto& tx, auto& m) { (void)tx.put(m, "label", S::str("no kind")); });
  // A known kind keeps the entry. The colour "Blue" is not recognised and reads as none, and the
  // integer 7 counts as archived, as any number other than 0 might suggest but only 7 is tested.
  plant(3, [](auto& tx, auto& m) {
    (void)tx.put(m, "kind", S::str("tag"));
    (void)tx.put(m, "color", S::str("Blue"));
    (void)tx.put(m, "archived", S::integer(7));
  });
  // The string "1" is not taken for a true flag: the entry must equal one with nothing but its id
  // and kind set.
  plant(4, [](auto& tx, auto& m) {
    (void)tx.put(m, "kind", S::str("laboratory"));
    (void)tx.put(m, "archived", S::str("1"));
  });
  auto all = make_catalog_records(catalogs.handle())->all();
  ASSERT_TRUE(all);
  ASSERT_EQ((*all)->size(), 2u);
  const CatalogEntry& three = (*all)->at(0);
  EXPECT_EQ(three.id, uuid(3));
  EXPECT_EQ(three.color, std::nullopt);
  EXPECT_TRUE(three.archived);
  CatalogEntry bare;
  bare.id = uuid(4);
  bare.kind = CatalogKind::laboratory;
  EXPECT_EQ((*all)->at(1), bare);
}

TEST(RecordsStores, SessionStoresEachWriteTheirOwnDocument) {
  testing::DeviceStore device;
  auto registry =
      open_document_registry(kSessionDocuments, device.store(), testing::device_actor(3));
  ASSERT_TRUE(registry);
  // Subscribed before the first write, so that no announcement is missed.
  auto receiver = registry->changes.subscribe();
  const ProcedureLogStores stores = open_procedure_log_documents(*registry);
  ASSERT_TRUE(stores.procedures->save(procedure(1)));
  TemplateEntry t;
  t.id = uuid(2);
  ASSERT_TRUE(stores.templates->save(t));
  ASSERT_TRUE(stores.catalogs->save(item(3, CatalogKind::tag)));
  ASSERT_TRUE(stores.profile->set_payment_delay_days(30));
  ASSERT_TRUE(stores.favorites->set_favorite(4, true));
  std::vector<std::string> names;
  // Drains the receiver until it is empty. The names must come in the order of the five writes,
  // one announcement for each, which shows that no store writes into another's document.
  while (auto receipt = receiver.try_receive())
    names.push_back(std::get<DocumentChange>(*receipt).name);
  EXPECT_EQ(names, (std::vector<std::string>{"procedure_log.entries", "procedure_log.templates",
                                             "procedure_log.catalogs", "procedure_log.profile",
                                             "procedure_log.favorites"}));
  EXPECT_TRUE(
      stores.maintenance->is_settled({ErasableDocument::entries, ErasableDocument::templates,
                                      ErasableDocument::catalogs, ErasableDocument::profile}));
  EXPECT_EQ(device.chunk_count("procedure_log.entries"), 1u);
  // None of the five saves may leave anything in the "system" document.
  EXPECT_EQ(device.chunk_count("system"), 0u);
}

}  // namespace
}  // namespace tavrel::core
