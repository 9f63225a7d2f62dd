#pragma once

#include <QString>
#include <QVariantMap>

#include "client/foundation/bridge/client_records.h"

// How one linked device reads in the devices card: its platform's label
// and icon, the subtitle joined by " · ", and the remove button's tooltip.
// Times are shown as the local calendar date ("5 janv. 2024").
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::settings {

// "ios" and "android" get the mobile icon.
bool isMobilePlatform(const QString& platform);

// The platform's label; then "Connecté" when connected; else, for this
// device or one never synced, its last activity (nothing without a time);
// else its last synchronisation.
QString deviceSubtitle(const bridge::LinkedDevice& device);

// "Retirer « name »".
QString removeTooltip(const QString& name);

// The row as the card's QML reads it: id, name, subtitle, mobile,
// isCurrent, tooltip.
QVariantMap deviceRow(const bridge::LinkedDevice& device);

}  // namespace tavrel::client::settings
