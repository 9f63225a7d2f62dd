// The vault gate in the real interface, offscreen, on the real core and a
// real Secret Service (the keyring session fixture): creation, wrong PINs
// and the lock-out, a lost secret, restores and the replace dialog, the
// automatic lock on a manual clock, the legal links, and a creation
// without a Secret Service, refused before anything is created.
#include <QClipboard>
#include <QDesktopServices>
#include <QDirIterator>
#include <QMimeData>

#include "client/design_system/data/secret_clipboard.h"
#include "client/foundation/bridge/client_calls.h"
#include "client/foundation/preferences/auto_lock_controller.h"
#include "client/foundation/security/tests/vault_fixture.h"
#include "client/testing/shell/gate_fixture.h"
#include "client/testing/shell/shell_session.h"
#include "restart_phases.h"

// Declared by hand because main calls it directly, once, before the tests run.
void qml_register_types_OrvaneApp();
// Refers to the plugin by name so that a static build links it in; without that reference the
// linker may drop it and the DesignSystem QML module would be absent.
Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)

namespace tavrel::client::vault {
namespace {

using namespace std::chrono_literals;
using testing::GateTest;

// Typing the last digit submits the entry: the tests press no button after it, they go on to
// settle() or waitWhileBusy().
const QString kPin = QStringLiteral("123456");
// As long as kPin, so it is submitted as a complete entry and counts as a wrong try.
const QString kWrongPin = QStringLiteral("000000");

// Cases that need a keyring skip themselves on this answer. The legal links and the creation
// without a Secret Service do not ask it, so they run on a machine without one too.
bool secretServiceRunning() { return qEnvironmentVariable("TAVREL_SECRET_SERVICE") == "1"; }

// Gives the whole sentence for the tries left, with the singular as a text of its own: 1 gives "1
// tentative", 4 gives "4 tentatives".
QString wrongPinText(int left) {
  if (left == 1)
    return QStringLiteral(
        "Code PIN incorrect. Il vous reste 1 tentative avant un blocage temporaire.");
  return QStringLiteral(
             "Code PIN incorrect. Il vous reste %1 tentatives avant un blocage temporaire.")
      .arg(left);
}

// Stands in for the browser. QDesktopServices calls the slot by its name, "take", so the class
// needs Q_OBJECT and the moc include at the end; the URLs are kept in the order they were opened.
class Handler : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void take(const QUrl& url) { opened << url; }
};

// Adds two shortcuts to the gate fixture: createLocked() reaches the unlock step without going
// through the creation pages, and unlockThroughTheGate() types the PIN there as a user would.
class VaultGate : public GateTest {
 protected:
  // A vault made through the service (its secret in the store), locked.
  QString createLocked() {
    // Going through the service skips the flow controller, so nothing has told the session yet
    // that a vault is open.
    auto created = security::testing::wait(vault()->create(kPin));
    EXPECT_TRUE(created && created->secretStored);
    // Does what the controller's finish() would have done. The session has to know of the open
    // vault before the navigator can leave the gate and lock again.
    EXPECT_TRUE(session()->refresh());
    EXPECT_TRUE(navigator().go(QStringLiteral("/")));
    settle();
    navigator().lock();
    settle();
    // A failed creation gives an empty string; the EXPECT lines above report it but do not stop
    // the caller.
    return created ? created->recoveryCode : QString();
  }
  // The assertions here return from this helper alone. After a failure the calling test still runs
  // on, so the first failure in the log is the one to read.
  void unlockThroughTheGate() {
    ASSERT_EQ(flow()->step(), VaultStep::Unlock);
    type(kPin);
    waitWhileBusy();
    ASSERT_EQ(navigator().page(), QStringLiteral("shell"));
  }
};

// Walks one vault through creation, the clipboard, the stored secret, wrong PINs and the lock-out.
// The order matters: each part starts from the state the one before left.
TEST_F(VaultGate, CreationWrongPinsAndTheLockOut) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  start();
  // Without a vault the start page is the gate itself.
  ASSERT_EQ(navigator().path(), QStringLiteral("/vault"));
  EXPECT_TRUE(showsText(QStringLiteral("Bienvenue dans Tavrel")));
  EXPECT_TRUE(
      showsText(QStringLiteral("En continuant, vous acceptez les conditions d\u2019utilisation.")));
  const QImage welcome = keep("gate-welcome.png");

