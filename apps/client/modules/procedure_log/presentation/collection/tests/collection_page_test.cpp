// The collection desk's page offscreen over a controller on fake
// repositories: an exact match opened beside the list, and the panel over
// the list on a narrow window; a near match, no match, the 50 payments'
// limit and the visit's dialog. Frames are compared with tests/reference/.
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <functional>

#include "client/modules/procedure_log/presentation/accounting/tests/fake_procedure_log.h"
#include "client/modules/procedure_log/presentation/accounting/tests/held_calls.h"
#include "client/modules/procedure_log/presentation/accounting/tests/page_host.h"
#include "client/modules/procedure_log/presentation/collection/collection_controller.h"
#include "client/testing/screen_check/screen_check.h"

Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(OrvaneProcedureLogPlugin)

namespace tavrel::client::collection {
namespace {

using namespace bridge;
using testing::T;

constexpr auto kPage = "presentation/collection/CollectionPage.qml";

CollectionRow row(const char* id, const char* last, std::optional<PaymentSuggestion> match,
                  std::optional<PaymentSuggestion> near = std::nullopt, quint32 payments = 1) {
  const PaymentSummary summary(
      7000, 5000, 12000, 5000, 7000, 7000, false, PaymentStatus::partial,
      makeList<PaymentSuggestion>({PaymentSuggestion(PaymentKind::ccam, 7000)}));
  return CollectionRow(id, CalendarDate(2025, 3, 10), last, "Jean", makeList<QString>({"Ménisque"}),
                       makeList<SurgeryLabel>({}), payments, summary, match, near);
}

class FixedCollection : public repositories::CollectionRepository {
 public:
  // "75": a near match; "999": nothing near; else an exact match of 70 €.
  QFuture<Result<CollectionListing>> list(const QString& search) override {
    if (search == u"75")
      return QtFuture::makeReadyFuture(Result<CollectionListing>(CollectionListing(
          makeList<CollectionRow>(
              {row("a", "Dupont", std::nullopt, PaymentSuggestion(PaymentKind::ccam, 7000)),
               row("b", "Martin", std::nullopt)}),
          7500, 2, 14000, CalendarDate(2025, 4, 30))));
    if (search == u"999")
      return QtFuture::makeReadyFuture(Result<CollectionListing>(CollectionListing(
          makeList<CollectionRow>({row("a", "Dupont", std::nullopt),
                                   row("b", "Martin", std::nullopt),
                                   row("c", "Bernard", std::nullopt, std::nullopt, 50)}),
          99900, 3, 21000, CalendarDate(2025, 4, 30))));
    if (search == u"Bernard")
      return QtFuture::makeReadyFuture(Result<CollectionListing>(CollectionListing(
          makeList<CollectionRow>({row("c", "Bernard", std::nullopt, std::nullopt, 50)}),
          std::nullopt, 3, 21000, CalendarDate(2025, 4, 30))));
    return QtFuture::makeReadyFuture(Result<CollectionListing>(CollectionListing(
        makeList<CollectionRow>({row("a", "Dupont", PaymentSuggestion(PaymentKind::ccam, 7000)),
                                 row("b", "Martin", std::nullopt)}),
        7000, 2, 14000, CalendarDate(2025, 4, 30))));
  }
  List<PricedAct> acts = makeList<PricedAct>({PricedAct(
      QString("NFFC004"), "Méniscectomie", LimbSide::left, makeList<AppliedModifier>({}), 7000)});
  QFuture<Result<List<PricedAct>>> pricedActs(const QString&) override {
    return QtFuture::makeReadyFuture(Result<List<PricedAct>>(acts));
  }
  bool recordable = false;
  QFuture<Result<PaymentSummary>> record(const QString&, const PaymentInput&) override {
    if (recordable)
      return QtFuture::makeReadyFuture(Result<PaymentSummary>(
          PaymentSummary(0, 12000, 12000, 5000, 0, 0, true, PaymentStatus::paid,
                         makeList<PaymentSuggestion>({}))));
    return QtFuture::makeReadyFuture(testing::failed<PaymentSummary>(CoreErrorCode::notFound));
  }
  QFuture<Result<PaymentSummary>> remove(const QString&, const QString&) override {
    return QtFuture::makeReadyFuture(testing::failed<PaymentSummary>(CoreErrorCode::notFound));
  }
};

TEST(CollectionPageTest, AnExactMatchOpenedBesideAndOverTheListFrames) {
  auto desk = std::make_unique<CollectionController>(std::make_shared<FixedCollection>(),
                                                     std::make_shared<testing::FakeProcedureLog>());
  testing::settle();
  testing::PageHost host(kPage, desk.get());
  ASSERT_TRUE(host.page()) << host.errors().toStdString();
  host.keepBoth("collection-exact-1300");
  EXPECT_TRUE(host.shows("Encaissements"));
  EXPECT_TRUE(host.shows("Tarif CCAM"));
  EXPECT_TRUE(host.shows("DUPONT Jean"));
  desk->open("a");
  testing::settle();
  host.keepBoth("collection-panel-1300");
  EXPECT_TRUE(host.shows("Intervention du 10/03/2025"));
  EXPECT_TRUE(host.shows(T(u"Méniscectomie")));
  host.resize({800, 900});
  host.keepBoth("collection-panel-800");
  host.resize({650, 900});
  host.keepBoth("collection-panel-650");
  EXPECT_TRUE(host.warnings().isEmpty()) << host.warnings().join("\n").toStdString();
}

// The opened procedure's panel at the widths around its thresholds: over
// the whole page below 700, 440 wide over the list's right up to 880,
// beside it behind a rule from 880. Each state's frame is kept to be
// looked at.
TEST(CollectionPageTest, ThePanelBesideOrOverTheListByWidthFrames) {
  auto desk = std::make_unique<CollectionController>(std::make_shared<FixedCollection>(),
                                                     std::make_shared<testing::FakeProcedureLog>());
  testing::settle();
  testing::PageHost host(kPage, desk.get());
  ASSERT_TRUE(host.page()) << host.errors().toStdString();
  desk->open("a");
  testing::settle();
  QQuickItem* layout = host.page()->findChild<QQuickItem*>("collectionSidePanel");
  ASSERT_NE(layout, nullptr);
  struct Case {
    int width;
    const char* mode;
    qreal panelX;
    qreal panelWidth;
  };
  for (const Case& c :
       {Case{699, "over", 0, 699}, Case{800, "over", 360, 440}, Case{879, "over", 439, 440},
        Case{880, "beside", 440, 440}, Case{1440, "beside", 1000, 440}}) {
    SCOPED_TRACE(c.width);
    host.resize({c.width, 900});
    ASSERT_TRUE(QTest::qWaitFor([&] { return qRound(layout->width()) == c.width; }, 5000));
    EXPECT_EQ(layout->property("mode").toString(), QLatin1String(c.mode));
    QQuickItem* slot = layout->findChild<QQuickItem*>("sidePanelSlot");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->x(), c.panelX);
    EXPECT_EQ(slot->width(), c.panelWidth);
    const qreal content = layout->property("contentWidth").toReal();
    if (QLatin1String(c.mode) == QLatin1String("beside"))
      EXPECT_LT(content, c.panelX) << "the list stops before the panel";
    else
      EXPECT_EQ(content, c.width) << "the list keeps the whole page under the panel";
    EXPECT_TRUE(screen_check::keepFrame(&host.window(),
                                        QStringLiteral("collection-panel-at-%1").arg(c.width)));
  }
  EXPECT_TRUE(host.warnings().isEmpty()) << host.warnings().join("\n").toStdString();
}

// The panel's acts: an act without an amount reads "—" under "Tarif non
// calculé", a priced one shows its amount with no tooltip, and a modifier
// badge is labelled by its modifier's name.
TEST(CollectionPageTest, TheActsSayWhatTheirAmountsAndModifiersMean) {
  auto collection = std::make_shared<FixedCollection>();
  collection->acts = makeList<PricedAct>(
      {PricedAct(QString("NFFC004"), "Méniscectomie", LimbSide::left,
                 makeList<AppliedModifier>({AppliedModifier("J", "Anesthésie générale", 0, 0)}),
                 7000),
       PricedAct(QString("LHFA019"), T(u"Acte sans tarif"), std::nullopt,
                 makeList<AppliedModifier>({}), std::nullopt)});
  auto desk = std::make_unique<CollectionController>(collection,
                                                     std::make_shared<testing::FakeProcedureLog>());
  testing::settle();
  testing::PageHost host(kPage, desk.get());
  ASSERT_TRUE(host.page()) << host.errors().toStdString();
  desk->open("a");
  testing::settle();
  ASSERT_TRUE(host.shows(T(u"Acte sans tarif")));

  QList<QQuickItem*> amounts;
  QQuickItem* badge = nullptr;
  const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
    if (item->objectName() == QLatin1String("collectionActAmount") && item->isVisible())
      amounts << item;
    if (item->objectName() == QLatin1String("collectionModifierBadge")) badge = item;
    for (QQuickItem* child : item->childItems()) walk(child);
  };
  walk(host.page());
  ASSERT_EQ(amounts.size(), 2);
  struct Case {
    const char* name;
    QQuickItem* item;
    QString text;
    QString tooltip;
  };
  for (const Case& c : {Case{"priced", amounts[0], T(u"70\u00A0€"), QString()},
                        Case{"unpriced", amounts[1], T(u"—"), T(u"Tarif non calculé")}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.item->property("text").toString(), c.text);
    QObject* tip = c.item->findChild<QObject*>(QStringLiteral("collectionActAmountTip"));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->property("text").toString(), c.tooltip);
  }
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->property("label").toString(), QStringLiteral("J"));
  // Hovering the badge shows the modifier's name.
  const QPointF centre = badge->mapToScene(QPointF(badge->width() / 2, badge->height() / 2));
  QTest::mouseMove(&host.window(), centre.toPoint());
  EXPECT_TRUE(QTest::qWaitFor([&] { return host.shows(T(u"Anesthésie générale")); }, 5000));
  EXPECT_TRUE(host.warnings().isEmpty()) << host.warnings().join("\n").toStdString();
}

