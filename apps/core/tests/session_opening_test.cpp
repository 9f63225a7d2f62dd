/*
 * Checks what opening a session creates, reuses and replaces. An opening moves the store's epoch,
 * loads the documents and installs the new session in the slot of the core state; a store from
 * before that move is refused its writes from then on. The tests therefore hold on to earlier
 * sessions and write through them, plant a chunk that cannot be loaded, and let several openings
 * race.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "foundation/documents/device_actors.h"
#include "foundation/documents/received_changes.h"
#include "modules/procedure_log/application/catalog_values.h"
#include "session_fixture.h"

namespace tavrel::core {
namespace {

using procedure_log::CatalogKind;
using procedure_log::ProcedureLogError;
using testing::CoreFixture;

// Reads the actor under the document's mutex and returns it by value, so the result stays usable
// once the lock is released.
crdt::ActorId actor_of(const Session& session, std::string_view name) {
  const DocumentHandle handle = require_document(*session.documents, name);
  DocumentLock lock(handle.state->mutex);
  return handle.state->state.document.actor();
}

// Takes the first part of the chunk range as the count. A failed read is recorded as a test
// failure and gives 0.
std::uint64_t chunk_count(Database& database, std::string_view name) {
  auto read = database.begin_read();
  EXPECT_TRUE(read);
  auto range = read->chunk_range(name);
  EXPECT_TRUE(range);
  return range ? range->first : 0;
}

TEST(SessionOpening, FirstOpeningCreatesTheIdentityAndRecordLaterOnesReuseThem) {
  CoreFixture core;
  ASSERT_TRUE(core.open());
  // Held to the end of the test, so the second session cannot reuse its address and the pointer
  // comparison below is meaningful.
  const std::shared_ptr<Session> first = core.current();
  ASSERT_TRUE(first);

  // The device id is built from the vault id, which the fixture fills with 0x22; this is why the
  // actor prefix below is made of that byte.
  const ids::DeviceId expected_id(testing::vault_id(0x22));
  EXPECT_EQ(first->device_id, expected_id);
  // Every document writes under this opening's actor: the device id's
  // prefix, then bytes of its own.
  const crdt::ActorId first_actor = actor_of(*first, kSystemDocument);
  EXPECT_EQ(first_actor.size(), 16u);
  EXPECT_EQ(crdt::ActorId(first_actor.begin(), first_actor.begin() + kDeviceActorPrefix),
            crdt::ActorId(kDeviceActorPrefix, 0x22));
  for (std::string_view name : kSessionDocuments) {
    EXPECT_EQ(actor_of(*first, name), first_actor) << name;
  }

  auto seed = get_sealed_setting(first->store, kSyncIdentitySetting);
  ASSERT_TRUE(seed);
  // The outer result tells whether the read worked, the inner one whether the setting exists.
  ASSERT_TRUE(seed->has_value());
  // The size must be settled before the copy, which writes into an array of exactly 32 bytes.
  ASSERT_EQ((*seed)->size(), 32u);
  std::array<std::uint8_t, 32> seed_bytes{};
  std::copy((*seed)->begin(), (*seed)->end(), seed_bytes.begin());
  // Derives the public key from the stored seed, so the comparison with the record ties the two
  // together: the key listed for the device is the one its own seed produces.
  const ids::DeviceKey device_key(device_signing_key(seed_bytes).public_key());

  auto records = list_device_records(first->devices);
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 1u);
  EXPECT_EQ((*records)[0].id, expected_id);
  EXPECT_EQ((*records)[0].key, device_key);
  EXPECT_EQ((*records)[0].name, "Bloc 3");
  EXPECT_EQ((*records)[0].platform, "linux");
  // Baseline taken after the first opening, which wrote the device record; the second opening must
  // not add to it.
  const std::uint64_t system_chunks = chunk_count(*core.state().database, kSystemDocument);

  ASSERT_NE(first->services, nullptr);
  EXPECT_TRUE(first->services->reference != nullptr);
  EXPECT_EQ(sync_status_snapshot(*first->sync).phase, SyncPhase::disabled);

  // Unlocking while unlocked: a new session replaces the first; the same
  // identity and record, nothing more written to `system` on the same day.
  ASSERT_TRUE(core.open());
  const std::shared_ptr<Session> second = core.current();
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  auto seed_again = get_sealed_setting(second->store, kSyncIdentitySetting);
  ASSERT_TRUE(seed_again);
  EXPECT_EQ(*seed_again, *seed);
  EXPECT_EQ(chunk_count(*core.state().database, kSystemDocument), system_chunks);
  auto records_again = list_device_records(second->devices);
  ASSERT_TRUE(records_again);
  EXPECT_EQ(*records_again, *records);
  // The next opening writes under an actor of its own, of the same device.
  const crdt::ActorId second_actor = actor_of(*second, kSystemDocument);
  EXPECT_NE(second_actor, first_actor);
  EXPECT_TRUE(is_own_actor(second_actor, first_actor));
}

TEST(SessionOpening, AnUnloadableCatalogChunkFailsAndLeavesTheSlotAlone) {
  CoreFixture core;
  // Planted before any opening, so there is no earlier session to fall back on and the slot must
  // stay empty.
  ASSERT_TRUE(
      append_document_chunk(core.store(), "procedure_log.catalogs", text_bytes("not a chunk")));
  // Locked before, locked after.
  auto failed = core.open();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().kind(), ServiceError::Kind::kDocument);
  EXPECT_EQ(core.current(), nullptr);
  // The bad chunk is still in the file, so a second attempt fails as well and installs nothing
  // either.
  auto again = core.open();
  ASSERT_FALSE(again);
  EXPECT_EQ(core.current(), nullptr);
}

TEST(SessionOpening, AFailedOpeningKeepsTheInstalledSessionButRefusesItsWrites) {
  CoreFixture core;
  ASSERT_TRUE(core.open());
  const std::shared_ptr<Session> installed = core.current();
  ASSERT_TRUE(
      append_document_chunk(core.store(), "procedure_log.catalogs", text_bytes("not a chunk")));
  ASSERT_FALSE(core.open());
  // The slot changes only when an opening succeeds, so the same session object stays in place.
  EXPECT_EQ(core.current(), installed);
  // The failed opening had moved the epoch before it loaded the documents.
  auto write = put_sealed_setting(installed->store, "probe", text_bytes("x"));
  ASSERT_FALSE(write);
  EXPECT_EQ(write.error(), StorageError::resealed());
}

TEST(SessionOpening, AnOlderSessionCannotWriteAndTheNewOneReloadsAsItHoldsIt) {
  CoreFixture core;
  ASSERT_TRUE(core.open());
  // Keeping the pointer keeps this session alive after the next opening replaces it, so its stale
  // store can still be tried.
  const std::shared_ptr<Session> older = core.current();
  ASSERT_TRUE(core.open());
  const std::shared_ptr<Session> newer = core.current();

  ASSERT_TRUE(ensure_catalog_value(*newer->services, CatalogKind::pathology, "Appendicite", {}));
  // Refused because the older session's store dates from before the second opening. The refusal
  // reaches the caller as a storage error of the services.
  auto stale = ensure_catalog_value(*older->services, CatalogKind::pathology, "Hernie", {});
  ASSERT_FALSE(stale);
  EXPECT_EQ(stale.error().kind(), ProcedureLogError::Kind::kStorage);
  auto stale_setting = put_sealed_setting(older->store, "probe", text_bytes("x"));
  ASSERT_FALSE(stale_setting);
  EXPECT_EQ(stale_setting.error(), StorageError::resealed());

  // A lock does not move the epoch: an operation holding the session goes on.
  core.state().session.remove();
  ASSERT_TRUE(ensure_catalog_value(*newer->services, CatalogKind::pathology, "Fracture", {}));

  // Read before the next opening, so the comparison sets what the session held in memory against
  // what a fresh load finds in the file.
  auto held = newer->services->stores.catalogs->all();
  ASSERT_TRUE(held);
  ASSERT_TRUE(core.open());
  auto reloaded = core.current()->services->stores.catalogs->all();
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(**reloaded, **held);
  // The two items are "Appendicite" and "Fracture"; the refused "Hernie" left nothing behind.
  ASSERT_EQ((*reloaded)->size(), 2u);
}

TEST(SessionOpening, OfRacingOpeningsOnlyACurrentSessionIsInstalled) {
  CoreFixture core;
  // The core is shared by the rounds, so from the second round on the openings race while a
  // session is already installed.
  for (int round = 0; round < 4; ++round) {
    std::vector<std::thread> openers;
    std::atomic<int> successes{0};
    for (int i = 0; i < 3; ++i) {
      openers.emplace_back([&] {
        auto opened = core.open();
        if (opened) {
          ++successes;
        } else {
          // Refused either at the end or by a write of its own steps.
          EXPECT_TRUE(opened.error() == ServiceError::storage(StorageError::resealed()) ||
                      opened.error() ==
                          ServiceError::document(DocumentError::storage(StorageError::resealed())));
        }
      });
    }
    // All threads must be joined before the count and the slot are read, so that no opening can
    // still move the epoch.
    for (std::thread& opener : openers) opener.join();
    // Losers are allowed, but the last opening to move the epoch has none after it to outdate it,
    // so at least one succeeds.
    EXPECT_GE(successes.load(), 1);
    const std::shared_ptr<Session> installed = core.current();
    ASSERT_TRUE(installed);
    // The installed session must match the database's present identity, whichever thread finished
    // last; the write below confirms that its store is accepted.
    EXPECT_EQ(installed->store.identity(), core.state().database->identity());
    EXPECT_TRUE(put_sealed_setting(installed->store, "probe", text_bytes("x")));
  }
}

}  // namespace
}  // namespace tavrel::core
