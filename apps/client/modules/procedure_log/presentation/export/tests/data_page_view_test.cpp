// The data page and the on-computer page in the whole interface,
// offscreen, on a new vault or on core-data-probe's filled logbook: the
// tabs, each tab's content and dialogs, the layouts and themes, compared
// with the references in tests/reference/ and kept in
// $TAVREL_SCREENSHOT_DIR. The runner's file-dialog service answers the
// dialogs in its test mode.
#include <QtQml/qqmlextensionplugin.h>

#include <QAccessible>
#include <QSignalSpy>
#include <functional>

#include "client/app/app_module.h"
#include "client/app/startup/bootstrap_config.h"
#include "client/foundation/security/secure_device_secret_store.h"
#include "client/foundation/security/tests/vault_fixture.h"
#include "client/modules/procedure_log/presentation/export/data_page_texts.h"
#include "client/modules/procedure_log/presentation/export/export_controller.h"
#include "client/modules/vault/tests/gate_fixture.h"
#include "client/testing/screen_check/screen_check.h"
#include "services/file_dialog_service.h"

void qml_register_types_OrvaneApp();
Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)

namespace tavrel::client::data_page {
namespace {

using vault::testing::GateTest;

bool secretServiceRunning() { return qEnvironmentVariable("TAVREL_SECRET_SERVICE") == "1"; }

const QString kProbePin = QStringLiteral("274915");

class DataPageView : public GateTest {
 protected:
  void SetUp() override {
    GateTest::SetUp();
    registry_.setProperty(platform_services::kFileDialogs,
                          QVariant::fromValue<QObject*>(&dialogs_));
  }
  // A new vault, or the probe's filled logbook (its device secret put in
  // the keyring first), then the page at `path`.
  void openPage(const char* path, bool filled = false) {
    if (filled) {
      fill(data_.path());
      QFile secret(QDir(data_.path()).filePath(QStringLiteral("device_secret")));
      ASSERT_TRUE(secret.open(QIODevice::ReadOnly));
      QSignalSpy stored(&store_, &vault::testing::RecordingSecureStore::finished);
      store_.write(1, security::deviceSecretKey(QStringLiteral("default")),
                   QString::fromLatin1(secret.readAll().toBase64()));
      ASSERT_TRUE(stored.wait(15000));
      ASSERT_EQ(stored.at(0).at(1).toString(), QString());
    }
    start();
    if (filled) {
      ASSERT_TRUE(security::testing::wait(vault()->unlockWithPin(kProbePin)));
    } else {
      auto created = security::testing::wait(vault()->create(QStringLiteral("123456")));
      ASSERT_TRUE(created && created->secretStored);
    }
    ASSERT_TRUE(session()->refresh());
    ASSERT_TRUE(navigator().go(QString::fromLatin1(path)));
    settle(800);
  }
  // core-data-probe's fixture logbook in `dir`.
  static void fill(const QString& dir) {
    QProcess probe;
    probe.start(QStringLiteral(TAVREL_DATA_PROBE), {QStringLiteral("fill"), dir});
    ASSERT_TRUE(probe.waitForFinished(120000));
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardOutput().toStdString();
  }
  // Scrolls the nearest Flickable that holds `target` so that it is in view.
  void reveal(QQuickItem* target) {
    for (QQuickItem* at = target->parentItem(); at != nullptr; at = at->parentItem()) {
      auto* content = at->property("contentItem").value<QQuickItem*>();
      if (content == nullptr || !at->property("contentY").isValid()) continue;
      const double y = target->mapToItem(content, QPointF(0, 0)).y();
      const double most = std::max(0.0, at->property("contentHeight").toDouble() - at->height());
      at->setProperty("contentY", std::clamp(y - 80, 0.0, most));
      settle();
      return;
    }
  }
  void clickText(const QString& wanted, QQuickItem* within = nullptr) {
    QQuickItem* target = text(wanted, within);
    ASSERT_NE(target, nullptr) << wanted.toStdString();
    reveal(target);
    click(target);
  }
  void press(const char* name) {
    QQuickItem* target = item(name);
    ASSERT_NE(target, nullptr) << name;
    reveal(target);
    click(target);
  }
  void openTab(const QString& label) {
    clickText(label);
    settle(500);
  }
  bool waitForText(const QString& wanted, int ms = 30000) {
    return QTest::qWaitFor([&] { return showsText(wanted); }, ms);
  }
  // The window against its reference once it stands still (the theme's
  // blend, a segment's highlight), the period's dates left out and so is
  // the "À traiter" entry: its badge counts the day's open points and comes
  // from the core whenever its count ends.
  void check(const char* name) {
    const QImage frame = screen_check::settledGrab(&view_);
    const qreal ratio = frame.devicePixelRatio();
    QList<QRect> masked = screen_check::maskedAreas(
        view_.contentItem(), {QStringLiteral("exportStart"), QStringLiteral("exportEnd")}, ratio);
    masked << screen_check::parentAreas(view_.contentItem(), QStringLiteral("navItemBadge"), ratio);
    masked << screen_check::parentAreas(view_.contentItem(), QStringLiteral("bottomBadge"), ratio,
                                        2);
    EXPECT_TRUE(screen_check::matchesReference(frame, QString::fromLatin1(name), masked));
  }
  // The shown controls that take Tab but tell assistive tools no name, each
  // by its object name or class and its parent's class; empty when every
  // one has a name.
  std::string namelessControls() {
    QStringList nameless;
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (!item->isVisible() || !item->isEnabled()) return;
      if (item->activeFocusOnTab()) {
        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(item);
        if (told == nullptr || told->text(QAccessible::Name).trimmed().isEmpty())
          nameless << (item->objectName().isEmpty()
                           ? QString::fromLatin1(item->metaObject()->className())
                           : item->objectName()) +
                          QStringLiteral(" in ") +
                          QString::fromLatin1(item->parentItem()->metaObject()->className());
      }
      for (QQuickItem* child : item->childItems()) walk(child);
    };
    walk(view_.contentItem());
    return nameless.join(QStringLiteral("; ")).toStdString();
  }
  ExportController* exports() {
    return qobject_cast<ExportController*>(
        navigator().outletObject(QString::fromLatin1(kExportControllerName)));
  }

  runner::services::FileDialogService dialogs_{nullptr};
};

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
