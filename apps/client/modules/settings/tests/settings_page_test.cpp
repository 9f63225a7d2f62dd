// The settings page in the real interface, offscreen, on the real core and a
// real Secret Service (the keyring session fixture): the cards as shown in
// both themes, at 110 % and 600 wide, and the dialogs opened by clicks and
// digits sent to the window. Frames are compared with the references in
// tests/reference/ and kept in $TAVREL_SCREENSHOT_DIR.
//
// Its frame comparisons are in settings_page_frames_test.cpp.

#include "settings_page_fixture.h"

namespace tavrel::client::settings {
namespace {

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

// A reset with the right PIN, clicked and typed: the tick gates the
// button; then the gate's welcome step, the appearance back to its
// defaults, and no secret left in the keyring.
TEST_F(SettingsPage, AResetEndsOnTheWelcomeStepWithNothingInTheKeyring) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  openSettings();
  const QString key = QStringLiteral("orvane.device_secret.default");
  ASSERT_FALSE(secretTool({QStringLiteral("lookup"), QStringLiteral("user"), key}).isEmpty());
  navigator().selectTheme(QStringLiteral("dark"));
  navigator().selectZoom(110);
  settle();
  press("resetDevice");
  ASSERT_NE(item("resetDialog"), nullptr);
  // The confirm button acts only once the warning is ticked.
  QQuickItem* confirm = text(texts::resetEllipsis(), item("resetDialog"));
  while (confirm != nullptr && !confirm->property("interactive").isValid())
    confirm = confirm->parentItem();
  ASSERT_NE(confirm, nullptr);
  EXPECT_FALSE(confirm->property("interactive").toBool());
  click("understood");
  EXPECT_TRUE(confirm->property("interactive").toBool());
  click(confirm);
  ASSERT_TRUE(showsText(texts::resetPinTitle()));
  type(kPin);
  ASSERT_TRUE(QTest::qWaitFor(
      [this] { return navigator().page() == QStringLiteral("vault") && flow() != nullptr; },
      30000));
  waitWhileBusy();
  EXPECT_EQ(flow()->step(), vault::VaultStep::Welcome);
  EXPECT_EQ(navigator().theme(), QStringLiteral("system"));
  EXPECT_DOUBLE_EQ(navigator().zoomFactor(), 1.0);
  EXPECT_TRUE(secretTool({QStringLiteral("lookup"), QStringLiteral("user"), key}).isEmpty());
}

// The dialog shows the key its pairing text carries, the same key and text
// on each visit; the text goes to the artefacts.
TEST_F(SettingsPage, ThePairingDialogShowsTheCoresKeyAgainWhenReopened) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  openSettings();
  QStringList codes;
  QStringList texts;
  for (int visit = 0; visit < 2; ++visit) {
    press("addDevice");
    type(kPin);
    ASSERT_TRUE(QTest::qWaitFor([this] { return item("pairingDialog") != nullptr; }, 30000));
    settle();
    codes << item("pairingCode")->property("code").toString();
    const QString pairingText = item("pairingDialog")->property("pairingText").toString();
    texts << pairingText;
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
  EXPECT_EQ(texts[0], texts[1]);
}

// A key renewed elsewhere, typed or pasted into the key dialog that the
// notice's button opens: a malformed key shows the core's refusal and
// keeps the session; a whole pairing text pasted with spaces and line
// breaks around it takes the PIN, locks the app, and the vault then opens
// with the PIN and holds that key. (Another vault's key stands for the
// renewed one: the core adopts any key that decodes.)
TEST_F(SettingsPage, AKeyPastedAsAPairingTextIsAdoptedAndLocks) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  openSettings();
  QString pairing;
  {
    QTemporaryDir other;
    testing::BedDevice bed(other.path());
    const QJsonObject made = bed.run(QStringLiteral("create"));
    ASSERT_TRUE(made.value("ok").toBool());
    pairing = made.value("pairing").toString();
  }
  const auto read = vault()->parsePairingPayload(pairing);
  ASSERT_TRUE(read);
  const QString before = *security::testing::wait(vault()->revealRecoveryCode(kPin));
  ASSERT_NE(read->recoveryCode(), before);
  auto* state = view_.rootObject()->findChild<SettingsPageState*>();
  ASSERT_NE(state, nullptr);

