// The data page and the on-computer page in the whole interface,
// offscreen, on a new vault: the tabs, each tab's content, the layouts and
// themes, compared with the references in tests/reference/ and kept in
// $TAVREL_SCREENSHOT_DIR.
#include <QtQml/qqmlextensionplugin.h>

#include "gate_fixture.h"
#include "presentation/export/data_page_texts.h"
#include "presentation/export/export_controller.h"
#include "screen_check/screen_check.h"
#include "vault_fixture.h"

void qml_register_types_OrvaneApp();
Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)

namespace tavrel::client::data_page {
namespace {

using vault::testing::GateTest;

bool secretServiceRunning() { return qEnvironmentVariable("TAVREL_SECRET_SERVICE") == "1"; }

class DataPageView : public GateTest {
 protected:
  void openPage(const char* path) {
    start();
    auto created = security::testing::wait(vault()->create(QStringLiteral("123456")));
    ASSERT_TRUE(created && created->secretStored);
    ASSERT_TRUE(session()->refresh());
    ASSERT_TRUE(navigator().go(QString::fromLatin1(path)));
    settle(800);
  }
  // The window against its reference, the period's dates left out.
  void check(const char* name) {
    // Transitions (the theme's blend, a segment's highlight) end first:
    // two frames 150 ms apart are the same, or 5 s have passed.
    QImage last = view_.grabWindow();
    for (int waited = 0; waited < 5000; waited += 150) {
      QTest::qWait(150);
      const QImage now = view_.grabWindow();
      if (now == last) break;
      last = now;
    }
    EXPECT_TRUE(screen_check::windowMatchesReference(
        &view_, QString::fromLatin1(name),
        {QStringLiteral("exportStart"), QStringLiteral("exportEnd")}));
  }
  ExportController* exports() {
    return qobject_cast<ExportController*>(
        navigator().outletObject(QString::fromLatin1(kExportControllerName)));
  }
};

TEST_F(DataPageView, TheTabsAndTheirContentInBothThemesAndLayouts) {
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
  check("data-backup");
  QQuickItem* eraseTab = text(texts::tabErase());
  ASSERT_NE(eraseTab, nullptr);
  click(eraseTab);
  settle(500);
  EXPECT_TRUE(showsText(texts::eraseCard()));
  EXPECT_TRUE(showsText(QStringLiteral("Aucune intervention")));
  check("data-erase");
}

TEST_F(DataPageView, TheOnComputerPage) {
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
