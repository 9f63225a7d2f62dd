// Overlapping refreshes of the catalog store on the real core: only the
// latest one started sets the caches, and an item put while a refresh is
// on its way survives that refresh's older lists.
#include <QCoreApplication>

#include "client/modules/procedure_log/data/catalog_store.h"
#include "client/modules/procedure_log/presentation/ccam/tests/ccam_fixture.h"
#include "client/testing/gathered/test_main.h"

namespace tavrel::client::catalogs {
namespace {

using namespace procedure_log::ccam::testing;

// Holds the list calls' answers while `gate.holding`.
class GatedLists : public repositories::CoreCatalogRepository {
 public:
  Gate gate;
  QFuture<Result<bridge::List<CatalogItem>>> list(CatalogKind kind, bool archived,
                                                  const bridge::List<QString>& rank) override {
    return gate.pass(CoreCatalogRepository::list(kind, archived, rank));
  }
};

class StoreRefreshTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    if (HasFatalFailure()) return;
    store_ = std::make_shared<CatalogStore>(catalogs_, procedures_);
    ASSERT_TRUE(await(store_->refresh()));
  }
  QStringList labels(CatalogKind kind) const {
    QStringList out;
    for (const auto& item : store_->items(kind)) out << item.label();
    return out;
  }

  std::shared_ptr<GatedLists> catalogs_ = std::make_shared<GatedLists>();
  std::shared_ptr<repositories::CoreProcedureLogRepository> procedures_ =
      std::make_shared<repositories::CoreProcedureLogRepository>(
          std::make_shared<sync::SyncMonitor>(std::make_shared<sync::CoreSyncRepository>()),
          std::make_shared<repositories::LocalChanges>());
  std::shared_ptr<CatalogStore> store_;
};

TEST_F(StoreRefreshTest, CatalogStoreStaleRefresh) {
  // R1 read before the put and held; the put; R2; then R1 comes last.
  catalogs_->gate.holding = true;
  auto first = store_->refresh();
  catalogs_->gate.holding = false;
  ASSERT_TRUE(await(store_->ensure(CatalogKind::laboratory, QStringLiteral("Arthrex"))));
  ASSERT_TRUE(await(store_->ensure(CatalogKind::laboratory, QStringLiteral("Smith"))));
  auto second = store_->refresh();
  ASSERT_TRUE(await(second));
  catalogs_->gate.releaseAll();
  ASSERT_TRUE(await(first));
  settle();
  EXPECT_EQ(labels(CatalogKind::laboratory),
            (QStringList{QStringLiteral("Arthrex"), QStringLiteral("Smith")}));
}

TEST_F(StoreRefreshTest, APutDuringTheOnlyRefreshSurvivesItsOlderLists) {
  catalogs_->gate.holding = true;
  auto refresh = store_->refresh();
  catalogs_->gate.holding = false;
  const auto added = await(store_->ensure(CatalogKind::tag, QStringLiteral("Urgent")));
  ASSERT_TRUE(added);
  catalogs_->gate.releaseAll();
  ASSERT_TRUE(await(refresh));
  EXPECT_EQ(labels(CatalogKind::tag), QStringList{QStringLiteral("Urgent")});
  EXPECT_TRUE(store_->byId(added->id()));
  // The next refresh brings the core's lists alone.
  ASSERT_TRUE(await(store_->refresh()));
  EXPECT_EQ(labels(CatalogKind::tag), QStringList{QStringLiteral("Urgent")});
}

}  // namespace
}  // namespace tavrel::client::catalogs

TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
