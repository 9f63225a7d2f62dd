/*
 * Reads the desktop portal's colour preference over the session bus and follows its changes.
 * start() subscribes and then asks for the current value without blocking; the answer and the
 * later signals both end in take(), which stores the scheme and emits changed().
 */
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include "runner/platform/colour_scheme.h"

namespace tavrel::runner::platform {
namespace {

constexpr auto kPortalService = "org.freedesktop.portal.Desktop";
constexpr auto kPortalPath = "/org/freedesktop/portal/desktop";
constexpr auto kSettingsInterface = "org.freedesktop.portal.Settings";
constexpr auto kAppearanceGroup = "org.freedesktop.appearance";
constexpr auto kColourSchemeKey = "color-scheme";
// The portal's value for "prefers dark"; 0 (no preference) and 2 are light.
constexpr uint kPrefersDark = 1;

// Older portals wrap the value of Read in a second variant.
QVariant unwrap(QVariant value) {
  // Unwraps to any depth: a variant holding a variant holding 1 becomes plain 1, and a value that
  // is not wrapped passes through.
  while (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
    value = value.value<QDBusVariant>().variant();
  }
  return value;
}

}  // namespace

DesktopColourScheme::DesktopColourScheme(QObject* parent) : QObject(parent) {}
DesktopColourScheme::~DesktopColourScheme() = default;

void DesktopColourScheme::start() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  // Subscribes before reading, so that a change made while the answer is on its way is not missed.
  bus.connect(kPortalService, kPortalPath, kSettingsInterface, "SettingChanged", this,
              SLOT(onSettingChanged(QDBusMessage)));
  QDBusMessage read =
      QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface, "Read");
  read << QString::fromLatin1(kAppearanceGroup) << QString::fromLatin1(kColourSchemeKey);
  // A child of this object, so a call still pending goes away with it.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    // The watcher is emitting its signal here, so its deletion waits for the event loop.
    call->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *call;
    // No portal, or a portal without the setting: the preference stays unknown.
    if (reply.isError()) return;
    take(reply.value().variant());
  });
}

void DesktopColourScheme::onSettingChanged(const QDBusMessage& message) {
  const QList<QVariant> arguments = message.arguments();
  // The signal is sent for other settings too; its arguments are the group, the key and the new
  // value.
  if (arguments.size() != 3 || arguments[0].toString() != QLatin1String(kAppearanceGroup) ||
      arguments[1].toString() != QLatin1String(kColourSchemeKey)) {
    return;
  }
  take(arguments[2]);
}

void DesktopColourScheme::take(const QVariant& value) {
  const QVariant plain = unwrap(value);
  bool ok = false;
  const uint number = plain.toUInt(&ok);
  // A value that is not a number keeps the last known scheme and emits nothing.
  if (!ok) return;
  // changed() follows even when the scheme is the same: going from 0 to 2 emits it with light both
  // times.
  scheme_ = number == kPrefersDark ? ColourScheme::dark : ColourScheme::light;
  Q_EMIT changed();
}

}  // namespace tavrel::runner::platform
