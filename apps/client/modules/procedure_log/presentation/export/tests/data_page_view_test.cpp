// The data page and the on-computer page in the whole interface,
// offscreen, on a new vault or on core-data-probe's filled logbook: the
// tabs, each tab's content and dialogs, the layouts and themes, compared
// with the references in tests/reference/ and kept in
// $TAVREL_SCREENSHOT_DIR. The runner's file-dialog service answers the
// dialogs in its test mode.
//
// Its frame comparisons are in data_page_view_frames_test.cpp.

#include "client/testing/shell/data_page_view_fixture.h"

namespace tavrel::client::data_page {
namespace {

// The PDF report made from the live window, which draws its texts in the
// interface's Noto Sans: the file's text reads back through pdftotext, and
// the window goes on laying out and drawing new texts afterwards (the
// backup tab, the export's message).
TEST_F(DataPageView, ThePdfReportOfTheFilledLogbookReadsBackAndTheWindowDrawsOn) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  openPage("/procedures/export", true);
  ASSERT_NE(exports(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([this] { return exports()->preview().has_value(); }, 30000));
  clickText(texts::kindPdf());
  ASSERT_EQ(exports()->property("kind").toInt(), 2) << "the PDF segment";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath(QStringLiteral("rapport.pdf"));
  dialogs_.setTestAnswers({file});
  // A period that holds the whole logbook.
  exports()->chooseStart(QDate(2000, 1, 1));
  exports()->chooseEnd(QDate::currentDate());
  ASSERT_TRUE(QTest::qWaitFor([this] { return exports()->property("canExport").toBool(); }, 30000));
  press("exportButton");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return QFileInfo::exists(file) && !exports()->property("exporting").toBool(); },
      120000));

  QProcess reader;
  reader.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
  ASSERT_TRUE(reader.waitForFinished(60000));
  ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
  const QString read = QString::fromUtf8(reader.readAllStandardOutput());
  EXPECT_TRUE(read.contains(QStringLiteral("Rapport d’activité"))) << read.toStdString();
  EXPECT_TRUE(read.contains(QStringLiteral("Interventions les plus fréquentes")));
  EXPECT_TRUE(read.contains(QStringLiteral("Satisfaction des patients")));

  openTab(texts::tabBackup());
  ASSERT_TRUE(waitForText(texts::createCard()));
  EXPECT_TRUE(showsText(texts::importCard()));
  const QImage frame = view_.grabWindow();
  ASSERT_FALSE(frame.isNull());
  const QString artefacts = qEnvironmentVariable("TAVREL_SCREENSHOT_DIR");
  if (!artefacts.isEmpty())
    frame.save(QDir(artefacts).filePath(QStringLiteral("data-after-pdf.png")));
}

// The new password's dialog by the keyboard alone: the focus starts in
// the password, Tab goes to its confirmation (what is typed next lands
// there), then to the one show/hide toggle the two fields share, then to
// the actions; the toggle shows both texts.
TEST_F(DataPageView, TabGoesFromTheNewPasswordToItsConfirmationThenToTheToggle) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  openPage("/procedures/export");
  openTab(texts::tabBackup());
  click("createBackup");
  ASSERT_TRUE(QTest::qWaitFor([this] { return item("newPasswordDialog") != nullptr; }, 5000));
  settle();
  QQuickItem* first = item("newPassword");
  QQuickItem* second = item("confirmPassword");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const auto focusedIn = [this](QQuickItem* control) {
    QQuickItem* focused = view_.activeFocusItem();
    return focused != nullptr && (focused == control || control->isAncestorOf(focused));
  };
  const auto focusedName = [this] {
    QQuickItem* focused = view_.activeFocusItem();
    return focused ? focused->property("accessibleName").toString() : QString();
  };
  ASSERT_TRUE(focusedIn(first));
  typeText(QStringLiteral("premier-mot"));
  QTest::keyClick(&view_, Qt::Key_Tab);
  EXPECT_TRUE(focusedIn(second)) << "Tab goes on to " << focusedName().toStdString();
  typeText(QStringLiteral("second-mot"));
  EXPECT_EQ(first->property("text").toString().toStdString(), "premier-mot");
  EXPECT_EQ(second->property("text").toString().toStdString(), "second-mot");
  QTest::keyClick(&view_, Qt::Key_Tab);
  EXPECT_EQ(focusedName().toStdString(), "Afficher le mot de passe");
  // Kept to be looked at: the ring on the confirmation's eye button.
  EXPECT_TRUE(screen_check::keepFrame(&view_, QStringLiteral("data-password-toggle-focused")));
  QTest::keyClick(&view_, Qt::Key_Space);
  EXPECT_FALSE(first->property("masked").toBool());
  EXPECT_FALSE(second->property("masked").toBool());
  QTest::keyClick(&view_, Qt::Key_Tab);
  EXPECT_EQ(focusedName().toStdString(), texts::cancel().toStdString());
  QTest::keyClick(&view_, Qt::Key_Escape);
  settle();
  EXPECT_EQ(item("newPasswordDialog"), nullptr);
}

// The mobile edition's page, in a navigator of its own over the same core:
// the backup tab first and no export tab; "En savoir plus" opens the
// on-computer page.
TEST_F(DataPageView, TheMobileEditionOpensOnTheBackupTab) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  openPage("/procedures/export");
  const auto config = startup::BootstrapConfig::load();
  ASSERT_TRUE(config);
  app::AppEnvironment environment;
  environment.platform = &registry_;
  environment.clock = &clock_;
  environment.lifecycle = &lifecycle_;
  app::AppNavigator mobile(app::createAppModule(*config, bridge::AppEdition::mobile, environment),
                           bridge::AppEdition::mobile);
  QQuickView window;
  window.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
  window.setInitialProperties({{QStringLiteral("navigator"), QVariant::fromValue(&mobile)}});
  window.setResizeMode(QQuickView::SizeRootObjectToView);
  window.resize(400, 800);
  window.setSource(QUrl(QStringLiteral("qrc:/qt/qml/OrvaneApp/AppRoot.qml")));
  ASSERT_EQ(window.status(), QQuickView::Ready);
  window.show();
  ASSERT_TRUE(mobile.container().get<session::AppSession>()->refresh());
  ASSERT_TRUE(mobile.go(QStringLiteral("/procedures/export")));
  settle(800);
  QQuickItem* tabs = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        tabs = window.contentItem()->findChild<QQuickItem*>(QStringLiteral("dataTabs"));
        return tabs != nullptr;
      },
      10000));
  QStringList labels;
  for (const QVariant& tab : tabs->property("tabs").toList())
    labels << tab.toMap().value(QStringLiteral("label")).toString();
  EXPECT_EQ(labels, (QStringList{texts::tabBackup(), texts::tabErase()}));
  EXPECT_EQ(tabs->property("selected").toString(), QStringLiteral("backup"));
  QQuickItem* learnMore = text(texts::learnMore(), window.contentItem());
  ASSERT_NE(learnMore, nullptr);
  const QPointF centre =
      learnMore->mapToScene(QPointF(learnMore->width() / 2, learnMore->height() / 2));
  QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return mobile.path() == QStringLiteral("/procedures/computer"); }, 5000));
  settle();
  EXPECT_NE(text(texts::computerTitle(), window.contentItem()), nullptr);
}

}  // namespace
}  // namespace tavrel::client::data_page

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication application(argc, argv);
  qml_register_types_OrvaneApp();
  return RUN_ALL_TESTS();
}