  click("createVault");
  EXPECT_TRUE(showsText(QStringLiteral("Choisissez un code PIN")));
  type(kPin);
  settle();
  EXPECT_TRUE(showsText(QStringLiteral("Confirmez le code PIN")));
  // A second entry that differs makes confirm() forget the first choice and return to the choosing
  // step with its message.
  type(QStringLiteral("654321"));
  settle();
  EXPECT_TRUE(showsText(QStringLiteral("Choisissez un code PIN")));
  EXPECT_TRUE(showsText(QStringLiteral("Les codes PIN ne correspondent pas. Recommencez.")));
  EXPECT_EQ(item("pinEntry")->property("working").toString(), QString()) << "an empty entry";
  // The first choice was dropped with the mismatch, so the PIN has to be chosen and confirmed
  // afresh.
  type(kPin);
  settle();
  type(kPin);
  waitWhileBusy();

  ASSERT_EQ(flow()->step(), VaultStep::RecoveryCode);
  const QString code = flow()->recoveryCode();
  EXPECT_TRUE(showsText(QString(code).replace(u'-', u' '))) << "the key with spaces for hyphens";
  // The button stays closed until the user has ticked that the key is written down.
  EXPECT_FALSE(item("continue")->property("interactive").toBool());
  click("acknowledge");
  EXPECT_TRUE(item("continue")->property("interactive").toBool());
  const QImage recovery = keep("gate-recovery-key.png");

