// The shell's navigation per edition, which destination a path selects, the
// compact bar, and the sync status label.
#include "client/app/shell/shell_model.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace tavrel::client::shell {
namespace {

using bridge::AppEdition;
using bridge::SyncPhase;
using bridge::SyncStatus;

// Keeps the list's order, so the comparisons below check the order of the destinations as well as
// which ones are present.
QStringList labelsOf(const QList<ModuleDestination>& destinations) {
  QStringList labels;
  for (const ModuleDestination& d : destinations) labels << d.label;
  return labels;
}

// Both editions keep three sections and differ inside them: "Analyses" and "Comptabilité" appear
// on the desktop alone, "Sur ordinateur" on mobile alone, and the second section is checked under
// its mobile title.
TEST(ShellModelTest, EachEditionKeepsItsDestinations) {
  const QList<ModuleEntry> desktop = modulesFor(AppEdition::desktop);
  // An ASSERT, because the indexing below would run past the end of a shorter list.
  ASSERT_EQ(desktop.size(), 3);
  EXPECT_EQ(desktop[0].title, QStringLiteral("Journal des interventions"));
  EXPECT_EQ(labelsOf(desktop[0].destinations), (QStringList{"Journal", "À traiter", "Analyses"}));
  EXPECT_EQ(labelsOf(desktop[1].destinations),
            (QStringList{"Comptabilité", "Encaissements", "Suivi tarifaire"}));
  EXPECT_EQ(labelsOf(desktop[2].destinations),
            (QStringList{"CCAM", "Référentiels", "Mes données"}));

  const QList<ModuleEntry> mobile = modulesFor(AppEdition::mobile);
  ASSERT_EQ(mobile.size(), 3);
  EXPECT_EQ(mobile[1].title, QStringLiteral("Suivi comptable"));
  EXPECT_EQ(labelsOf(mobile[0].destinations), (QStringList{"Journal", "À traiter"}));
  EXPECT_EQ(labelsOf(mobile[1].destinations), (QStringList{"Encaissements", "Suivi tarifaire"}));
  EXPECT_EQ(labelsOf(mobile[2].destinations),
            (QStringList{"CCAM", "Référentiels", "Mes données", "Sur ordinateur"}));
  // No section lists the settings; allRoutes() appends their route, so it comes last whatever the
  // edition.
  EXPECT_EQ(allRoutes(mobile).last(), QStringLiteral("/settings"));
}

// "/procedures/catalogs/acts" lies under both "/procedures" and "/procedures/catalogs", and the
// longer one wins. "/proceduresx" starts with the same characters but lies under nothing, since a
// match has to end at a whole path segment.
TEST(ShellModelTest, APathSelectsTheLongestRouteItLiesUnder) {
  const QStringList routes = allRoutes(modulesFor(AppEdition::desktop));
  const struct {
    const char* path;
    const char* active;  // null: none
  } cases[] = {
      {"/procedures", "/procedures"},
      {"/procedures/todo", "/procedures/todo"},
      {"/procedures/catalogs/acts", "/procedures/catalogs"},
      {"/proceduresx", nullptr},
      {"/procedures/computer", "/procedures"},  // not listed in this edition
      {"/settings", "/settings"},
      {"/vault", nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<QString> active = activeRoute(QString::fromLatin1(c.path), routes);
    // A null `active` has to be handled apart: it stands for no selection, not for an empty route.
    if (c.active == nullptr) {
      EXPECT_FALSE(active) << c.path;
    } else {
      EXPECT_EQ(active.value_or(QStringLiteral("<none>")), QString::fromLatin1(c.active)) << c.path;
    }
  }
}

// The desktop has 3 + 3 + 3 destinations, ten with the settings, so four stay on the bar and six
// go to the sheet. Mobile has 2 + 2 + 4, nine with the settings, so its sheet holds five. The bar
// fills in section order, which is why the fourth item differs between the editions.
TEST(ShellModelTest, TheCompactBarShowsFourAndPlus) {
  const CompactBar desktop =
      compactBar(modulesFor(AppEdition::desktop), QStringLiteral("/procedures/export"));
  EXPECT_EQ(labelsOf(desktop.bar),
            (QStringList{"Journal", "À traiter", "Analyses", "Comptabilité"}));
  EXPECT_EQ(labelsOf(desktop.sheet), (QStringList{"Encaissements", "Suivi tarifaire", "CCAM",
                                                  "Référentiels", "Mes données", "Réglages"}));
  // The path belongs to a destination in the sheet, so the index is `bar.size()`, one past the
  // last real item; code that indexes `bar` with `selected` must handle that value first.
  EXPECT_EQ(desktop.selected, 4);  // "Plus"

  const CompactBar mobile =
      compactBar(modulesFor(AppEdition::mobile), QStringLiteral("/procedures/todo"));
  EXPECT_EQ(labelsOf(mobile.bar),
            (QStringList{"Journal", "À traiter", "Encaissements", "Suivi tarifaire"}));
  EXPECT_EQ(labelsOf(mobile.sheet),
            (QStringList{"CCAM", "Référentiels", "Mes données", "Sur ordinateur", "Réglages"}));
  EXPECT_EQ(mobile.selected, 1);
  // A path under no route selects nothing, not even "Plus".
  EXPECT_FALSE(compactBar(modulesFor(AppEdition::mobile), QStringLiteral("/vault")).selected);
}

TEST(ShellModelTest, PlusSumsThePresentBadgesOfItsSheet) {
  // Two absent badges give no badge at all, rather than one with a count of zero.
  EXPECT_FALSE(moreBadge({std::nullopt, std::nullopt}));
  EXPECT_EQ(moreBadge({DestinationBadge{3, BadgeTone::warning}, std::nullopt}),
            (DestinationBadge{3, BadgeTone::warning}));
  // A present badge with a count of zero still counts for the tone: the sum stays 3 + 0 = 3, while
  // its danger replaces the warning.
  EXPECT_EQ(
      moreBadge({DestinationBadge{3, BadgeTone::warning}, DestinationBadge{0, BadgeTone::danger}}),
      (DestinationBadge{3, BadgeTone::danger}));
}

// The same phase can give different labels: the third argument separates "Synchronisation…" from
// "Synchronisé" when connected, and the waiting caption from the searching one. The last argument,
// when true, overrides the phase, as its two cases show for connected and searching.
TEST(ShellModelTest, TheSyncLabelReadsThePhase) {
  const struct {
    std::optional<SyncStatus> status;
    const char* colour;
    const char* caption;
  } cases[] = {
      {SyncStatus(SyncPhase::connected, 1, true, std::nullopt, false), "primary",
       "Synchronisation\u2026"},
      {SyncStatus(SyncPhase::connected, 2, false, std::nullopt, false), "success", "Synchronisé"},
      {SyncStatus(SyncPhase::searching, 0, true, std::nullopt, false), "warning",
       "En attente d\u2019un autre appareil"},
      {SyncStatus(SyncPhase::searching, 0, false, std::nullopt, false), "textMuted",
       "Recherche de vos appareils\u2026"},
      {SyncStatus(SyncPhase::incompatible, 0, true, std::nullopt, false), "danger",
       "Mise à jour requise"},
      {SyncStatus(SyncPhase::removed, 0, false, std::nullopt, false), "warning", "Appareil retiré"},
      {SyncStatus(SyncPhase::keyRenewed, 0, false, std::nullopt, false), "warning",
       "Clé renouvelée sur un autre appareil"},
      {std::nullopt, "textMuted", "Synchronisation désactivée"},
      {SyncStatus(SyncPhase::connected, 1, true, std::nullopt, true), "danger",
       "Modifications non enregistrées"},
      {SyncStatus(SyncPhase::searching, 0, true, std::nullopt, true), "danger",
       "Modifications non enregistrées"},
  };
  for (const auto& c : cases) {
    const SyncLabel label = syncLabel(c.status);
    EXPECT_EQ(label.colour, QString::fromLatin1(c.colour)) << c.caption;
    EXPECT_EQ(label.caption, QString::fromUtf8(c.caption));
    // The tooltip opens with the caption, so `details` has at least one line even when sync is
    // off.
    EXPECT_EQ(label.details.first(), label.caption);
  }
}

// The time is built as local time and converted to milliseconds, so the expected "14:05" holds in
// whatever time zone the test runs.
TEST(ShellModelTest, TheSyncDetailsCountPeersAndGiveTheLastSync) {
  const QDateTime at(QDate(2024, 1, 5), QTime(14, 5));
  const SyncLabel two =
      syncLabel(SyncStatus(SyncPhase::connected, 2, false, at.toMSecsSinceEpoch(), false));
  EXPECT_EQ(two.details, (QStringList{"Synchronisé", "2 appareils connectés",
                                      "Dernière synchronisation\u202F: 5 janv. 2024 14:05"}));
  const struct {
    quint32 peers;
    const char* line;
  } peers[] = {{0, "Aucun autre appareil connecté"},
               {1, "1 appareil connecté"},
               {12, "12 appareils connectés"}};
  // Zero, one and several peers each have their own wording; 12 covers a count of two digits. With
  // no last-sync time, the details end at the peer line.
  for (const auto& p : peers) {
    EXPECT_EQ(
        syncLabel(SyncStatus(SyncPhase::connected, p.peers, true, std::nullopt, false)).details,
        (QStringList{"Synchronisation\u2026", QString::fromUtf8(p.line)}));
  }
  // The advice about disk space goes between the caption and the peer line, which is still shown.
  EXPECT_EQ(
      syncLabel(SyncStatus(SyncPhase::connected, 1, true, std::nullopt, true)).details,
      (QStringList{"Modifications non enregistrées",
                   "Libérez de l\u2019espace disque sur cet appareil", "1 appareil connecté"}));
  // Searching: no peer line.
  EXPECT_EQ(
      syncLabel(SyncStatus(SyncPhase::searching, 3, false, std::nullopt, false)).details.size(), 1);
}

}  // namespace
}  // namespace tavrel::client::shell
