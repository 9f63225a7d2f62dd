// The settings page's frames in the real interface, offscreen, on the real
// core and a real Secret Service: the cards in both themes at each size, the
// dialogs opened from the cards, the renewed key and the removal of another
// device, compared with tests/reference/. Only the optimised build compares
// frames.

#include "settings_page_fixture.h"

namespace tavrel::client::settings {
namespace {

TEST_F(SettingsPage, TheCardsInBothThemesAtEachSizeFrames) {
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

  // The theme is set explicitly before the first frame, so the picture does not depend on which
  // theme the page opened with. Each later change is followed by settle(), which lets the
  // interface catch up before check() compares it.
  navigator().selectTheme(QStringLiteral("light"));
  settle();
  check("settings-page-light");
  navigator().selectTheme(QStringLiteral("dark"));
  settle();
  check("settings-page-dark");
  // Back to light first, so that this frame differs from the light one above by its zoom alone.
  // The zoom then returns to 100 before the window is narrowed to 600.
  navigator().selectTheme(QStringLiteral("light"));
  navigator().selectZoom(110);
  settle();
  check("settings-page-110");
  navigator().selectZoom(100);
  view_.resize(600, 860);
  settle();
  check("settings-page-600");
}

TEST_F(SettingsPage, DialogsOpenedFromTheCardsFrames) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  openSettings();

  press("addDevice");
  ASSERT_TRUE(showsText(texts::pinTitle()));
  type(kPin);
  // The PIN goes through the real core, so the dialog is polled for up to 30 seconds. The wait
  // ends as soon as the dialog exists.
  ASSERT_TRUE(QTest::qWaitFor([this] { return item("pairingDialog") != nullptr; }, 30000));
  settle();
  EXPECT_TRUE(showsText(texts::pairingWarning()));
  check("settings-pairing");
  QTest::keyClick(&view_, Qt::Key_Escape);
  settle();
  EXPECT_EQ(item("pairingDialog"), nullptr);

  press("resetDevice");
  ASSERT_NE(item("resetDialog"), nullptr);
  EXPECT_TRUE(showsText(texts::resetWarning()));
  check("settings-reset-confirm");
  click("understood");
  QQuickItem* dialog = item("resetDialog");
  ASSERT_NE(dialog, nullptr);
  // The label is looked up inside the dialog, not on the whole page, so the same words on the card
  // behind it cannot be clicked by mistake.
  QQuickItem* confirm = text(texts::resetEllipsis(), dialog);
  ASSERT_NE(confirm, nullptr);
  click(confirm);
  ASSERT_TRUE(showsText(texts::resetPinTitle()));
  type(kWrongPin);
  ASSERT_TRUE(QTest::qWaitFor([this] { return item("pinError") != nullptr; }, 30000));
  settle();
  EXPECT_TRUE(showsText(l10n::vaultWrongPin(4)));
  check("settings-pin-error");
  QTest::keyClick(&view_, Qt::Key_Escape);
  settle();
  EXPECT_TRUE(session()->unlocked()) << "a wrong PIN erases nothing";
}

TEST_F(SettingsPage, TheRenewedKeyResistsEveryWayOutButItsButtonFrames) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  openSettings();
  // Read before the renewal starts, because the old code is needed later to show that the
  // displayed one is new.
  const QString before = *security::testing::wait(vault()->revealRecoveryCode(kPin));

  press("renewRecovery");
  ASSERT_NE(item("confirmRenewDialog"), nullptr);
  click(text(texts::renew(), item("confirmRenewDialog")));
  ASSERT_TRUE(showsText(texts::pinTitle()));
  type(kPin);
  ASSERT_TRUE(QTest::qWaitFor([this] { return item("renewedKeyDialog") != nullptr; }, 30000));
  settle();
  check("settings-renewed-key");
  const QString shown = item("renewedCode")->property("code").toString();
  EXPECT_NE(shown, before);

  QTest::keyClick(&view_, Qt::Key_Escape);
  settle();
  // A point near the window's top left corner, outside the dialog. Settling after Escape first
  // keeps the two ways out from being tested as one.
  QTest::mouseClick(&view_, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  settle();
  ASSERT_NE(item("renewedKeyDialog"), nullptr) << "neither Escape nor a click outside";
  EXPECT_TRUE(session()->unlocked());

  click(text(texts::keyNoted(), item("renewedKeyDialog")));
  // Noting the key locks the vault, which shows as the navigator reaching the vault page. The same
  // PIN then has to open it again: a renewal replaces the key, not the PIN.
  ASSERT_TRUE(
      QTest::qWaitFor([this] { return navigator().page() == QStringLiteral("vault"); }, 5000));
  ASSERT_TRUE(security::testing::wait(vault()->unlockWithPin(kPin)));
  // The code stored after the renewal must be the very one the user was shown and told to note.
  EXPECT_EQ(*security::testing::wait(vault()->revealRecoveryCode(kPin)), shown);
}

// With a second device listed: its removal dialog.
TEST_F(SettingsPage, TheRemovalDialogOfAnotherDeviceFrames) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  openSettings();
  ASSERT_TRUE(security::testing::wait(controller()->saveSync(true, QString())));
  // This local hides the fixture's text() helper for the rest of the test, so labels cannot be
  // looked up with it here.
  const auto text = security::testing::wait(controller()->pairingPayload(kPin));
  ASSERT_TRUE(text);
  QTemporaryDir other;
  // The second device is driven by text commands, each answered with an "ok" value. It has to
  // restore from the pairing text, then unlock, then turn sync on, and each step is asserted
  // because the next builds on it.
  testing::BedDevice bed(other.path());
  ASSERT_TRUE(bed.run(QStringLiteral("restore ") + *text).value("ok").toBool());
  ASSERT_TRUE(bed.run(QStringLiteral("unlock")).value("ok").toBool());
  ASSERT_TRUE(bed.run(QStringLiteral("sync on")).value("ok").toBool());
  // An empty answer means success; otherwise the text is the reason, printed with the failure.
  const QString sighted = bed.sightedHere();
  ASSERT_TRUE(sighted.isEmpty()) << sighted.toStdString();
  ASSERT_TRUE(QTest::qWaitFor([this] { return item("removeDevice") != nullptr; }, 30000));
  settle();
  EXPECT_NE(item("deviceDivider"), nullptr);
  press("removeDevice");
  ASSERT_NE(item("removeDeviceDialog"), nullptr);
  settle();
  check("settings-remove-device");
  QTest::keyClick(&view_, Qt::Key_Escape);
  settle();
  EXPECT_EQ(item("removeDeviceDialog"), nullptr);
}

}  // namespace
}  // namespace tavrel::client::settings

// Google Test takes its own flags out of argv before Qt reads the rest. Listing the tests returns
// before the application is created, so it needs no display. The QML types are registered before
// the first test loads the page.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication application(argc, argv);
  qml_register_types_OrvaneApp();
  return RUN_ALL_TESTS();
}