  // "Copier": the key with its hyphens, marked secret, gone again later.
  auto* clipboard = view_.engine()->singletonInstance<design_system::SecretClipboard*>(
      qmlTypeId("DesignSystem", 1, 0, "SecretClipboard"));
  // Without the singleton the next line would dereference null, so the test stops here.
  ASSERT_NE(clipboard, nullptr);
  // Shortened so that the clearing falls well inside the 3000 ms wait below.
  clipboard->setClearAfterMs(1500);
  click(text(QStringLiteral("Copier")));
  const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->text(), code);
  // Clipboard managers that know this hint, such as KDE's, keep the text out of their history.
  EXPECT_EQ(copied->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
  // Waits in real time with the event loop running; the manual clock is not moved for it.
  EXPECT_TRUE(QTest::qWaitFor([] { return QGuiApplication::clipboard()->text().isEmpty(); }, 3000));

  click("continue");
  settle();
  EXPECT_EQ(navigator().path(), QStringLiteral("/procedures"));

  // The stored secret: 32 bytes in base64 that open the vault.
  const QString stored = secretTool({QStringLiteral("lookup"), QStringLiteral("user"),
                                     QStringLiteral("orvane.device_secret.default")});
  const QByteArray secret = QByteArray::fromBase64(stored.toLatin1());
  // The length the core expects of a device secret; the next check looks at the text itself.
  EXPECT_EQ(secret.size(), 32);
  // fromBase64 skips characters it does not know, so the size alone would accept stray ones.
  // Encoding the bytes again and comparing proves that the entry holds the plain base64 text and
  // nothing else, not even a line end.
  EXPECT_EQ(QString::fromLatin1(secret.toBase64()), stored);

  // Wrong PINs after "Verrouiller".
  click(text(QStringLiteral("Verrouiller")));
  ASSERT_EQ(navigator().path(), QStringLiteral("/vault"));
  type(kWrongPin);
  waitWhileBusy();
  // Five tries are allowed in a row, so the first wrong one leaves 4.
  EXPECT_TRUE(showsText(wrongPinText(4)));
  // go() empties the entry on the way back to the unlock step, ready for the next try.
  EXPECT_EQ(flow()->pin(), QString());
  const QImage wrong = keep("gate-wrong-pin.png");
  type(QStringLiteral("1"));
  settle();
  EXPECT_FALSE(showsText(wrongPinText(4))) << "the next digit removes the message";
  // Takes the lone "1" away again. Left in place, it would make the next six digits 112345, a
  // second wrong PIN.
  QTest::keyClick(&view_, Qt::Key_Backspace);
  type(kPin);
  waitWhileBusy();
  EXPECT_EQ(navigator().page(), QStringLiteral("shell"));

  navigator().lock();
  settle();
  // The count starts at 4 again and not at 3, which shows that the successful unlock above gave
  // all tries back.
  for (int left : {4, 3, 2, 1}) {
    type(kWrongPin);
    waitWhileBusy();
    EXPECT_TRUE(showsText(wrongPinText(left))) << left;
  }
  // The fifth wrong PIN in a row starts the lock-out.
  type(kWrongPin);
  waitWhileBusy();
  EXPECT_TRUE(showsText(QStringLiteral("Trop de tentatives. Réessayez dans 30\u00A0s.")));
  EXPECT_FALSE(item("pinEntry")->property("inputEnabled").toBool());
  const QImage lockout = keep("gate-lockout.png");
  // One second on the manual clock is one tick of the countdown: 30 becomes 29.
  clock_.advance(1s);
  settle(50);
  EXPECT_TRUE(showsText(QStringLiteral("Trop de tentatives. Réessayez dans 29\u00A0s.")));
  // A new visit of the gate, as after a restart, shows the countdown at once.
  ASSERT_TRUE(navigator().go(QStringLiteral("/vault")));
  settle();
  // A lower bound and not an exact 29: the core keeps the end of the lock-out itself and need not
  // agree to the second with a clock moved by hand.
  EXPECT_GE(flow()->lockoutSeconds(), 28);
  EXPECT_FALSE(flow()->pinEnabled());

  // Compares the six pairs of the four frames. A capture that failed is null, and one that missed
  // a change of page equals another.
  const QImage frames[] = {welcome, recovery, wrong, lockout};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_FALSE(frames[i].isNull());
    for (size_t j = i + 1; j < 4; ++j) EXPECT_NE(frames[i], frames[j]) << i << " and " << j;
  }
}

// A missing secret must not cost the user a try: the gate points to the recovery key, and the
// core's counter stays where it was.
TEST_F(VaultGate, ASecretRemovedFromTheKeyringShowsItsTextAndSparesTheCounter) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  start();
  createLocked();
  const QString key = QStringLiteral("orvane.device_secret.default");
  // Read before the entry is cleared, because the last check hands this secret to the core
  // directly.
  const QByteArray secret = QByteArray::fromBase64(
      secretTool({QStringLiteral("lookup"), QStringLiteral("user"), key}).toLatin1());
  ASSERT_EQ(secret.size(), 32);
  // From here on the right PIN cannot open the vault through the gate.
  secretTool({QStringLiteral("clear"), QStringLiteral("user"), key});
  type(kPin);
  waitWhileBusy();
  EXPECT_TRUE(showsText(QStringLiteral(
      "Cet appareil ne peut plus être déverrouillé avec le code PIN. Utilisez votre clé de "
      "récupération.")));
  // Goes past the service, which no longer finds the secret, and gives the core the real secret
  // with a wrong PIN.
  const auto wrong = security::testing::wait(bridge::unlock(kWrongPin, bridge::makeBytes(secret)));
  ASSERT_FALSE(wrong);
  // The full count less this one try. Had the failed unlock above been counted, 3 would be left.
  EXPECT_EQ(security::testing::coreErrorOf(wrong.error())->attemptsLeft(), 4u);
}

