// The catalog store on the real core: the caches a refresh fills, what an
// edit puts where, which remote changes reload, and that a refresh with a
// failing kind applies nothing.
#include "client/modules/procedure_log/data/catalog_store.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include "client/foundation/repositories/catalog_repository.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/modules/procedure_log/presentation/billing/tests/core_fixture.h"
#include "client/testing/gathered/test_main.h"

namespace tavrel::client::catalogs {
namespace {

using testing::await;
using testing::settle;

// Sends each list answer through `gate`, which counts the calls and can hold the answers back, and
// can make a single kind fail. A test thereby decides when and how a refresh ends.
class GatedCatalogRepository : public repositories::CoreCatalogRepository {
 public:
  testing::AnswerGate gate;
  std::optional<CatalogKind> failing;

  QFuture<Result<List<CatalogItem>>> list(CatalogKind kind, bool includeArchived,
                                          const List<QString>& rankFor) override {
    // An empty `failing` equals no kind, so nothing fails unless a test sets it. The refusal
    // passes through the gate too, and is counted and held like a real answer.
    if (failing == kind) {
      QPromise<Result<List<CatalogItem>>> refused;
      // The future counts as finished only after start, a result and finish; without the last one
      // a caller would wait for ever.
      refused.start();
      refused.addResult(tavrel::make_unexpected(bridge::CallError(bridge::CoreFailure{})));
      refused.finish();
      return gate.pass(refused.future());
    }
    return gate.pass(CoreCatalogRepository::list(kind, includeArchived, rankFor));
  }
};

std::vector<QString> labels(const std::vector<CatalogItem>& items) {
  std::vector<QString> out;
  for (const auto& item : items) out.push_back(item.label());
  return out;
}

class CatalogStoreTest : public testing::CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    // Built after the base SetUp because it takes the base fixture's monitor and changes.
    procedures_ = std::make_shared<repositories::CoreProcedureLogRepository>(monitor_, changes_);
  }

  // A store whose first refresh has completed.
  std::unique_ptr<CatalogStore> makeStore() {
    // The store starts its first refresh by itself. The spy is attached before the wait runs the
    // event loop, so it sees the signal that ends that refresh.
    auto store = std::make_unique<CatalogStore>(catalogs_, procedures_);
    QSignalSpy changed(store.get(), &CatalogStore::changed);
    EXPECT_TRUE(changed.wait(30000));
    return store;
  }

  // Writes to the core directly, past any store, so a store learns of the item only by refreshing.
  CatalogItem ensured(CatalogKind kind, const QString& label) {
    const auto item = await(bridge::ensureCatalogItem(kind, label, std::nullopt));
    EXPECT_TRUE(item);
    return *item;
  }

  std::shared_ptr<GatedCatalogRepository> catalogs_ = std::make_shared<GatedCatalogRepository>();
  std::shared_ptr<repositories::CoreProcedureLogRepository> procedures_;
};

TEST_F(CatalogStoreTest, FillsEveryKindAndPutsEditsInPlaceOrAtTheEnd) {
  const CatalogItem knee = ensured(CatalogKind::pathology, QStringLiteral("Genou"));
  const CatalogItem hip = ensured(CatalogKind::pathology, QStringLiteral("Hanche"));
  // Archived before the store exists, so the flag has to arrive with the first refresh.
  ASSERT_TRUE(await(bridge::setCatalogItemArchived(knee.id(), true)));

  auto store = std::make_unique<CatalogStore>(catalogs_, procedures_);
  // Nothing before the first refresh has answered.
  EXPECT_TRUE(store->items(CatalogKind::pathology).empty());
  // An id not cached yet and no id at all both give an empty result, not an error.
  EXPECT_FALSE(store->byId(hip.id()).has_value());
  EXPECT_FALSE(store->byId(std::nullopt).has_value());
  QSignalSpy changed(store.get(), &CatalogStore::changed);
  ASSERT_TRUE(changed.wait(30000));

  // Archived values are kept in the core's order; `active` leaves them out.
  EXPECT_EQ(labels(store->items(CatalogKind::pathology)),
            (std::vector<QString>{QStringLiteral("Genou"), QStringLiteral("Hanche")}));
  EXPECT_EQ(labels(store->active(CatalogKind::pathology)),
            (std::vector<QString>{QStringLiteral("Hanche")}));
  EXPECT_TRUE(store->items(CatalogKind::tag).empty());
  EXPECT_EQ(store->byId(knee.id())->label(), QStringLiteral("Genou"));

  // A new item goes to the end of its kind; an existing one stays where it is.
  const auto added = await(store->ensure(CatalogKind::pathology, QStringLiteral("Cheville")));
  ASSERT_TRUE(added);
  EXPECT_EQ(labels(store->items(CatalogKind::pathology)).back(), QStringLiteral("Cheville"));
  // The same label again returns the existing item: same id, same second place, still three items.
  const auto again = await(store->ensure(CatalogKind::pathology, QStringLiteral("Hanche")));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->id(), hip.id());
  EXPECT_EQ(store->items(CatalogKind::pathology).size(), 3u);
  EXPECT_EQ(store->items(CatalogKind::pathology)[1].id(), hip.id());
  // One signal for the first refresh and one for each of the two ensures: the one that found an
  // existing value also emits.
  EXPECT_EQ(changed.count(), 3);

  // A surgery type's acts: the returned item replaces the cached one.
  const auto act = await(store->ensure(CatalogKind::codification, QStringLiteral("Arthroscopie"),
                                       QStringLiteral("NFFC004")));
  ASSERT_TRUE(act) << bridge::describe(act.error()).toStdString();
  const auto type = await(store->ensure(CatalogKind::surgeryType, QStringLiteral("LCA")));
  ASSERT_TRUE(type);
  // The core returns the whole updated type, and the store puts it in the place of the cached one,
  // so there is still one type and byId shows the new acts at once.
  const auto linked = await(store->setActs(type->id(), bridge::makeList<QString>({act->id()})));
  ASSERT_TRUE(linked) << bridge::describe(linked.error()).toStdString();
  ASSERT_EQ(store->items(CatalogKind::surgeryType).size(), 1u);
  EXPECT_EQ(*store->byId(type->id())->actIds(), std::vector<QString>{act->id()});

  // A refused edit changes nothing and gives the core's error.
  const auto refused = await(store->setActs(QStringLiteral("not an id"), {}));
  EXPECT_FALSE(refused);
  EXPECT_EQ(store->items(CatalogKind::surgeryType).size(), 1u);
}