  const auto enter = [&](const QString& pasted) {
    ASSERT_TRUE(QMetaObject::invokeMethod(&state->security(), "adoptKey"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return item("keyEntryDialog") != nullptr; }, 5000));
    settle();
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(&view_, Qt::Key_V, Qt::ControlModifier);
    settle();
    click(text(texts::continueLabel(), item("keyEntryDialog")));
    ASSERT_TRUE(showsText(texts::pinTitle()));
    type(kPin);
  };

  enter(QStringLiteral("ABCD-1234"));
  ASSERT_TRUE(QTest::qWaitFor(
      [this] {
        return showsText(
            QStringLiteral("Clé de récupération non valide. Vérifiez chaque caractère."));
      },
      30000));
  EXPECT_TRUE(session()->unlocked());

  enter(QStringLiteral("  \n") + pairing + QStringLiteral(" \n\n"));
  ASSERT_TRUE(
      QTest::qWaitFor([this] { return navigator().page() == QStringLiteral("vault"); }, 30000))
      << "an adoption locks";
  EXPECT_FALSE(session()->unlocked());
  ASSERT_TRUE(security::testing::wait(vault()->unlockWithPin(kPin)));
  EXPECT_EQ(*security::testing::wait(vault()->revealRecoveryCode(kPin)), read->recoveryCode());
}

// The QR code read back from the frame at each zoom gives the core's
// pairing text exactly: with sync on it carries the relay, with sync off
// the code alone; another core restored from what was read has the key
// the dialog shows. The symbol is at level L in the smallest version.
TEST_F(SettingsPage, ThePairingQrCodeReadsBackAsTheCoresText) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  openSettings();
  const QString code = *security::testing::wait(vault()->revealRecoveryCode(kPin));
  const QString prefix = QStringLiteral("tavrel://pair?code=") + code;
  struct Case {
    bool sync;
    int zoom;
    QString expected;
  };
  const QString relayed = prefix + QStringLiteral("&sync=1&relay=wss%3A%2F%2F10.0.0.5%3A9000%2F");
  const std::vector<Case> cases = {
      {true, 80, relayed}, {true, 100, relayed}, {true, 110, relayed}, {false, 100, prefix}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "sync " << c.sync << ", zoom " << c.zoom);
    ASSERT_TRUE(security::testing::wait(
        controller()->saveSync(c.sync, QStringLiteral("wss://10.0.0.5:9000/"))));
    navigator().selectZoom(c.zoom);
    settle();
    press("addDevice");
    type(kPin);
    ASSERT_TRUE(QTest::qWaitFor([this] { return item("pairingDialog") != nullptr; }, 30000));
    settle();
    const auto core = security::testing::wait(controller()->pairingPayload(kPin));
    ASSERT_TRUE(core);
    EXPECT_EQ(*core, c.expected);
    QQuickItem* box = item("pairingQrBox");
    QQuickItem* qr = item("pairingQr");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(qr, nullptr);
    EXPECT_NEAR(qr->mapRectToScene(QRectF(0, 0, qr->width(), qr->height())).width(),
                220 * c.zoom / 100.0, 1.0);
    const QImage shown = grabOf(box);
    if (c.sync && c.zoom == 100) keepArtefact(QStringLiteral("pairing-qr.png"), shown);
    const QString read = zbarRead(shown);
    EXPECT_EQ(read, *core);
    if (c.zoom == 100) {
      // Another core, in a process and a folder of its own, joins the
      // vault from the text read off the screen, and takes its sync
      // settings.
      QTemporaryDir other;
      testing::BedDevice bed(other.path());
      ASSERT_TRUE(bed.run(QStringLiteral("restore ") + read).value("ok").toBool());
      EXPECT_EQ(bed.run(QStringLiteral("reveal")).value("code").toString(),
                item("pairingCode")->property("code").toString());
      const auto mine = security::testing::wait(bridge::syncSettings());
      ASSERT_TRUE(mine);
      const QJsonObject theirs = bed.run(QStringLiteral("sync_settings"));
      ASSERT_TRUE(theirs.value("ok").toBool());
      EXPECT_EQ(theirs.value("enabled").toBool(), mine->enabled());
      const QJsonValue relay = theirs.value("relay");
      const std::optional<QString> theirRelay =
          relay.isNull() ? std::nullopt : std::optional(relay.toString());
      if (c.sync) {
        EXPECT_EQ(theirRelay, mine->relayUrl());
      } else {
        EXPECT_NE(theirRelay, mine->relayUrl()) << "sync off: the text carries no relay";
      }
    }

    const SampledSymbol symbol = sampleSymbol(grabOf(qr, 4));
    EXPECT_EQ(symbol.level, 1) << "format bits say L";
    EXPECT_EQ((symbol.modules - 17) % 4, 0) << symbol.modules;
    EXPECT_EQ(symbol.modules, qr->property("moduleCount").toInt());
    EXPECT_FALSE(fitsBelow(*core, (symbol.modules - 17) / 4)) << "the smallest version";
    click(text(texts::close(), item("pairingDialog")));
  }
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
