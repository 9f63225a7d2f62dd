/*
 * Turns a fixed table of sections into what the shell shows: the navigation of one edition, the
 * entry active for a path, a compact bar with its overflow sheet, and the caption of the sync
 * state. The route list and the compact bar are built from a section list passed in, and both put
 * the settings entry last. The bar finds its selected slot with the same longest-match rule that
 * other callers can use on plain routes. No state is kept between calls.
 */
#include "client/app/shell/shell_model.h"

#include <QDateTime>

#include "client/foundation/formatting/app_formats.h"
#include "client/l10n/app_localizations.h"

namespace tavrel::client::shell {
namespace {

// The slot that opens the sheet is one of the five, so an overflowing bar shows four destinations.
constexpr int kBarSlots = 5;

// Built anew on each call, so the labels are looked up each time. A destination without an edition
// belongs to all of them.
QList<ModuleEntry> allSections() {
  using bridge::AppEdition;
  const auto d = [](const char* route, const char* icon, QString label,
                    std::optional<AppEdition> edition = std::nullopt, bool badge = false) {
    return ModuleDestination{QString::fromLatin1(route), QString::fromLatin1(icon),
                             std::move(label), badge, edition};
  };
  return {
      {QStringLiteral("procedure_log"),
       l10n::sectionProcedureLog(),
       {d("/procedures", "journal", l10n::navJournal()),
        d("/procedures/todo", "todo", l10n::navTodo(), std::nullopt, true),
        d("/procedures/analytics", "analytics", l10n::navAnalytics(), AppEdition::desktop)}},
      {QStringLiteral("procedure_log_accounting"),
       l10n::sectionAccounting(),
       {d("/procedures/accounting", "accounting", l10n::navAccounting(), AppEdition::desktop),
        d("/procedures/collection", "collection", l10n::navCollection()),
        d("/procedures/compliance", "compliance", l10n::navCompliance())}},
      {QStringLiteral("procedure_log_reference"),
       l10n::sectionReference(),
       {d("/procedures/ccam", "ccam", l10n::navCcam()),
        d("/procedures/catalogs", "catalogs", l10n::navCatalogs()),
        d("/procedures/export", "export", l10n::navExport()),
        d("/procedures/computer", "computer", l10n::navComputer(), AppEdition::mobile)}},
  };
}

}  // namespace

QList<ModuleEntry> modulesFor(bridge::AppEdition edition) {
  QList<ModuleEntry> kept;
  // Each section is a copy, because its destinations are thinned out in place. A section left with
  // none is dropped, so no empty heading appears.
  for (ModuleEntry section : allSections()) {
    section.destinations.removeIf(
        [edition](const ModuleDestination& d) { return d.edition && *d.edition != edition; });
    if (!section.destinations.isEmpty()) kept.append(std::move(section));
  }
  return kept;
}

std::optional<QString> activeRoute(const QString& path, const QStringList& routes) {
  std::optional<QString> best;
  for (const QString& route : routes) {
    const bool under = path == route || path.startsWith(route + QLatin1Char('/'));
    if (under && (!best || route.size() > best->size())) best = route;
  }
  return best;
}

QStringList allRoutes(const QList<ModuleEntry>& sections) {
  QStringList routes;
  for (const ModuleEntry& section : sections) {
    for (const ModuleDestination& d : section.destinations) routes << d.route;
  }
  routes << QString::fromLatin1(kSettingsRoute);
  return routes;
}

CompactBar compactBar(const QList<ModuleEntry>& sections, const QString& path) {
  QList<ModuleDestination> all;
  for (const ModuleEntry& section : sections) all.append(section.destinations);
  all.append(ModuleDestination{QString::fromLatin1(kSettingsRoute), QStringLiteral("settings"),
                               l10n::navSettings(), false, std::nullopt});
  QStringList routes;
  for (const ModuleDestination& d : all) routes << d.route;
  const std::optional<QString> active = activeRoute(path, routes);

  CompactBar compact;
  // Five destinations fill the bar and need no sheet. The ten of the desktop edition, settings
  // included, split into four in the bar and six in the sheet.
  if (all.size() > kBarSlots) {
    compact.bar = all.mid(0, kBarSlots - 1);
    compact.sheet = all.mid(kBarSlots - 1);
  } else {
    compact.bar = all;
  }
  if (!active) return compact;
  for (const ModuleDestination& d : compact.sheet) {
    if (d.route == *active) {
      // One past the last destination in the bar, 4 when there is a sheet: the slot that opens it
      // is shown as selected.
      compact.selected = static_cast<int>(compact.bar.size());
      return compact;
    }
  }
  for (qsizetype i = 0; i < compact.bar.size(); ++i) {
    if (compact.bar[i].route == *active) compact.selected = static_cast<int>(i);
  }
  return compact;
}

// Sums the badges hidden in the sheet into one. Counts 2 in warning and 3 in danger give 5 in
// danger, since a single danger decides the tone. The result is empty only if no entry has a
// badge; a badge with count 0 still yields one.
std::optional<DestinationBadge> moreBadge(const QList<std::optional<DestinationBadge>>& sheet) {
  std::optional<DestinationBadge> sum;
  for (const std::optional<DestinationBadge>& badge : sheet) {
    if (!badge) continue;
    if (!sum) sum = DestinationBadge{0, BadgeTone::warning};
    sum->count += badge->count;
    if (badge->tone == BadgeTone::danger) sum->tone = BadgeTone::danger;
  }
  return sum;
}

SyncLabel syncLabel(const std::optional<bridge::SyncStatus>& status) {
  using bridge::SyncPhase;
  // Without a status the label reads as disabled, and the optional details below are left out.
  const SyncPhase phase = status ? status->phase() : SyncPhase::disabled;
  const bool syncing = status && status->syncing();
  SyncLabel label;
  switch (phase) {
    case SyncPhase::connected:
      label = syncing ? SyncLabel{QStringLiteral("primary"), l10n::syncConnectedSyncing(), {}}
                      : SyncLabel{QStringLiteral("success"), l10n::syncConnected(), {}};
      break;
    case SyncPhase::searching:
      label = syncing ? SyncLabel{QStringLiteral("warning"), l10n::syncSearchingSyncing(), {}}
                      : SyncLabel{QStringLiteral("textMuted"), l10n::syncSearching(), {}};
      break;
    case SyncPhase::incompatible:
      label = {QStringLiteral("danger"), l10n::syncIncompatible(), {}};
      break;
    case SyncPhase::removed:
      label = {QStringLiteral("warning"), l10n::syncRemoved(), {}};
      break;
    case SyncPhase::keyRenewed:
      label = {QStringLiteral("warning"), l10n::syncKeyRenewed(), {}};
      break;
    case SyncPhase::disabled:
      label = {QStringLiteral("textMuted"), l10n::syncDisabled(), {}};
      break;
  }
  if (status && status->unsavedChanges()) {
    // What the device received may be lost at its next start: this comes
    // before the phase.
    label = {QStringLiteral("danger"), l10n::syncUnsavedChanges(), {}};
    // The whole label was replaced, so the caption repeated here is the warning and the phase's
    // own text appears nowhere.
    label.details << label.caption << l10n::syncUnsavedChangesHint();
  } else {
    label.details << label.caption;
  }
  // Tests the phase, not the label, so the number of peers is still given under the
  // unsaved-changes warning.
  if (status && phase == SyncPhase::connected) {
    label.details << l10n::syncPeers(status->connectedPeers());
  }
  if (status && status->lastSyncedAt()) {
    // The stored time is in milliseconds since the Unix epoch, in UTC, and is shown in the
    // device's time zone.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(*status->lastSyncedAt()).toLocalTime();
    label.details << l10n::syncLastSynced(formatting::dateTime(local));
  }
  return label;
}

}  // namespace tavrel::client::shell