// Covers a restore onto an empty device, which runs straight through, and one onto a device that
// holds another vault, which has to ask first.
TEST_F(VaultGate, RestoresUnderItsOwnProfileAndAsksBeforeReplacing) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  // Set before start(), since the name of the keyring entry ends in the profile: the checks below
  // look for "second" and expect nothing under "default".
  qputenv("OV_PROFILE", "second");
  start();
  // A key of a vault this device no longer holds.
  const QString first = createLocked();
  unlockThroughTheGate();
  // Removes the vault while its recovery key lives on in first, as if the device had been emptied.
  ASSERT_TRUE(security::testing::wait(vault()->resetDevice(kPin)));
  navigator().lock();
  // The reset went through the service, so the session has to look again before the gate is
  // opened; the gate then starts at the welcome step.
  ASSERT_TRUE(session()->refresh());
  ASSERT_TRUE(navigator().go(QStringLiteral("/vault")));
  settle();
  ASSERT_EQ(flow()->step(), VaultStep::Welcome);

  click("haveRecoveryKey");
  // Typed without a click, so the field has to take the focus by itself when the step opens.
  typeText(first);
  // Return submits the key just as the continue button does.
  QTest::keyClick(&view_, Qt::Key_Return);
  settle();
  ASSERT_EQ(flow()->step(), VaultStep::RestoreChoosePin);
  type(kPin);
  settle();
  type(kPin);
  // No vault stands in the way, so no dialog comes up and the restore ends on the procedures page.
  waitWhileBusy();
  EXPECT_EQ(navigator().path(), QStringLiteral("/procedures"));
  EXPECT_FALSE(secretTool({QStringLiteral("lookup"), QStringLiteral("user"),
                           QStringLiteral("orvane.device_secret.second")})
                   .isEmpty());
  EXPECT_TRUE(secretTool({QStringLiteral("lookup"), QStringLiteral("user"),
                          QStringLiteral("orvane.device_secret.default")})
                  .isEmpty());

  // Now another vault's pairing text: the dialog, "Annuler", then "Remplacer".
  ASSERT_TRUE(security::testing::wait(vault()->resetDevice(kPin)));
  navigator().lock();
  ASSERT_TRUE(session()->refresh());
  // A second vault with a key of its own. The key in first now belongs to a different vault, which
  // is what brings up the replace dialog.
  createLocked();
  click("forgotPin");
  // A pairing text wraps the key in a link with further settings; the parser has to take the key
  // out of it.
  const QString pairing = QStringLiteral("tavrel://pair?code=") + first + QStringLiteral("&sync=1");
  typeText(pairing);
  click("continue");
  type(kPin);
  settle();
  type(kPin);
  waitWhileBusy();
  ASSERT_TRUE(showsText(QStringLiteral("Remplacer les données de cet appareil\u202F?")));
  click(text(QStringLiteral("Annuler")));
  // Cancelling keeps the vault and returns to the key step.
  EXPECT_EQ(flow()->step(), VaultStep::RestoreCode);
  // The field now holds the bare key and no longer the whole pairing text, because
  // submitRestoreCode() wrote the parsed key back.
  EXPECT_EQ(item("restoreField")->property("text").toString(), first);
  click("continue");
  // The way back led through the key step, so the PIN is chosen and confirmed again.
  type(kPin);
  settle();
  type(kPin);
  waitWhileBusy();
  ASSERT_TRUE(showsText(QStringLiteral("Remplacer les données de cet appareil\u202F?")));
  // The controller still holds the key and the PIN, so the replacement runs without another entry.
  click(text(QStringLiteral("Remplacer")));
  waitWhileBusy();
  EXPECT_EQ(navigator().path(), QStringLiteral("/procedures"));
}

