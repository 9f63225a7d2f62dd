// The collection desk's page frames, offscreen, over a controller on fake
// repositories, compared with tests/reference/: an exact match beside and
// over the list, the panel by width, a near match, no match, the limit and
// the visit's dialog. Only the optimised build compares frames.

#include "collection_page_fixture.h"

namespace tavrel::client::collection {
namespace {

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
