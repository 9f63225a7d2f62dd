// The settings page in the real interface, offscreen, on the real core and a
// real Secret Service (the keyring session fixture): the cards as shown in
// both themes, at 110 % and 600 wide, and the dialogs opened by clicks and
// digits sent to the window. Frames go to $TAVREL_SCREENSHOT_DIR when set.
#include <QFile>

#include "gate_fixture.h"
#include "l10n/app_localizations.h"
#include "settings_controller.h"
#include "settings_module.h"
#include "settings_texts.h"
#include "vault_fixture.h"

void qml_register_types_OrvaneApp();
Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)

namespace tavrel::client::settings {
namespace {

using vault::testing::GateTest;

const QString kPin = QStringLiteral("123456");
const QString kWrongPin = QStringLiteral("000000");

bool secretServiceRunning() { return qEnvironmentVariable("TAVREL_SECRET_SERVICE") == "1"; }

class SettingsPage : public GateTest {
 protected:
  // A vault made through the service, the settings shown.
  void openSettings() {
    start();
    auto created = security::testing::wait(vault()->create(kPin));
    ASSERT_TRUE(created && created->secretStored);
    ASSERT_TRUE(session()->refresh());
    ASSERT_TRUE(navigator().go(QStringLiteral("/settings")));
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return controller() && !controller()->loading(); }, 10000));
    settle(500);
  }
  SettingsController* controller() {
    return qobject_cast<SettingsController*>(
        navigator().outletObject(QString::fromLatin1(kSettingsController)));
  }
  // Scrolls the page so that `target` is in view.
  void reveal(QQuickItem* target) {
    QQuickItem* scroller = item("settingsScroller");
    ASSERT_NE(scroller, nullptr);
    ASSERT_NE(target, nullptr);
    const QPointF at =
        target->mapToItem(scroller->property("contentItem").value<QQuickItem*>(), QPointF(0, 0));
    const double most =
        std::max(0.0, scroller->property("contentHeight").toDouble() - scroller->height());
    scroller->setProperty("contentY", std::clamp(at.y() - 80, 0.0, most));
    settle();
  }
  void press(const char* name) {
    QQuickItem* target = item(name);
    ASSERT_NE(target, nullptr) << name;
    reveal(target);
    click(target);
  }
};

TEST_F(SettingsPage, TheCardsInBothThemesAtEachSize) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  openSettings();
  ASSERT_EQ(navigator().outletPage(), QStringLiteral("settings"));
  EXPECT_TRUE(showsText(texts::pageTitle()));
  EXPECT_TRUE(showsText(texts::thisDevice()));
  EXPECT_TRUE(showsText(QStringLiteral("80\u00a0%")));
  EXPECT_TRUE(showsText(texts::linkedDevices()));
  EXPECT_EQ(item("deviceName")->property("text").toString(), controller()->currentDevice()->name());
  EXPECT_EQ(item("removeDevice"), nullptr) << "this device alone: nothing to remove";
  EXPECT_EQ(item("deviceDivider"), nullptr);
  EXPECT_EQ(item("eraseEverywhere"), nullptr) << "sync is off";
  EXPECT_EQ(item("biometricSwitch"), nullptr) << "no biometric store on Linux";

  navigator().selectTheme(QStringLiteral("light"));
  settle();
  keep("settings-page-light.png");
  navigator().selectTheme(QStringLiteral("dark"));
  settle();
  keep("settings-page-dark.png");
  navigator().selectTheme(QStringLiteral("light"));
  navigator().selectZoom(110);
  settle();
  keep("settings-page-110.png");
  navigator().selectZoom(100);
  view_.resize(600, 860);
  settle();
  keep("settings-page-600.png");
}

TEST_F(SettingsPage, SavingTheSwitchEnablesSyncNowAndTheEraseRow) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  openSettings();
  QQuickItem* syncNow = item("syncNow");
  ASSERT_NE(syncNow, nullptr);
  EXPECT_FALSE(syncNow->property("interactive").toBool());
  press("syncSwitch");
  EXPECT_FALSE(item("syncNow")->property("interactive").toBool()) << "not saved yet";
  press("saveSync");
  ASSERT_TRUE(QTest::qWaitFor([this] { return controller()->syncEnabled(); }, 10000));
  settle();
  EXPECT_TRUE(item("syncNow")->property("interactive").toBool());
  EXPECT_TRUE(showsText(texts::saved()));
  EXPECT_NE(item("eraseEverywhere"), nullptr);
}