// "Code PIN oublié ?" with the key written down before a renewal: the PIN
// is asked, then the restore step says the key was replaced, offers no
// replacement of this device's data and keeps the data; the latest key
// opens the journal. The refusal's frame is kept.
TEST_F(VaultGate, AKeyReplacedByARenewalIsRefusedAndOffersNoErase) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  start();
  const QString first = createLocked();
  unlockThroughTheGate();
  // From here on the key in first is out of date, though it belongs to the same vault.
  const auto renewed = security::testing::wait(vault()->renewRecoveryKey(kPin));
  ASSERT_TRUE(renewed);
  navigator().lock();
  ASSERT_TRUE(session()->refresh());
  ASSERT_TRUE(navigator().go(QStringLiteral("/vault")));
  settle();
  ASSERT_EQ(flow()->step(), VaultStep::Unlock);

  click("forgotPin");
  // The old key is still well formed, so it passes the parser and the PIN steps; the refusal comes
  // with the restore itself.
  typeText(first);
  click("continue");
  ASSERT_EQ(flow()->step(), VaultStep::RestoreChoosePin);
  type(kPin);
  settle();
  type(kPin);
  waitWhileBusy();
  const QString refused = QStringLiteral(
      "Cette clé de récupération a été remplacée. Utilisez la dernière clé de récupération de ce "
      "coffre.");
  EXPECT_TRUE(showsText(refused));
  EXPECT_FALSE(showsText(QStringLiteral("Remplacer les données de cet appareil\u202F?")));
  // text() gives null when no item shows the words, so this looks for the button apart from the
  // dialog's question.
  EXPECT_EQ(text(QStringLiteral("Remplacer")), nullptr) << "a replace button shows";
  EXPECT_EQ(flow()->step(), VaultStep::RestoreCode);
  keep("vault-gate-replaced-key.png");

  QQuickItem* field = item("restoreField");
  ASSERT_NE(field, nullptr);
  click(field);
  // The field still holds the refused key. Selecting it all makes the typed key replace it;
  // otherwise both would stand in the field together.
  QTest::keyClick(&view_, Qt::Key_A, Qt::ControlModifier);
  typeText(*renewed);
  click("continue");
  type(kPin);
  settle();
  type(kPin);
  waitWhileBusy();
  EXPECT_EQ(navigator().path(), QStringLiteral("/procedures"));
}