// A near match, no match, a procedure at the limit of 50 payments, and the
// dialog of the payments recorded in this visit.
TEST(CollectionPageTest, NearAndNoMatchTheLimitAndTheSessionDialogFrames) {
  auto collection = std::make_shared<FixedCollection>();
  auto desk = std::make_unique<CollectionController>(collection,
                                                     std::make_shared<testing::FakeProcedureLog>());
  testing::settle();
  testing::PageHost host(kPage, desk.get());
  ASSERT_TRUE(host.page()) << host.errors().toStdString();
  const auto search = [&](const char* text) {
    desk->setText(QString::fromUtf8(text));
    desk->reload();
    testing::settle();
  };
  search("75");
  host.keepBoth("collection-near-1300");
  search("999");
  host.keepBoth("collection-no-match-1300");

  search("Bernard");
  desk->open("c");
  testing::settle();
  EXPECT_TRUE(desk->paymentLimitReached());
  host.keepBoth("collection-fifty-payments");

  collection->recordable = true;
  search("");
  desk->open("a");
  testing::settle();
  desk->submitFromView(nullptr);
  testing::settle();
  ASSERT_EQ(desk->recordedCount(), 1);
  QObject* dialog = nullptr;
  for (QObject* child : host.page()->findChildren<QObject*>())
    if (QByteArray(child->metaObject()->className()).startsWith("CollectionSessionDialog"))
      dialog = child;
  ASSERT_NE(dialog, nullptr);
  QMetaObject::invokeMethod(dialog, "open");
  host.keepBoth("collection-session-dialog");
  EXPECT_TRUE(host.warnings().isEmpty()) << host.warnings().join("\n").toStdString();
}

}  // namespace
}  // namespace tavrel::client::collection

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
