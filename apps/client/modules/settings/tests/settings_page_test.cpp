// The settings page in the real interface, offscreen, on the real core and a
// real Secret Service (the keyring session fixture): the cards as shown in
// both themes, at 110 % and 600 wide, and the dialogs opened by clicks and
// digits sent to the window. Frames are compared with the references in
// tests/reference/ and kept in $TAVREL_SCREENSHOT_DIR.
#include <QClipboard>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <qrcodegen.hpp>

#include "bed_device.h"
#include "client/foundation/security/tests/vault_fixture.h"
#include "client/foundation/sync/sync_repository.h"
#include "client/l10n/app_localizations.h"
#include "client/modules/settings/settings_controller.h"
#include "client/modules/settings/settings_module.h"
#include "client/modules/settings/settings_page_state.h"
#include "client/modules/settings/settings_texts.h"
#include "client/modules/vault/tests/gate_fixture.h"
#include "client/testing/screen_check/screen_check.h"

void qml_register_types_OrvaneApp();
Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)

namespace tavrel::client::settings {
namespace {

using vault::testing::GateTest;

const QString kPin = QStringLiteral("123456");
const QString kWrongPin = QStringLiteral("000000");

bool secretServiceRunning() { return qEnvironmentVariable("TAVREL_SECRET_SERVICE") == "1"; }

// What a reader sees of a QR symbol in a frame: its side in modules and the
// two level bits of its format (1 L, 0 M, 3 Q, 2 H; -1 when unreadable).
struct SampledSymbol {
  int modules = 0;
  int level = -1;
};

// Samples the symbol inside `frame` (the QR item's rectangle with a little
// white around it): its dark bounds, its module size from the top-left
// finder pattern's seven modules, then the first copy of the fifteen format
// bits around that finder, unmasked and checked against their BCH code.
SampledSymbol sampleSymbol(const QImage& frame) {
  const QImage grey = frame.convertToFormat(QImage::Format_Grayscale8);
  auto dark = [&](int x, int y) { return qGray(grey.pixel(x, y)) < 128; };
  int left = grey.width(), top = grey.height(), right = -1, bottom = -1;
  for (int y = 0; y < grey.height(); ++y) {
    for (int x = 0; x < grey.width(); ++x) {
      if (!dark(x, y)) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  SampledSymbol out;
  if (right < 0) return out;
  int run = 0;
  const int row = top + 1;
  while (left + run <= right && dark(left + run, row)) ++run;
  const double side = right - left + 1;
  out.modules = static_cast<int>(std::lround(side / (run / 7.0)));
  const double module = side / out.modules;
  auto at = [&](int x, int y) {
    return dark(left + static_cast<int>((x + 0.5) * module),
                top + static_cast<int>((y + 0.5) * module));
  };
  int bits = 0;
  auto put = [&](int i, bool on) { bits |= (on ? 1 : 0) << i; };
  for (int i = 0; i <= 5; ++i) put(i, at(8, i));
  put(6, at(8, 7));
  put(7, at(8, 8));
  put(8, at(7, 8));
  for (int i = 9; i < 15; ++i) put(i, at(14 - i, 8));
  bits ^= 0x5412;
  const int data = bits >> 10;
  int rem = data;
  for (int i = 0; i < 10; ++i) rem = (rem << 1) ^ ((rem >> 9) * 0x537);
  if ((data << 10 | (rem & 0x3ff)) != bits) return out;
  out.level = data >> 3;
  return out;
}

// The text zbarimg reads in `image`, or the tool's complaint.
QString zbarRead(const QImage& image) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("code.png"));
  if (!image.save(path)) return QStringLiteral("<not saved>");
  QProcess tool;
  tool.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
  if (!tool.waitForFinished(30000)) return QStringLiteral("<zbarimg hung>");
  QString read = QString::fromUtf8(tool.readAllStandardOutput());
  if (read.endsWith(QLatin1Char('\n'))) read.chop(1);
  return read;
}

// Whether `text` fits a smaller version than `version` at level L.
bool fitsBelow(const QString& text, int version) {
  if (version <= 1) return false;
  try {
    const QByteArray bytes = text.toUtf8();
    (void)qrcodegen::QrCode::encodeSegments(qrcodegen::QrSegment::makeSegments(bytes.constData()),
                                            qrcodegen::QrCode::Ecc::LOW, 1, version - 1, -1, false);
    return true;
  } catch (const qrcodegen::data_too_long&) {
    return false;
  }
}

void keepArtefact(const QString& name, const QImage& image) {
  const QString folder = qEnvironmentVariable("TAVREL_TEST_ARTIFACTS");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  image.save(QDir(folder).filePath(name));
}

class SettingsPage : public GateTest {
 protected:
  // A vault made through the service, the settings shown.
  void openSettings() {
    start();
    auto created = security::testing::wait(vault()->create(kPin));
    ASSERT_TRUE(created && created->secretStored);
    ASSERT_TRUE(session()->refresh());
    // A fixed name instead of the host's, so that frames match anywhere.
    ASSERT_TRUE(security::testing::wait(
        navigator().container().get<sync::SyncRepository>()->renameCurrentDevice(
            QStringLiteral("Poste du bloc"))));
    ASSERT_TRUE(navigator().go(QStringLiteral("/settings")));
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return controller() && !controller()->loading(); }, 60000));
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
  // The frame's pixels under `target`, grown by `margin` on each side.
  QImage grabOf(QQuickItem* target, int margin = 0) {
    const QImage frame = view_.grabWindow();
    const QRect area = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()))
                           .toAlignedRect()
                           .adjusted(-margin, -margin, margin, margin);
    return frame.copy(area);
  }
  // The window against its reference, with the day's dates (device rows'
  // subtitles), the recovery codes and the QR code left out; transitions
  // (the theme's blend, a segment's highlight) end before it is grabbed.
  void check(const char* name) {
    EXPECT_TRUE(screen_check::windowMatchesReference(
        &view_, QString::fromLatin1(name),
        {QStringLiteral("rowSubtitle"), QStringLiteral("pairingCode"),
         QStringLiteral("renewedCode"), QStringLiteral("pairingQr")}));
  }
  void press(const char* name) {
    QQuickItem* target = item(name);
    ASSERT_NE(target, nullptr) << name;
    reveal(target);
    click(target);
  }
};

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

  navigator().selectTheme(QStringLiteral("light"));
  settle();
  check("settings-page-light");
  navigator().selectTheme(QStringLiteral("dark"));
  settle();
  check("settings-page-dark");
  navigator().selectTheme(QStringLiteral("light"));
  navigator().selectZoom(110);
  settle();
  check("settings-page-110");
  navigator().selectZoom(100);
  view_.resize(600, 860);
  settle();
  check("settings-page-600");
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

