/*
 * Passes one controller and one auto-lock on to the parts behind the cards, and keeps the
 * page-wide values in step with them. Both setters ignore an unchanged object, update the parts
 * first and only then signal the change.
 */
#include "client/modules/settings/settings_page_state.h"

#include "client/foundation/links/legal_document.h"
#include "client/foundation/preferences/auto_lock_controller.h"

namespace tavrel::client::settings {

// The parts hold references to each other, so the declaration order in the class matters: dialogs
// first, security before devices, appearance and security before reset. The lambda reads the PIN
// length when a dialog opens, so it follows the current controller, or gives 6 without one.
SettingsPageState::SettingsPageState(QObject* parent)
    : QObject(parent),
      dialogs_([this] { return pinLength(); }, this),
      sync_(dialogs_, this),
      appearance_(dialogs_, this),
      security_(dialogs_, this),
      devices_(dialogs_, security_, this),
      reset_(dialogs_, appearance_, security_, this) {}

SettingsPageState::~SettingsPageState() = default;

void SettingsPageState::setController(SettingsController* controller) {
  if (controller == controller_) return;
  QObject::disconnect(following_);
  controller_ = controller;
  if (controller_) {
    following_ = connect(controller_, &SettingsController::changed, this,
                         &SettingsPageState::refreshLoading);
  }
  // The parts follow before `controllerChanged` goes out, so a binding woken by it does not read a
  // part still on the old controller. A null controller is passed on too and detaches them.
  sync_.follow(controller_);
  appearance_.follow(controller_ ? controller_->appearance() : nullptr);
  security_.follow(controller_);
  devices_.follow(controller_);
  reset_.follow(controller_);
  emit controllerChanged();
  refreshLoading();
}

QObject* SettingsPageState::autoLockObject() const { return autoLock_; }

void SettingsPageState::setAutoLock(QObject* autoLock) {
  // An object of another type casts to null and is treated as no auto-lock.
  auto* typed = qobject_cast<session::AutoLockController*>(autoLock);
  if (typed == autoLock_) return;
  autoLock_ = typed;
  security_.followAutoLock(typed);
  emit autoLockChanged();
}

void SettingsPageState::refreshLoading() {
  // The controller's `changed` covers more than loading, so the last value is compared to signal
  // real changes only.
  if (loading() == loading_) return;
  loading_ = loading();
  emit loadingChanged();
}

QVariantMap SettingsPageState::icons() {
  // Code points of the Material Symbols font.
  const auto glyph = [](char32_t point) { return QString::fromUcs4(&point, 1); };
  return {{QStringLiteral("sync"), glyph(0xe627)},     {QStringLiteral("mobile"), glyph(0xe32c)},
          {QStringLiteral("computer"), glyph(0xe30a)}, {QStringLiteral("add"), glyph(0xe145)},
          {QStringLiteral("key"), glyph(0xe73c)},      {QStringLiteral("renew"), glyph(0xe863)},
          {QStringLiteral("pin"), glyph(0xf042)},      {QStringLiteral("lock"), glyph(0xe897)},
          {QStringLiteral("reset"), glyph(0xf053)},    {QStringLiteral("erase"), glyph(0xe92b)},
          {QStringLiteral("show"), glyph(0xe8f4)}};
}

QVariantList SettingsPageState::legalDocuments() const {
  QVariantList documents;
  const bridge::AppEdition edition =
      controller_ ? controller_->edition() : bridge::AppEdition::desktop;
  for (links::LegalDocument document : links::legalDocumentsOf(edition))
    documents << static_cast<int>(document);
  return documents;
}

}  // namespace tavrel::client::settings