// Plays the automatic lock through four cases: idle in the foreground, away past the delay, a
// sleep the timer did not see, and never.
TEST_F(VaultGate, LocksAfterTheChosenDelayOnTheManualClock) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  start();
  createLocked();
  unlockThroughTheGate();
  lifecycle_.report(Qt::ApplicationActive);
  // Stores the choice and waits until it is accepted, so the clock moves only once the new delay
  // is in force. A failed assertion leaves the lambda, not the test.
  auto select = [this](bridge::AutoLockPreference choice) {
    ASSERT_NE(navigator().autoLock(), nullptr);
    auto chosen = navigator().autoLock()->select(choice);
    // Keeps the event loop running while it waits; asking for the result first would block this
    // thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chosen.isFinished(); }, 10000));
    ASSERT_TRUE(chosen.result());
  };
  select(bridge::AutoLockPreference::seconds30);

  // A hover every 4 s keeps it open; then 30 s without one locks it.
  for (int i = 0; i < 15; ++i) {
    // Fifteen steps of 4 s make 60 s, twice the delay, so the shell can still be open only if the
    // moves restart the countdown.
    clock_.advance(4s);
    // The pointer alternates between x = 300 and x = 320, so that every step is a real move.
    QTest::mouseMove(&view_, QPoint(300 + (i % 2) * 20, 300));
  }
  EXPECT_EQ(navigator().page(), QStringLiteral("shell"));
  // Exactly the chosen delay since the last move; reaching it is enough to lock.
  clock_.advance(30s);
  settle();
  EXPECT_EQ(navigator().path(), QStringLiteral("/vault"));
  EXPECT_EQ(session()->lastLockReason(), session::LockReason::idle);
  EXPECT_EQ(flow()->step(), VaultStep::Unlock);

  // The delay passing in the background: away.
  unlockThroughTheGate();
  lifecycle_.report(Qt::ApplicationInactive);
  clock_.advance(30s);
  settle();
  // The same 30 s give another reason when they pass in the background. The gate uses it: after
  // away it may ask for biometrics by itself.
  EXPECT_EQ(session()->lastLockReason(), session::LockReason::away);

  // Asleep for 10 minutes with 5 chosen: the timer never fired, the wall
  // clock moved; the return locks at once.
  lifecycle_.report(Qt::ApplicationActive);
  unlockThroughTheGate();
  select(bridge::AutoLockPreference::minutes5);
  lifecycle_.report(Qt::ApplicationInactive);
  // Less than the 5 minutes chosen, so the return finds the vault open and counts as activity.
  clock_.jump(2min);
  lifecycle_.report(Qt::ApplicationActive);
  EXPECT_EQ(navigator().page(), QStringLiteral("shell")) << "2 minutes restart the countdown";
  EXPECT_EQ(navigator().inactivityLock()->lastActivity(), clock_.now());
  lifecycle_.report(Qt::ApplicationInactive);
  // Twice the delay. No timer ran, so the lock has to come from comparing the times on return.
  clock_.jump(10min);
  lifecycle_.report(Qt::ApplicationActive);
  settle();
  EXPECT_EQ(navigator().path(), QStringLiteral("/vault"));
  EXPECT_EQ(session()->lastLockReason(), session::LockReason::away);

  unlockThroughTheGate();
  select(bridge::AutoLockPreference::never);
  // No countdown runs at all, which is more than one with a very long delay; the 24 h below
  // confirm it.
  EXPECT_FALSE(navigator().inactivityLock()->counting());
  clock_.advance(24h);
  EXPECT_EQ(navigator().page(), QStringLiteral("shell"));
}

TEST_F(VaultGate, TheLegalLinksOpenTheirPagesOrSayTheBrowserIsMissing) {
  start();
  // No handler is registered yet and opening the page fails, so the gate has to say so.
  click("legal-0");
  EXPECT_TRUE(showsText(QStringLiteral("Impossible d\u2019ouvrir le navigateur.")));
  Handler handler;
  // From now on https links go to the handler and no browser is started.
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &handler, "take");
  click("legal-0");
  click("legal-2");
  // The handler lives on this test's stack and Qt keeps a pointer to it, so it is taken out before
  // the test ends.
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  // Two entries in the order of the clicks; the first click, made before the handler was there,
  // left none.
  EXPECT_EQ(handler.opened,
            (QList<QUrl>{QUrl(QStringLiteral("https://tavrel.fr/cgu/")),
                         QUrl(QStringLiteral("https://tavrel.fr/confidentialite/"))}));
}

TEST_F(VaultGate, WithoutASecretServiceNothingIsCreatedAndTheGateSaysWhy) {
  // Points the session bus at a socket that does not exist, before start() so that nothing has
  // connected yet. It needs no skip: a running keyring is out of reach as well.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavrel-no-bus");
  start();
  click("createVault");
  type(kPin);
  settle();
  type(kPin);
  waitWhileBusy();
  // The failed creation goes back to choosing a PIN, with the error kept for the message below.
  EXPECT_EQ(flow()->step(), VaultStep::ChoosePin);
  EXPECT_EQ(flow()->recoveryCode(), QString());
  EXPECT_TRUE(showsText(QStringLiteral(
      "Le trousseau de clés de cet ordinateur ne répond pas\u202F: rien n\u2019a été créé ni "
      "remplacé. Ouvrez une session avec un trousseau (GNOME Keyring ou KWallet), puis "
      "réessayez.")));
  EXPECT_EQ(vault()->accessState()->status(), bridge::AccessStatus::uninitialized)
      << "a restart shows the welcome step again";
  // Only the store's probe was offered to it, and it landed in no file.
  ASSERT_EQ(store_.written.size(), 1);
  const QByteArray probe = store_.written.first().toLatin1();
  // A device secret has 32 bytes, so the probe cannot be taken for one.
  EXPECT_NE(QByteArray::fromBase64(probe).size(), 32);
  // Searches the home and data folders with hidden files and subfolders, where a fallback to a
  // plain file would leave its text.
  for (const QString& folder : {QDir::homePath(), data_.path()}) {
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      QFile file(files.next());
      if (!file.open(QIODevice::ReadOnly)) continue;
      EXPECT_FALSE(file.readAll().contains(probe)) << file.fileName().toStdString();
    }
  }
}