TEST_F(SettingsPage, DialogsOpenedFromTheCardsFrames) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  openSettings();

  press("addDevice");
  ASSERT_TRUE(showsText(texts::pinTitle()));
  type(kPin);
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
  EXPECT_EQ(flow()->step(), vault::VaultStep::welcome);
  EXPECT_EQ(navigator().theme(), QStringLiteral("system"));
  EXPECT_DOUBLE_EQ(navigator().zoomFactor(), 1.0);
  EXPECT_TRUE(secretTool({QStringLiteral("lookup"), QStringLiteral("user"), key}).isEmpty());
}

TEST_F(SettingsPage, TheRenewedKeyResistsEveryWayOutButItsButtonFrames) {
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
  check("settings-renewed-key");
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
    ASSERT_TRUE(QMetaObject::invokeMethod(state, "adoptKey"));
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

// With a second device listed: its removal dialog.
TEST_F(SettingsPage, TheRemovalDialogOfAnotherDeviceFrames) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  openSettings();
  ASSERT_TRUE(security::testing::wait(controller()->saveSync(true, QString())));
  const auto text = security::testing::wait(controller()->pairingPayload(kPin));
  ASSERT_TRUE(text);
  QTemporaryDir other;
  testing::BedDevice bed(other.path());
  ASSERT_TRUE(bed.run(QStringLiteral("restore ") + *text).value("ok").toBool());
  ASSERT_TRUE(bed.run(QStringLiteral("unlock")).value("ok").toBool());
  ASSERT_TRUE(bed.run(QStringLiteral("sync on")).value("ok").toBool());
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
