/*
 * Gives one set of strings two ways in: free functions in the texts namespace for C++, and a QML
 * singleton whose properties read static members that forward to those functions. The wording
 * itself lives in the definitions, so the singleton holds no copy and no state of its own. A new
 * text that QML also needs takes four matching entries: a declaration, a definition, a property
 * and a forwarding member. The declarations and the forwarding members keep the same order, which
 * makes a gap easy to spot.
 */
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

// The settings page's fixed French texts, for its C++ and its QML: exact to
// the character (U+2019 as apostrophe, U+202F before "?", U+00A0 inside
// guillemets, U+2026 for the ellipsis).
//
// Thread rules: the functions on any thread; the QML singleton on the
// application's thread.
namespace tavrel::client::settings {

namespace texts {
// Returned by value, so the caller owns its QString and may change it without touching what the
// next caller gets.
QString pageTitle();
QString thisDevice();
QString deviceName();
// A button label, not an action: calling it stores nothing. The same goes for other names here
// that read like commands, such as sync, remove, close, renew and reset.
QString save();
// A message for after the fact, unlike save, which labels the button.
QString saved();
QString appearance();
QString theme();
QString themeLight();
QString themeDark();
// The third theme choice, beside the light and dark ones; its text names the system and says
// nothing of which look results.
QString themeSystem();
QString zoom();
QString sync();
QString syncDescription();
// The label beside the switch. SettingsSyncState::syncSwitch, of the same name, is the switch's
// bool value.
QString syncSwitch();
// The label of the command; SettingsSyncState::syncNow is the one that asks the controller to
// sync.
QString syncNow();
// SettingsSyncState has a bool of this name that tells whether the sync phase is keyRenewed; this
// function gives the sentence and knows nothing of the phase.
QString keyRenewedNotice();
QString enterNewKey();
// The wording for a device that has itself been removed. For the device that does the removing,
// removed and removedKeyNotRenewed report the result.
QString deviceRemovedNotice();
QString resetEllipsis();
// This and openOnOtherDevice are alternatives: SettingsSyncState::guidanceText picks at most one
// of them, and gives an empty string outside a search.
QString discoveryUnavailable();
QString openOnOtherDevice();
QString about();
QString version();
QString linkedDevices();
QString addDevice();
// Equal to thisDevice at present. Code that compares texts could not tell the two apart, so they
// are fit for display and not for use as identifiers.
QString thisDeviceBadge();
QString remove();
QString connected();
// Confirms a removal that went through; connected, just above, describes a device's state instead.
QString removed();
// For a removal whose key renewal did not happen. The device is gone from the list in that case,
// so the message must not suggest that the removal failed as well.
QString removedKeyNotRenewed();
QString removeTitle();
// Label of the option to renew the key along with a removal; renewTooHint explains when it is
// advised and what it costs.
QString renewToo();
QString renewTooHint();
QString cancel();
// Currently the same words as addDevice, once as the title of the dialog and once as the label
// that leads to it.
QString pairingTitle();
QString pairingBody();
// A warning about the pairing code, which carries the recovery key: the body text offers scanning
// the code and typing the key as equal ways in.
QString pairingWarning();
QString close();
// Title and body for entering a key that was renewed on another device. renewedTitle and
// renewedBody, despite the close names, present a key renewed on this one.
QString renewedKeyTitle();
QString renewedKeyBody();
// Names what to type in the key field; the longer explanation is in renewedKeyBody.
QString recoveryKeyHint();
QString continueLabel();
// Says that the key is not this vault's new key, so it suits that one refusal and would mislead
// for a failure of another kind, such as a lost connection.
QString notNewKey();
QString security();
// The row's title. SettingsSecurityState::autoLock, of the same name, returns the controller
// pointer instead.
QString autoLock();
QString autoLockNever();
QString autoLockNeverHint();
// One fixed sentence that names no delay, so it stays true for whichever delay is chosen. It does
// not hold for the never choice, which has autoLockNeverHint.
QString autoLockHint();
// Tells the user that biometrics do not replace the PIN for sensitive actions. A change to which
// flows ask for the PIN should be checked against this promise.
QString biometricHint();
QString showRecovery();
QString renewRecovery();
QString changePin();
QString lockNow();
// The general PIN prompt, made of pinTitle and pinBody. Reset and erasure have their own titles
// and bodies, which name what the PIN is about to allow.
QString pinTitle();
QString pinBody();
QString pinLabel();
// Describes removing one digit, the last, and not clearing the whole entry.
QString deleteDigit();
QString recoveryTitle();
QString recoveryBody();
// The question before a renewal, with renewBody for the consequences and renew for the button that
// goes ahead.
QString renewTitle();
QString renewBody();
QString renew();
QString renewedTitle();
QString renewedBody();
// First person, because the user makes the statement: it confirms that the new key has been
// written down before the app locks.
QString keyNoted();
// The PIN change has three titles, in the order of the steps: the current PIN, the new one, then
// the new one again.
QString currentPinTitle();
QString newPinTitle();
QString newPinBody();
QString confirmPinTitle();
// Concerns the new PIN and its repetition, not a wrong current PIN.
QString pinMismatch();
QString pinChanged();
// A noun that names the section, while resetEllipsis is the verb for the button.
QString reset();
QString resetTitle();
QString resetDescription();
// Reset and erasure come as parallel sets of texts: title, description, confirmation and PIN
// prompt. Reset covers this device alone; erasure covers the user's other devices too, so mixing
// the sets would misstate what is lost.
QString eraseTitle();
QString eraseDescription();
QString eraseButton();
QString resetConfirmTitle();
QString eraseConfirmTitle();
QString resetConfirmMessage();
QString eraseConfirmMessage();
// One of two warnings for a reset; the other, resetWarning, speaks of having no other device or
// backup.
QString resetWarningSyncing();
QString resetWarning();
// Points out that existing backups and exports are not touched by an erasure, which the other
// erase texts do not mention.
QString eraseWarning();
QString irreversible();
QString resetPinTitle();
QString erasePinTitle();
QString resetPinBody();
QString erasePinBody();
// Explains why an erasure cannot go ahead while a device is absent, so it answers a refusal and
// does not ask for a confirmation.
QString eraseNeedsAll();
}  // namespace texts

// Makes the texts readable from QML as properties of one shared object. The properties are
// CONSTANT, which tells the QML engine that the value does not change and that there is no signal
// to wait for; a text that varied at run time would leave bindings with the old value. The
// property names must match the static members named after READ, because moc generates calls to
// them.
class SettingsTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(QString pageTitle READ pageTitle CONSTANT FINAL)
  Q_PROPERTY(QString thisDevice READ thisDevice CONSTANT FINAL)
  Q_PROPERTY(QString deviceName READ deviceName CONSTANT FINAL)
  Q_PROPERTY(QString save READ save CONSTANT FINAL)
  Q_PROPERTY(QString saved READ saved CONSTANT FINAL)
  Q_PROPERTY(QString appearance READ appearance CONSTANT FINAL)
  Q_PROPERTY(QString theme READ theme CONSTANT FINAL)
  Q_PROPERTY(QString themeLight READ themeLight CONSTANT FINAL)
  Q_PROPERTY(QString themeDark READ themeDark CONSTANT FINAL)
  Q_PROPERTY(QString themeSystem READ themeSystem CONSTANT FINAL)
  Q_PROPERTY(QString zoom READ zoom CONSTANT FINAL)
  Q_PROPERTY(QString sync READ sync CONSTANT FINAL)
  Q_PROPERTY(QString syncDescription READ syncDescription CONSTANT FINAL)
  Q_PROPERTY(QString syncSwitch READ syncSwitch CONSTANT FINAL)
  Q_PROPERTY(QString syncNow READ syncNow CONSTANT FINAL)
  Q_PROPERTY(QString keyRenewedNotice READ keyRenewedNotice CONSTANT FINAL)
  Q_PROPERTY(QString enterNewKey READ enterNewKey CONSTANT FINAL)
  Q_PROPERTY(QString deviceRemovedNotice READ deviceRemovedNotice CONSTANT FINAL)
  Q_PROPERTY(QString resetEllipsis READ resetEllipsis CONSTANT FINAL)
  Q_PROPERTY(QString discoveryUnavailable READ discoveryUnavailable CONSTANT FINAL)
  Q_PROPERTY(QString openOnOtherDevice READ openOnOtherDevice CONSTANT FINAL)
  Q_PROPERTY(QString about READ about CONSTANT FINAL)
  Q_PROPERTY(QString version READ version CONSTANT FINAL)
  Q_PROPERTY(QString linkedDevices READ linkedDevices CONSTANT FINAL)
  Q_PROPERTY(QString addDevice READ addDevice CONSTANT FINAL)
  Q_PROPERTY(QString thisDeviceBadge READ thisDeviceBadge CONSTANT FINAL)
  Q_PROPERTY(QString remove READ remove CONSTANT FINAL)
  Q_PROPERTY(QString connected READ connected CONSTANT FINAL)
  Q_PROPERTY(QString removed READ removed CONSTANT FINAL)
  Q_PROPERTY(QString removedKeyNotRenewed READ removedKeyNotRenewed CONSTANT FINAL)
  Q_PROPERTY(QString removeTitle READ removeTitle CONSTANT FINAL)
  Q_PROPERTY(QString renewToo READ renewToo CONSTANT FINAL)
  Q_PROPERTY(QString renewTooHint READ renewTooHint CONSTANT FINAL)
  Q_PROPERTY(QString cancel READ cancel CONSTANT FINAL)
  Q_PROPERTY(QString pairingTitle READ pairingTitle CONSTANT FINAL)
  Q_PROPERTY(QString pairingBody READ pairingBody CONSTANT FINAL)
  Q_PROPERTY(QString pairingWarning READ pairingWarning CONSTANT FINAL)
  Q_PROPERTY(QString close READ close CONSTANT FINAL)
  Q_PROPERTY(QString renewedKeyTitle READ renewedKeyTitle CONSTANT FINAL)
  Q_PROPERTY(QString renewedKeyBody READ renewedKeyBody CONSTANT FINAL)
  Q_PROPERTY(QString recoveryKeyHint READ recoveryKeyHint CONSTANT FINAL)
  Q_PROPERTY(QString continueLabel READ continueLabel CONSTANT FINAL)
  Q_PROPERTY(QString notNewKey READ notNewKey CONSTANT FINAL)
  Q_PROPERTY(QString security READ security CONSTANT FINAL)
  Q_PROPERTY(QString autoLock READ autoLock CONSTANT FINAL)
  Q_PROPERTY(QString autoLockNever READ autoLockNever CONSTANT FINAL)
  Q_PROPERTY(QString autoLockNeverHint READ autoLockNeverHint CONSTANT FINAL)
  Q_PROPERTY(QString autoLockHint READ autoLockHint CONSTANT FINAL)
  Q_PROPERTY(QString biometricHint READ biometricHint CONSTANT FINAL)
  Q_PROPERTY(QString showRecovery READ showRecovery CONSTANT FINAL)
  Q_PROPERTY(QString renewRecovery READ renewRecovery CONSTANT FINAL)
  Q_PROPERTY(QString changePin READ changePin CONSTANT FINAL)
  Q_PROPERTY(QString lockNow READ lockNow CONSTANT FINAL)
  Q_PROPERTY(QString pinTitle READ pinTitle CONSTANT FINAL)
  Q_PROPERTY(QString pinBody READ pinBody CONSTANT FINAL)
  Q_PROPERTY(QString pinLabel READ pinLabel CONSTANT FINAL)
  Q_PROPERTY(QString deleteDigit READ deleteDigit CONSTANT FINAL)
  Q_PROPERTY(QString recoveryTitle READ recoveryTitle CONSTANT FINAL)
  Q_PROPERTY(QString recoveryBody READ recoveryBody CONSTANT FINAL)
  Q_PROPERTY(QString renewTitle READ renewTitle CONSTANT FINAL)
  Q_PROPERTY(QString renewBody READ renewBody CONSTANT FINAL)
  Q_PROPERTY(QString renew READ renew CONSTANT FINAL)
  Q_PROPERTY(QString renewedTitle READ renewedTitle CONSTANT FINAL)
  Q_PROPERTY(QString renewedBody READ renewedBody CONSTANT FINAL)
  Q_PROPERTY(QString keyNoted READ keyNoted CONSTANT FINAL)
  Q_PROPERTY(QString currentPinTitle READ currentPinTitle CONSTANT FINAL)
  Q_PROPERTY(QString newPinTitle READ newPinTitle CONSTANT FINAL)
  Q_PROPERTY(QString newPinBody READ newPinBody CONSTANT FINAL)
  Q_PROPERTY(QString confirmPinTitle READ confirmPinTitle CONSTANT FINAL)
  Q_PROPERTY(QString pinMismatch READ pinMismatch CONSTANT FINAL)
  Q_PROPERTY(QString pinChanged READ pinChanged CONSTANT FINAL)
  Q_PROPERTY(QString reset READ reset CONSTANT FINAL)
  Q_PROPERTY(QString resetTitle READ resetTitle CONSTANT FINAL)
  Q_PROPERTY(QString resetDescription READ resetDescription CONSTANT FINAL)
  Q_PROPERTY(QString eraseTitle READ eraseTitle CONSTANT FINAL)
  Q_PROPERTY(QString eraseDescription READ eraseDescription CONSTANT FINAL)
  Q_PROPERTY(QString eraseButton READ eraseButton CONSTANT FINAL)
  Q_PROPERTY(QString resetConfirmTitle READ resetConfirmTitle CONSTANT FINAL)
  Q_PROPERTY(QString eraseConfirmTitle READ eraseConfirmTitle CONSTANT FINAL)
  Q_PROPERTY(QString resetConfirmMessage READ resetConfirmMessage CONSTANT FINAL)
  Q_PROPERTY(QString eraseConfirmMessage READ eraseConfirmMessage CONSTANT FINAL)
  Q_PROPERTY(QString resetWarningSyncing READ resetWarningSyncing CONSTANT FINAL)
  Q_PROPERTY(QString resetWarning READ resetWarning CONSTANT FINAL)
  Q_PROPERTY(QString eraseWarning READ eraseWarning CONSTANT FINAL)
  Q_PROPERTY(QString irreversible READ irreversible CONSTANT FINAL)
  Q_PROPERTY(QString resetPinTitle READ resetPinTitle CONSTANT FINAL)
  Q_PROPERTY(QString erasePinTitle READ erasePinTitle CONSTANT FINAL)
  Q_PROPERTY(QString resetPinBody READ resetPinBody CONSTANT FINAL)
  Q_PROPERTY(QString erasePinBody READ erasePinBody CONSTANT FINAL)
  Q_PROPERTY(QString eraseNeedsAll READ eraseNeedsAll CONSTANT FINAL)