TEST_F(CatalogStoreTest, OnlyTheProcedureLogsRemoteChangesReload) {
  auto store = makeStore();
  // The first refresh has already made its calls, so only the difference from this number tells of
  // a reload.
  const int before = catalogs_->gate.calls;
  emit monitor_->remoteChange(QStringLiteral("system"));
  // Lets pending events run first; otherwise a reload that was merely late would go unnoticed.
  settle();
  EXPECT_EQ(catalogs_->gate.calls, before);

  QSignalSpy changed(store.get(), &CatalogStore::changed);
  emit monitor_->remoteChange(QStringLiteral("*"));
  ASSERT_TRUE(changed.wait(30000));
  // One refresh makes six list calls, so exactly one reload followed the "*" scope.
  EXPECT_EQ(catalogs_->gate.calls, before + 6);
  // Put into the core behind the store's back, so its label can reach the cache only through the
  // reload that the next remote change starts.
  ensured(CatalogKind::tag, QStringLiteral("Urgence"));
  emit monitor_->remoteChange(QStringLiteral("procedure_log.catalogs"));
  ASSERT_TRUE(changed.wait(30000));
  EXPECT_EQ(labels(store->items(CatalogKind::tag)),
            std::vector<QString>{QStringLiteral("Urgence")});
}

TEST_F(CatalogStoreTest, ARefreshWithOneFailingKindAppliesNothing) {
  ensured(CatalogKind::laboratory, QStringLiteral("Arthrex"));
  auto store = makeStore();
  // The core now has two laboratories and the store knows one. The laboratory list itself will
  // succeed, so a refresh that applied kinds one by one would show two.
  ensured(CatalogKind::laboratory, QStringLiteral("Stryker"));
  QSignalSpy changed(store.get(), &CatalogStore::changed);
  catalogs_->failing = CatalogKind::adverseEventType;
  const auto refreshed = await(store->refresh());
  EXPECT_FALSE(refreshed);
  settle();
  // The failure reaches the caller through the future alone; `changed` stays silent because no
  // cache was touched.
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(store->items(CatalogKind::laboratory).size(), 1u);
}

TEST_F(CatalogStoreTest, ARefreshReadBeforeAnEditKeepsTheEdit) {
  auto store = makeStore();
  // From here answers wait in the gate, which lets the test place an edit between the core's
  // reading and the store's receiving.
  catalogs_->gate.closed = true;
  // The refresh reads before the edit, and answers after it.
  auto refreshed = store->refresh();
  // Waits until the core's answers have reached the gate. Without this the lists might be read
  // after the edit and already hold it, and the test would prove nothing.
  catalogs_->gate.awaitAnswered();
  const auto added = await(store->ensure(CatalogKind::tag, QStringLiteral("Urgence")));
  ASSERT_TRUE(added);
  EXPECT_TRUE(store->byId(added->id()).has_value());
  while (catalogs_->gate.held() > 0) catalogs_->gate.release(0);
  // The released lists lack "Urgence", so the store must carry the item over when it applies them;
  // taking the lists as they are would drop it.
  ASSERT_TRUE(await(refreshed));
  EXPECT_TRUE(store->byId(added->id()).has_value());

  // After dispose a refresh changes nothing, and an edit updates the
  // caches without a word.
  catalogs_->gate.closed = false;
  store->dispose();
  QSignalSpy changed(store.get(), &CatalogStore::changed);
  // Goes through the repository and not the store, so only an applied refresh could make it known.
  const auto elsewhere = await(catalogs_->ensure(CatalogKind::tag, QStringLiteral("Jour"), {}));
  ASSERT_TRUE(elsewhere);
  // The refresh still reports success after dispose, but its lists are not applied.
  ASSERT_TRUE(await(store->refresh()));
  EXPECT_FALSE(store->byId(elsewhere->id()).has_value());
  const auto put = await(store->ensure(CatalogKind::tag, QStringLiteral("Nuit")));
  ASSERT_TRUE(put);
  EXPECT_TRUE(store->byId(put->id()).has_value());
  // Covers both the refresh and the edit: neither emits after dispose, even though the edit did
  // reach the cache.
  EXPECT_EQ(changed.count(), 0);
}

}  // namespace
}  // namespace tavrel::client::catalogs

TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Must exist before the tests run, since the spies and awaited futures depend on its event loop.
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
