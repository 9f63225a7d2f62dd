#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "client/foundation/bridge/client_records.h"
#include "client/foundation/routing/destination_badge.h"

// What the shell shows around the unlocked pages: the navigation sections
// of an edition, which destination a path selects, the compact bar with
// its "Plus" sheet, and the sync status label. Pure functions over values.
//
// Thread rules: plain values; any thread.
namespace tavrel::client::shell {

struct ModuleDestination {
  QString route;
  QString icon;  // a design-system icon name
  QString label;
  bool hasBadge = false;  // the to-do badge
  std::optional<bridge::AppEdition> edition;
};

struct ModuleEntry {
  QString id;
  QString title;
  QList<ModuleDestination> destinations;
};

inline constexpr auto kSettingsRoute = "/settings";
// The widest layout starts at this width, measured inside the display zoom.
inline constexpr double kWideLayoutWidth = 900;

// The three sections, keeping the destinations of `edition`; a section left
// without destinations is dropped.
QList<ModuleEntry> modulesFor(bridge::AppEdition edition);

// The route among `routes` that `path` lies under, the longest one; none
// when the path lies under none.
std::optional<QString> activeRoute(const QString& path, const QStringList& routes);

// Every destination's route, in order, then "/settings".
QStringList allRoutes(const QList<ModuleEntry>& sections);

// The compact layout's bottom bar: with more than five destinations (the
// settings included), the first four and "Plus", the rest in its sheet.
struct CompactBar {
  QList<ModuleDestination> bar;
  QList<ModuleDestination> sheet;  // empty without "Plus"
  // The selected bar item: an index into `bar`, `bar.size()` for "Plus",
  // or none.
  std::optional<int> selected;
};
CompactBar compactBar(const QList<ModuleEntry>& sections, const QString& path);

// The "Plus" item's badge from the sheet destinations' present badges:
// their counts summed, danger when any is danger; none when none is present.
std::optional<DestinationBadge> moreBadge(const QList<std::optional<DestinationBadge>>& sheet);

// The sync status label: the dot's palette colour, the caption, and the
// detail lines of its tooltip.
struct SyncLabel {
  QString colour;  // a palette field name
  QString caption;
  QStringList details;
};
// `status` absent: sync is off. `lastSyncedLocal` formats a last-sync time
// in milliseconds since the epoch.
SyncLabel syncLabel(const std::optional<bridge::SyncStatus>& status);

}  // namespace tavrel::client::shell
