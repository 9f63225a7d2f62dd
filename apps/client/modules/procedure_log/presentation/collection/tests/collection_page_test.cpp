// The collection desk's page offscreen over a controller on fake
// repositories: an exact match opened beside the list, and the panel over
// the list on a narrow window; a near match, no match, the 50 payments'
// limit and the visit's dialog. Frames are compared with tests/reference/.
//
// Its frame comparisons are in collection_page_frames_test.cpp.

#include "collection_page_fixture.h"

namespace tavrel::client::collection {
namespace {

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

}  // namespace
}  // namespace tavrel::client::collection

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