 public:
  using QObject::QObject;

  // The texts:: qualifier is needed: inside the class an unqualified pageTitle() would find this
  // member and call itself without end. Being static, the members can also be called from C++
  // without an object.
  static QString pageTitle() { return texts::pageTitle(); }
  static QString thisDevice() { return texts::thisDevice(); }
  static QString deviceName() { return texts::deviceName(); }
  static QString save() { return texts::save(); }
  // The same function that SettingsSyncState calls for its message, so QML and C++ cannot drift
  // apart in wording.
  static QString saved() { return texts::saved(); }
  static QString appearance() { return texts::appearance(); }
  static QString theme() { return texts::theme(); }
  static QString themeLight() { return texts::themeLight(); }
  static QString themeDark() { return texts::themeDark(); }
  static QString themeSystem() { return texts::themeSystem(); }
  static QString zoom() { return texts::zoom(); }
  static QString sync() { return texts::sync(); }
  static QString syncDescription() { return texts::syncDescription(); }
  static QString syncSwitch() { return texts::syncSwitch(); }
  static QString syncNow() { return texts::syncNow(); }
  static QString keyRenewedNotice() { return texts::keyRenewedNotice(); }
  static QString enterNewKey() { return texts::enterNewKey(); }
  static QString deviceRemovedNotice() { return texts::deviceRemovedNotice(); }
  static QString resetEllipsis() { return texts::resetEllipsis(); }
  // Gives the text whatever the sync phase. QML that wants it to follow the phase reads
  // SettingsSyncState::guidanceText instead.
  static QString discoveryUnavailable() { return texts::discoveryUnavailable(); }
  static QString openOnOtherDevice() { return texts::openOnOtherDevice(); }
  static QString about() { return texts::about(); }
  static QString version() { return texts::version(); }
  static QString linkedDevices() { return texts::linkedDevices(); }
  static QString addDevice() { return texts::addDevice(); }
  static QString thisDeviceBadge() { return texts::thisDeviceBadge(); }
  static QString remove() { return texts::remove(); }
  static QString connected() { return texts::connected(); }
  static QString removed() { return texts::removed(); }
  static QString removedKeyNotRenewed() { return texts::removedKeyNotRenewed(); }
  static QString removeTitle() { return texts::removeTitle(); }
  static QString renewToo() { return texts::renewToo(); }
  static QString renewTooHint() { return texts::renewTooHint(); }
  static QString cancel() { return texts::cancel(); }
  static QString pairingTitle() { return texts::pairingTitle(); }
  static QString pairingBody() { return texts::pairingBody(); }
  static QString pairingWarning() { return texts::pairingWarning(); }
  static QString close() { return texts::close(); }
  static QString renewedKeyTitle() { return texts::renewedKeyTitle(); }
  static QString renewedKeyBody() { return texts::renewedKeyBody(); }
  static QString recoveryKeyHint() { return texts::recoveryKeyHint(); }
  static QString continueLabel() { return texts::continueLabel(); }
  static QString notNewKey() { return texts::notNewKey(); }
  static QString security() { return texts::security(); }
  static QString autoLock() { return texts::autoLock(); }
  static QString autoLockNever() { return texts::autoLockNever(); }
  static QString autoLockNeverHint() { return texts::autoLockNeverHint(); }
  static QString autoLockHint() { return texts::autoLockHint(); }
  static QString biometricHint() { return texts::biometricHint(); }
  // Returns the button's label; the flow that shows the key is
  // SettingsSecurityState::showRecovery. changePin and lockNow below are labels in the same way.
  static QString showRecovery() { return texts::showRecovery(); }
  static QString renewRecovery() { return texts::renewRecovery(); }
  static QString changePin() { return texts::changePin(); }
  static QString lockNow() { return texts::lockNow(); }
  static QString pinTitle() { return texts::pinTitle(); }
  static QString pinBody() { return texts::pinBody(); }
  static QString pinLabel() { return texts::pinLabel(); }
  static QString deleteDigit() { return texts::deleteDigit(); }
  static QString recoveryTitle() { return texts::recoveryTitle(); }
  static QString recoveryBody() { return texts::recoveryBody(); }
  static QString renewTitle() { return texts::renewTitle(); }
  static QString renewBody() { return texts::renewBody(); }
  static QString renew() { return texts::renew(); }
  static QString renewedTitle() { return texts::renewedTitle(); }
  static QString renewedBody() { return texts::renewedBody(); }
  static QString keyNoted() { return texts::keyNoted(); }
  static QString currentPinTitle() { return texts::currentPinTitle(); }
  static QString newPinTitle() { return texts::newPinTitle(); }
  static QString newPinBody() { return texts::newPinBody(); }
  static QString confirmPinTitle() { return texts::confirmPinTitle(); }
  static QString pinMismatch() { return texts::pinMismatch(); }
  static QString pinChanged() { return texts::pinChanged(); }
  // Returns the section's name and resets nothing.
  static QString reset() { return texts::reset(); }
  static QString resetTitle() { return texts::resetTitle(); }
  static QString resetDescription() { return texts::resetDescription(); }
  static QString eraseTitle() { return texts::eraseTitle(); }
  static QString eraseDescription() { return texts::eraseDescription(); }
  static QString eraseButton() { return texts::eraseButton(); }
  static QString resetConfirmTitle() { return texts::resetConfirmTitle(); }
  static QString eraseConfirmTitle() { return texts::eraseConfirmTitle(); }
  static QString resetConfirmMessage() { return texts::resetConfirmMessage(); }
  static QString eraseConfirmMessage() { return texts::eraseConfirmMessage(); }
  static QString resetWarningSyncing() { return texts::resetWarningSyncing(); }
  static QString resetWarning() { return texts::resetWarning(); }
  static QString eraseWarning() { return texts::eraseWarning(); }
  static QString irreversible() { return texts::irreversible(); }
  static QString resetPinTitle() { return texts::resetPinTitle(); }
  static QString erasePinTitle() { return texts::erasePinTitle(); }
  static QString resetPinBody() { return texts::resetPinBody(); }
  static QString erasePinBody() { return texts::erasePinBody(); }
  // Like the members above, it builds its string on each call and caches nothing, so the order in
  // which QML reads the properties has no effect.
  static QString eraseNeedsAll() { return texts::eraseNeedsAll(); }
};

}  // namespace tavrel::client::settings
