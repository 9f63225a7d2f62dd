// The collection desk's page offscreen over a controller on fake
// repositories: an exact match opened beside the list, and the panel over
// the list on a narrow window; frames go to test-artifacts/procedure_log/.
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "../../accounting/tests/fake_procedure_log.h"
#include "../../accounting/tests/held_calls.h"
#include "../../accounting/tests/page_host.h"
#include "presentation/collection/collection_controller.h"

Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(OrvaneProcedureLogPlugin)

namespace tavrel::client::collection {
namespace {

using namespace bridge;
using testing::T;

constexpr auto kPage = "presentation/collection/CollectionPage.qml";

CollectionRow row(const char* id, const char* last, std::optional<PaymentSuggestion> match) {
  const PaymentSummary summary(
      7000, 5000, 12000, 5000, 7000, 7000, false, PaymentStatus::partial,
      makeList<PaymentSuggestion>({PaymentSuggestion(PaymentKind::ccam, 7000)}));
  return CollectionRow(id, CalendarDate(2025, 3, 10), last, "Jean", makeList<QString>({"Ménisque"}),
                       makeList<SurgeryLabel>({}), 1, summary, match, std::nullopt);
}

class FixedCollection : public repositories::CollectionRepository {
 public:
  QFuture<Result<CollectionListing>> list(const QString&) override {
    return QtFuture::makeReadyFuture(Result<CollectionListing>(CollectionListing(
        makeList<CollectionRow>({row("a", "Dupont", PaymentSuggestion(PaymentKind::ccam, 7000)),
                                 row("b", "Martin", std::nullopt)}),
        7000, 2, 14000, CalendarDate(2025, 4, 30))));
  }
  QFuture<Result<List<PricedAct>>> pricedActs(const QString&) override {
    return QtFuture::makeReadyFuture(Result<List<PricedAct>>(
        makeList<PricedAct>({PricedAct(QString("NFFC004"), "Méniscectomie", LimbSide::left,
                                       makeList<AppliedModifier>({}), 7000)})));
  }
  QFuture<Result<PaymentSummary>> record(const QString&, const PaymentInput&) override {
    return QtFuture::makeReadyFuture(testing::failed<PaymentSummary>(CoreErrorCode::notFound));
  }
  QFuture<Result<PaymentSummary>> remove(const QString&, const QString&) override {
    return QtFuture::makeReadyFuture(testing::failed<PaymentSummary>(CoreErrorCode::notFound));
  }
};

TEST(CollectionPageTest, AnExactMatchOpenedBesideAndOverTheList) {
  auto desk = std::make_unique<CollectionController>(std::make_shared<FixedCollection>(),
                                                     std::make_shared<testing::FakeProcedureLog>());
  testing::settle();
  testing::PageHost host(kPage, desk.get());
  ASSERT_TRUE(host.page()) << host.errors().toStdString();
  host.keep("collection-exact-1300");
  EXPECT_TRUE(host.shows("Encaissements"));
  EXPECT_TRUE(host.shows("Tarif CCAM"));
  EXPECT_TRUE(host.shows("DUPONT Jean"));
  desk->open("a");
  testing::settle();
  host.keep("collection-panel-1300");
  EXPECT_TRUE(host.shows("Intervention du 10/03/2025"));
  EXPECT_TRUE(host.shows(T(u"Méniscectomie")));
  host.resize({800, 900});
  host.keep("collection-panel-800");
  host.resize({650, 900});
  host.keep("collection-panel-650");
  EXPECT_TRUE(host.warnings().isEmpty()) << host.warnings().join("\n").toStdString();
}

}  // namespace
}  // namespace tavrel::client::collection

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