TEST_F(SettingsPage, DialogsOpenedFromTheCards) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  openSettings();

  press("addDevice");
  ASSERT_TRUE(showsText(texts::pinTitle()));
  type(kPin);
  ASSERT_TRUE(QTest::qWaitFor([this] { return item("pairingDialog") != nullptr; }, 30000));
  settle();
  EXPECT_TRUE(showsText(texts::pairingWarning()));
  keep("settings-pairing.png");
  QTest::keyClick(&view_, Qt::Key_Escape);
  settle();
  EXPECT_EQ(item("pairingDialog"), nullptr);

  press("resetDevice");
  ASSERT_NE(item("resetDialog"), nullptr);
  EXPECT_TRUE(showsText(texts::resetWarning()));
  keep("settings-reset-confirm.png");
  click("understood");
  QQuickItem* dialog = item("resetDialog");
  ASSERT_NE(dialog, nullptr);
  QQuickItem* confirm = text(texts::resetEllipsis(), dialog);
  ASSERT_NE(confirm, nullptr);
  click(confirm);
  ASSERT_TRUE(showsText(texts::resetPinTitle()));
  type(kWrongPin);
  ASSERT_TRUE(QTest::qWaitFor([this] { return item("pinError") != nullptr; }, 30000));
  settle();
  EXPECT_TRUE(showsText(l10n::vaultWrongPin(4)));
  keep("settings-pin-error.png");
  QTest::keyClick(&view_, Qt::Key_Escape);
  settle();
  EXPECT_TRUE(session()->unlocked()) << "a wrong PIN erases nothing";
}

TEST_F(SettingsPage, TheRenewedKeyResistsEveryWayOutButItsButton) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  openSettings();
  const QString before = *security::testing::wait(vault()->revealRecoveryCode(kPin));

  press("renewRecovery");
  ASSERT_NE(item("confirmRenewDialog"), nullptr);
  click(text(texts::renew(), item("confirmRenewDialog")));
  ASSERT_TRUE(showsText(texts::pinTitle()));
  type(kPin);
  ASSERT_TRUE(QTest::qWaitFor([this] { return item("renewedKeyDialog") != nullptr; }, 30000));
  settle();
  keep("settings-renewed-key.png");
  const QString shown = item("renewedCode")->property("code").toString();
  EXPECT_NE(shown, before);

  QTest::keyClick(&view_, Qt::Key_Escape);
  settle();
  QTest::mouseClick(&view_, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  settle();
  ASSERT_NE(item("renewedKeyDialog"), nullptr) << "neither Escape nor a click outside";
  EXPECT_TRUE(session()->unlocked());

  click(text(texts::keyNoted(), item("renewedKeyDialog")));
  ASSERT_TRUE(
      QTest::qWaitFor([this] { return navigator().page() == QStringLiteral("vault"); }, 5000));
  ASSERT_TRUE(security::testing::wait(vault()->unlockWithPin(kPin)));
  EXPECT_EQ(*security::testing::wait(vault()->revealRecoveryCode(kPin)), shown);
}

// The dialog shows the key its pairing text carries, the same on each
// visit; the text goes to the artefacts.
TEST_F(SettingsPage, ThePairingDialogShowsTheCoresKeyAgainWhenReopened) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  openSettings();
  QStringList codes;
  for (int visit = 0; visit < 2; ++visit) {
    press("addDevice");
    type(kPin);
    ASSERT_TRUE(QTest::qWaitFor([this] { return item("pairingDialog") != nullptr; }, 30000));
    settle();
    codes << item("pairingCode")->property("code").toString();
    const QString pairingText = item("pairingDialog")->property("pairingText").toString();
    const auto read = vault()->parsePairingPayload(pairingText);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->recoveryCode(), codes.back());
    const QString artefacts = qEnvironmentVariable("TAVREL_TEST_ARTIFACTS");
    if (!artefacts.isEmpty()) {
      QDir().mkpath(artefacts);
      QFile file(QDir(artefacts).filePath(QStringLiteral("pairing-text.txt")));
      if (file.open(QIODevice::WriteOnly)) file.write(pairingText.toUtf8());
    }
    click(text(texts::close(), item("pairingDialog")));
    EXPECT_EQ(item("pairingDialog"), nullptr);
  }
  EXPECT_EQ(codes[0], codes[1]);
}

}  // namespace
}  // namespace tavrel::client::settings

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication application(argc, argv);
  qml_register_types_OrvaneApp();
  return RUN_ALL_TESTS();
}
