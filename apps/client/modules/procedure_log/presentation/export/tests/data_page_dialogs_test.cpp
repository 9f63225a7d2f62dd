// The lines of the backup and erase dialogs and the new password's rules.
#include <gtest/gtest.h>

#include "client/modules/procedure_log/presentation/export/backup_dialogs.h"
#include "client/modules/procedure_log/presentation/export/erase_dialogs.h"

namespace tavrel::client::data_page {
namespace {

using namespace bridge;

// Compares the French lines and the password flags with literal expected values, on reports built
// by hand, so no core, vault or window is needed. The helper below turns a plain vector of catalog
// counts into the bridge's list, which lets a case write its catalogs in braces. Larger sets of
// cases sit in tables whose row name is printed on failure, and the expectations don't stop the
// loop, so one run shows every failing row.
EraseReport eraseReport(quint32 procedures, quint32 deleted, quint32 templates,
                        std::vector<CatalogErasure> catalogs, quint32 unlinked, bool profile) {
  return EraseReport(procedures, deleted, templates, makeList(std::move(catalogs)), unlinked,
                     profile);
}

TEST(EraseDialogs, ProceduresHintCountsTheDeletedOnes) {
  // The deleted ones are part of the total, not added to it: 120 with 3 deleted still reads 120.
  // Each number sets its own agreement, as the next case shows with two singulars.
  EXPECT_EQ(proceduresToErase(120, 3), QStringLiteral("120 interventions, dont 3 déjà supprimées"));
  EXPECT_EQ(proceduresToErase(1, 1), QStringLiteral("1 intervention, dont 1 déjà supprimée"));
  // Thousands are grouped with U+202F, the narrow no-break space, so an ordinary space would fail
  // the comparison. With no deleted procedure the "dont" clause goes away.
  EXPECT_EQ(proceduresToErase(1500, 0), QStringLiteral("1\u202F500 interventions"));
  EXPECT_EQ(proceduresToErase(0, 0), QStringLiteral("Aucune intervention"));
}

TEST(EraseDialogs, ConfirmationAndReportLinesInTheirOrder) {
  // A catalog's two numbers are the values removed, then those kept. Pathology at 0 and 0 yields
  // no line, while codification at 0 and 1 keeps its line because the kept value has to be told.
  const EraseReport report = eraseReport(
      12, 2, 1,
      {CatalogErasure(CatalogKind::pathology, 0, 0), CatalogErasure(CatalogKind::tag, 3, 2),
       CatalogErasure(CatalogKind::codification, 0, 1)},
      2, true);
  const SummaryLines confirm{
      {QStringLiteral("12 interventions, dont 2 déjà supprimées"), {}},
      {QStringLiteral("1 modèle"), {}},
      {QStringLiteral("Tags\u202F: 3 valeurs"),
       QStringLiteral("2 valeurs conservées car encore utilisées")},
      {QStringLiteral("Actes CCAM\u202F: aucune valeur"),
       QStringLiteral("1 valeur conservée car encore utilisée")},
      {QStringLiteral("Profil de facturation"), {}},
      {QStringLiteral("Les actes effacés seront retirés de 2 types d’intervention."), {}},
  };
  EXPECT_EQ(eraseSummary(report), confirm);
  // The same report in the past tense: the order and the details match the confirmation, only the
  // main texts change.
  const SummaryLines erased{
      {QStringLiteral("12 interventions effacées"), {}},
      {QStringLiteral("1 modèle effacé"), {}},
      {QStringLiteral("Tags\u202F: 3 valeurs effacées"),
       QStringLiteral("2 valeurs conservées car encore utilisées")},
      {QStringLiteral("Actes CCAM\u202F: aucune valeur effacée"),
       QStringLiteral("1 valeur conservée car encore utilisée")},
      {QStringLiteral("Profil de facturation effacé"), {}},
      {QStringLiteral("Les actes effacés ont été retirés de 2 types d’intervention."), {}},
  };
  EXPECT_EQ(erasedSummary(report), erased);

  // Zero procedures, zero templates and no profile leave no line at all. A single unlinked type is
  // worded "d’un type", not with the digit 1.
  const EraseReport one =
      eraseReport(0, 0, 0, {CatalogErasure(CatalogKind::surgeryType, 1, 0)}, 1, false);
  EXPECT_EQ(eraseSummary(one),
            (SummaryLines{{QStringLiteral("Types d’intervention\u202F: 1 valeur"), {}},
                          {QStringLiteral("Les actes effacés seront retirés d’un type "
                                          "d’intervention."),
                           {}}}));
}

TEST(EraseDialogs, ErasesNothingLooksOnlyAtRemovals) {
  // The second row has 4 deleted, 5 kept and 3 unlinked, yet still counts as erasing nothing; each
  // later row sets a single removal, which is enough to turn the answer.
  const struct {
    const char* name;
    EraseReport report;
    bool nothing;
  } cases[] = {
      {"empty", eraseReport(0, 0, 0, {}, 0, false), true},
      {"only kept values, deleted and unlinked counts",
       eraseReport(0, 4, 0, {CatalogErasure(CatalogKind::tag, 0, 5)}, 3, false), true},
      {"one procedure", eraseReport(1, 0, 0, {}, 0, false), false},
      {"one template", eraseReport(0, 0, 1, {}, 0, false), false},
      {"one catalog value",
       eraseReport(0, 0, 0, {CatalogErasure(CatalogKind::tag, 1, 0)}, 0, false), false},
      {"the profile", eraseReport(0, 0, 0, {}, 0, true), false},
  };
  for (const auto& c : cases) EXPECT_EQ(erasesNothing(c.report), c.nothing) << c.name;
}

TEST(BackupDialogs, ImportSummary) {
  // The 27 procedures already present in the first row are not mentioned, as nothing was added. In
  // the last row one new template is enough to bring back the full report, including the line for
  // zero procedures added.
  const struct {
    const char* name;
    BackupImportReport report;
    QStringList lines;
  } cases[] = {
      {"all present, whatever was skipped",
       BackupImportReport(0, 27, 0, 0, false),
       {QStringLiteral("Toutes les données de cette sauvegarde sont déjà sur cet appareil.")}},
      {"everything new",
       BackupImportReport(1200, 1, 3, 1, true),
       {QStringLiteral("1\u202F200 interventions ajoutées"),
        QStringLiteral("1 intervention était déjà présente"), QStringLiteral("3 modèles ajoutés"),
        QStringLiteral("1 valeur ajoutée aux référentiels"),
        QStringLiteral("Profil de facturation importé")}},
      {"only templates",
       BackupImportReport(0, 2, 1, 0, false),
       {QStringLiteral("Aucune intervention ajoutée"),
        QStringLiteral("2 interventions étaient déjà présentes"),
        QStringLiteral("1 modèle ajouté")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList texts;
    // Only the texts are gathered for the comparison, so a detail has to be ruled out here or it
    // would go unnoticed.
    for (const SummaryLine& line : importSummary(c.report)) {
      texts << line.text;
      EXPECT_TRUE(line.detail.isEmpty());
    }
    EXPECT_EQ(texts, c.lines);
  }
}

TEST(BackupDialogs, NewPasswordCountsUserPerceivedCharacters) {
  QString combining;  // 16 code units
  for (int i = 0; i < 8; ++i) combining += QStringLiteral("e\u0301");
  // The seven emoji take 14 code units, so a count of code units would wrongly accept them. The
  // spaces row is 2 + 4 + 2 = 8 and would drop to 4 if trimmed. Two empty fields are too short but
  // do match, so the two flags are independent.
  const struct {
    const char* name;
    QString password, confirmation;
    bool tooShort, mismatch;
  } cases[] = {
      {"seven characters", QStringLiteral("abcdefg"), QStringLiteral("abcdefg"), true, false},
      {"eight characters", QStringLiteral("abcdefgh"), QStringLiteral("abcdefgh"), false, false},
      {"eight accented letters written with combining accents", combining, combining, false, false},
      {"seven emoji of two code units each", QString::fromUtf8("😀😀😀😀😀😀😀"),
       QString::fromUtf8("😀😀😀😀😀😀😀"), true, false},
      {"spaces count, untrimmed", QStringLiteral("  abcd  "), QStringLiteral("  abcd  "), false,
       false},
      {"same length, other text", QStringLiteral("abcdefgh"), QStringLiteral("abcdefgH"), false,
       true},
      {"empty", QString(), QString(), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const NewPasswordFaults faults = newPasswordFaults(c.password, c.confirmation, 8);
    EXPECT_EQ(faults.tooShort, c.tooShort);
    EXPECT_EQ(faults.mismatch, c.mismatch);
  }
  // The flag above only shows at least 8, which 16 code units would also satisfy; this pins the
  // exact count, one for each letter with its accent.
  EXPECT_EQ(graphemeCount(combining), 8);
}

}  // namespace
}  // namespace tavrel::client::data_page