// A lock-out outlives the process: the next start shows the countdown at
// once, with the PIN pad closed. Each start is a process of its own (the core
// is initialised once per process and holds its data folder): this case runs
// the two halves below, one after the other, on one folder and one keyring.
TEST(VaultGateRestart, TheNextProcessShowsTheCountdownAtOnce) {
  // A plain TEST without the fixture, because this process must not start the core on the folder
  // its two children use.
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  // The order is fixed: the first half makes the lock-out the second one reads. The names have to
  // match the two tests below.
  const std::vector<std::pair<const char*, const char*>> phases = {
      {"lock-out", "VaultGate.RestartFirstLocksOut"},
      {"restart", "VaultGate.RestartThenCountsDownAtOnce"}};
  // Both halves finish before data goes out of scope and its folder is deleted.
  tavrel::testing::runRestartPhases(phases, data.path());
}

// Run on its own it skips, since the folder and the phase are set by the parent test.
TEST_F(VaultGate, RestartFirstLocksOut) {
  if (!tavrel::testing::inRestartPhase("lock-out")) {
    GTEST_SKIP() << "a half of TheNextProcessShowsTheCountdownAtOnce";
  }
  // Has to stand before start(), which opens the data folder.
  qputenv("OV_DATA_DIR", qgetenv("TAVREL_RESTART_DATA"));
  start();
  createLocked();
  for (int left : {4, 3, 2, 1}) {
    type(kWrongPin);
    waitWhileBusy();
    ASSERT_TRUE(showsText(wrongPinText(left))) << left;
  }
  type(kWrongPin);
  waitWhileBusy();
  EXPECT_TRUE(showsText(QStringLiteral("Trop de tentatives. Réessayez dans 30\u00A0s.")));
}

TEST_F(VaultGate, RestartThenCountsDownAtOnce) {
  if (!tavrel::testing::inRestartPhase("restart")) {
    GTEST_SKIP() << "a half of TheNextProcessShowsTheCountdownAtOnce";
  }
  // The same folder as in the first half, so the core finds the vault and the lock-out left there.
  qputenv("OV_DATA_DIR", qgetenv("TAVREL_RESTART_DATA"));
  start();
  ASSERT_EQ(navigator().page(), QStringLiteral("vault"));
  // The first frame of the gate already counts down, from what is left of
  // the 30 s the first process started.
  const int left = flow()->lockoutSeconds();
  // A range, because the time between the two processes is not known; more than 0 proves that the
  // lock-out survived, at most 30 that it did not grow.
  EXPECT_GT(left, 0);
  EXPECT_LE(left, 30);
  EXPECT_FALSE(flow()->pinEnabled());
  EXPECT_FALSE(item("pinEntry")->property("inputEnabled").toBool());
  // Built from the value read above, so the shown text and the controller have to agree.
  EXPECT_TRUE(showsText(QStringLiteral("Trop de tentatives. Réessayez dans %1\u00A0s.").arg(left)));
}

}  // namespace
}  // namespace tavrel::client::vault

// Written out instead of taken from GoogleTest, because the tests need a QGuiApplication and the
// QML types first.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no window system, so it returns before the application object is made.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication application(argc, argv);
  qml_register_types_OrvaneApp();
  return RUN_ALL_TESTS();
}

#include "vault_gate_test.moc"
