// The data page's and the on-computer page's frames in the whole interface,
// offscreen: the tabs in both themes and layouts, a short new password, an
// encrypted backup imported and an erase of the filled logbook, compared
// with tests/reference/. Only the optimised build compares frames.

#include "client/testing/shell/data_page_view_fixture.h"

namespace tavrel::client::data_page {
namespace {

TEST_F(DataPageView, TheTabsAndTheirContentInBothThemesAndLayoutsFrames) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  openPage("/procedures/export");
  ASSERT_NE(exports(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([this] { return exports()->preview().has_value(); }, 10000));
  settle();
  EXPECT_TRUE(showsText(texts::pageTitle()));
  EXPECT_TRUE(showsText(texts::tabExport()));
  EXPECT_TRUE(showsText(texts::tabBackup()));
  EXPECT_TRUE(showsText(texts::tabErase()));
  EXPECT_TRUE(showsText(texts::noProcedureInPeriod())) << "a new logbook";
  EXPECT_TRUE(showsText(texts::patientDataWarning()));
  EXPECT_EQ(namelessControls(), "") << "the export tab";
  check("data-export-light");
  navigator().selectTheme(QStringLiteral("dark"));
  settle();
  check("data-export-dark");
  navigator().selectTheme(QStringLiteral("light"));
  navigator().selectZoom(110);
  settle();
  check("data-export-110");
  navigator().selectZoom(100);
  view_.resize(540, 860);
  settle();
  check("data-export-540");
  view_.resize(1280, 860);
  settle();

  QQuickItem* backupTab = text(texts::tabBackup());
  ASSERT_NE(backupTab, nullptr);
  click(backupTab);
  EXPECT_TRUE(showsText(texts::createCard()));
  EXPECT_TRUE(showsText(texts::importCard()));
  EXPECT_EQ(namelessControls(), "") << "the backup tab";
  check("data-backup");
  QQuickItem* eraseTab = text(texts::tabErase());
  ASSERT_NE(eraseTab, nullptr);
  click(eraseTab);
  settle(500);
  EXPECT_TRUE(showsText(texts::eraseCard()));
  EXPECT_TRUE(showsText(QStringLiteral("Aucune intervention")));
  check("data-erase");
}

// Seven characters and a submit: the rule's error under the first field,
// and the dialog stays.
TEST_F(DataPageView, ANewPasswordTooShortShowsItsRuleUnderTheFieldFrames) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  openPage("/procedures/export");
  openTab(texts::tabBackup());
  click("createBackup");
  ASSERT_TRUE(QTest::qWaitFor([this] { return item("newPasswordDialog") != nullptr; }, 5000));
  settle();
  EXPECT_EQ(namelessControls(), "") << "the new password's dialog";
  typeText(QStringLiteral("abcdefg"));
  clickText(texts::createBackup(), item("newPasswordDialog"));
  ASSERT_TRUE(waitForText(QStringLiteral("Au moins 8 caractères"), 5000));
  ASSERT_NE(item("newPasswordDialog"), nullptr) << "the dialog stays";
  check("data-password-error");
  QTest::keyClick(&view_, Qt::Key_Escape);
  settle();
  EXPECT_EQ(item("newPasswordDialog"), nullptr);
}

// The probe's encrypted backup, made in a folder of its own, imported into
// the new vault through the tab: the file dialog, a wrong password kept in
// the dialog, the right one, then the report; the same file again reports
// only that nothing is new.
TEST_F(DataPageView, AnEncryptedBackupImportedThroughTheTabShowsItsReportFrames) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  QTemporaryDir source;
  ASSERT_TRUE(source.isValid());
  fill(source.path());
  const QString file = QDir(source.path()).filePath(QStringLiteral("sauvegarde.tavrel"));
  QProcess probe;
  probe.start(QStringLiteral(TAVREL_DATA_PROBE),
              {QStringLiteral("encrypted"), source.path(), QStringLiteral("correct horse"), file});
  ASSERT_TRUE(probe.waitForFinished(120000));
  ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardOutput().toStdString();

  openPage("/procedures/export");
  openTab(texts::tabBackup());
  dialogs_.setTestAnswers({file});
  click("importBackup");
  ASSERT_TRUE(QTest::qWaitFor([this] { return item("backupPassword") != nullptr; }, 30000));
  settle();
  EXPECT_EQ(namelessControls(), "") << "the backup password's dialog";
  // A wrong password: its text under the field, the typed text selected
  // (typing replaces it) and "Importer" still enabled.
  typeText(QStringLiteral("wrong horse"));
  QTest::keyClick(&view_, Qt::Key_Return);
  ASSERT_TRUE(waitForText(QStringLiteral("Mot de passe incorrect."), 120000));
  settle();
  QQuickItem* field = item("backupPassword");
  ASSERT_NE(field, nullptr) << "the dialog stays";
  auto* input = field->property("input").value<QObject*>();
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->property("selectedText").toString(), QStringLiteral("wrong horse"));
  // The label's button: the nearest ancestor that says whether it acts.
  QQuickItem* importButton = text(texts::importAction());
  while (importButton != nullptr && !importButton->property("interactive").isValid())
    importButton = importButton->parentItem();
  ASSERT_NE(importButton, nullptr);
  EXPECT_TRUE(importButton->property("interactive").toBool());

  // Typing replaces the selected text.
  typeText(QStringLiteral("correct horse"));
  QTest::keyClick(&view_, Qt::Key_Return);
  ASSERT_TRUE(waitForText(texts::importReportTitle(), 120000));
  settle();
  EXPECT_EQ(item("backupPassword"), nullptr);
  check("data-import-report");
  clickText(texts::close());
  EXPECT_FALSE(showsText(texts::importReportTitle()));

  // The same file again: the report holds that one line.
  dialogs_.setTestAnswers({file});
  click("importBackup");
  ASSERT_TRUE(QTest::qWaitFor([this] { return item("backupPassword") != nullptr; }, 30000));
  typeText(QStringLiteral("correct horse"));
  QTest::keyClick(&view_, Qt::Key_Return);
  ASSERT_TRUE(waitForText(texts::importNothingNew(), 120000));
  EXPECT_TRUE(showsText(texts::importReportTitle()));
  EXPECT_FALSE(showsText(QStringLiteral("29 interventions ajoutées")));
}

// The filled logbook's procedures and tags: the confirmation with what
// stays, the PIN, then the report.
TEST_F(DataPageView, AnEraseOfTheFilledLogbookConfirmsThenReportsFrames) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  openPage("/procedures/export", true);
  openTab(texts::tabErase());
  ASSERT_TRUE(waitForText(QStringLiteral("Tags")));
  press("eraseProcedures");
  clickText(QStringLiteral("Tags"));
  press("eraseButton");
  ASSERT_TRUE(waitForText(texts::confirmEraseTitle()));
  settle();
  EXPECT_TRUE(showsText(QStringLiteral("2 valeurs conservées car encore utilisées")));
  check("data-erase-confirm");
  clickText(texts::confirmEraseAction());
  ASSERT_TRUE(waitForText(texts::pinTitle()));
  type(kProbePin);
  ASSERT_TRUE(waitForText(texts::erasedTitle(), 120000));
  settle();
  EXPECT_FALSE(showsText(texts::pinTitle()));
  check("data-erase-report");
}

TEST_F(DataPageView, TheOnComputerPageFrames) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  openPage("/procedures/computer");
  EXPECT_TRUE(showsText(texts::computerTitle()));
  EXPECT_TRUE(showsText(texts::pairStep3()));
  EXPECT_TRUE(showsText(QStringLiteral("4.")));
  check("on-computer");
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
