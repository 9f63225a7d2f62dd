// The rules every French text follows (plural and select choice, plain and
// grouped numbers) through the texts that show them, and the zero texts of
// the counts whose singular is a fixed phrase. U+00A0, U+202F and U+2019 are
// written as escapes, so each case is checked by code point.
#include <gtest/gtest.h>

#include <limits>

#include "client/l10n/app_localizations.h"
#include "client/l10n/procedure_texts.h"
#include "client/l10n/report_texts.h"

namespace tavrel::client::l10n {
namespace {

// One text to check. `actual` is computed when the list is built, so all the texts of a test are
// produced before the first comparison; `expected` is UTF-8 and is decoded only when compared.
struct Case {
  const char* name;
  QString actual;
  const char* expected;
};

// Uses EXPECT, not ASSERT, so one wrong text does not hide the ones after it. A failure is
// reported at the line inside this loop whichever test called it, so `name` is what leads back to
// the case and should be unique within its list.
void expectAll(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(c.actual, QString::fromUtf8(c.expected)) << c.name;
  }
}

// A text with a zero form uses it for 0; a text without one treats 0 as singular, as French does:
// "0 minute", "0 intervention dépasse". From 2 upwards the plural applies, with no special form
// for a million. The verb follows the count as well as the noun.
TEST(FrenchTextsTest, PluralChoosesZeroOneAndOther) {
  // Negative counts depend on the text. vaultWrongPin(-1) compares the number itself, which is
  // neither 0 nor 1, and so takes the plural; kpiTrendPoints(-1, …) goes by the magnitude, 1, and
  // reads "pt". In kpiComplicationsDetail(0, 1) each count chooses its own form: the zero text for
  // the first, the singular for the second.
  expectAll({
      {"zero form", vaultWrongPin(0), "Code PIN incorrect."},
      {"fixed one", vaultWrongPin(1),
       "Code PIN incorrect. Il vous reste 1 tentative avant un blocage temporaire."},
      {"other", vaultWrongPin(3),
       "Code PIN incorrect. Il vous reste 3 tentatives avant un blocage temporaire."},
      {"negative is other", vaultWrongPin(-1),
       "Code PIN incorrect. Il vous reste -1 tentatives avant un blocage temporaire."},
      {"age zero", ageYears(0), "Moins d\u20191 an"},
      {"age one", ageYears(1), "1 an"},
      {"age twelve", ageYears(12), "12 ans"},
      {"kpi age zero", kpiAgeValue(0), "0 an"},
      // Without a zero form, 0 is singular; a million is plural.
      {"0 minute", settingsAutoLockMinutes(0), "0 minute"},
      {"a million", settingsAutoLockMinutes(1000000), "1000000 minutes"},
      {"0 seconde", settingsAutoLockSeconds(0), "0 seconde"},
      {"0 dépasse", complianceTrackingAboveReference(0, QStringLiteral("15\u00A0%")),
       "0 intervention dépasse 15\u00A0% du tarif\u202F: à justifier au regard du tact et de la "
       "mesure."},
      {"unit zero", compliancePaymentDelayUnit(0), "jour"},
      {"unit two", compliancePaymentDelayUnit(2), "jours"},
      {"delay zero", compliancePaymentDelayValue(0), "Dès le jour de l\u2019intervention"},
      {"procedures zero", accountingProcedures(0), "Aucune intervention"},
      {"procedures one", accountingProcedures(1), "1 intervention"},
      {"procedures two", accountingProcedures(2), "2 interventions"},
      {"trend points by magnitude", kpiTrendPoints(-1, QStringLiteral("-1")),
       "-1 pt par rapport à la comparaison"},
      {"trend points plural", kpiTrendPoints(3, QStringLiteral("+3")),
       "+3 pts par rapport à la comparaison"},
      {"two plurals", kpiComplicationsDetail(0, 1), "Aucune complication sur 1 suite renseignée"},
  });
}

// Grouping belongs to the text, not to the size of the number: for the same 12345,
// referenceActCount writes a separator and ccamActCount does not. Changing a text from one style
// to the other therefore shows up here, even though both remain readable.
TEST(FrenchTextsTest, NumbersArePlainUnlessGrouped) {
  // Groups of three are cut from the right and joined by U+202F, so 1234567 becomes 1, 234 and
  // 567, and 999 gets no separator. The minus sign is not counted as a digit: -1234 splits after
  // the 1. The smallest qint64 is tested because its magnitude, 9223372036854775808, is one more
  // than a qint64 can hold, so simply negating the value first would overflow.
  expectAll({
      {"grouped", referenceActCount(12345), "12\u202F345 actes"},
      {"plain", ccamActCount(12345), "12345 actes"},
      {"grouped import", backupImportedProcedures(1500), "1\u202F500 interventions ajoutées"},
      {"plain receipts", accountingReceiptsCount(1500), "1500 paiements"},
      {"grouped million", erasedProcedures(1234567), "1\u202F234\u202F567 interventions effacées"},
      {"grouped negative", groupedInteger(-1234), "-1\u202F234"},
      {"grouped small", groupedInteger(999), "999"},
      {"grouped smallest", groupedInteger(std::numeric_limits<qint64>::min()),
       "-9\u202F223\u202F372\u202F036\u202F854\u202F775\u202F808"},
  });
}

// The kind is a string key matched exactly, including case: "FaceId" is not "faceId" and gets the
// generic wording instead of an error or an empty label. An unknown kind therefore still yields a
// complete sentence.
TEST(FrenchTextsTest, SelectFallsBackToTheGenericKind) {
  // Each kind selects a phrase fitted to its sentence, not a bare name. A fingerprint reads
  // "l’empreinte digitale" in the unlock label but "une empreinte digitale" in the enrolment hint,
  // so one shared list of names could not serve both.
  expectAll({
      {"faceId", vaultBiometricUnlock(QStringLiteral("faceId")), "Déverrouiller avec Face ID"},
      {"fingerprint", vaultBiometricUnlock(QStringLiteral("fingerprint")),
       "Déverrouiller avec l\u2019empreinte digitale"},
      {"generic", vaultBiometricUnlock(QStringLiteral("generic")),
       "Déverrouiller avec la biométrie"},
      {"unknown", vaultBiometricUnlock(QStringLiteral("FaceId")),
       "Déverrouiller avec la biométrie"},
      {"invalidated", vaultBiometricInvalidated(QStringLiteral("touchId")),
       "Le déverrouillage avec Touch ID a été désactivé. Saisissez votre code PIN, puis "
       "réactivez-le dans Réglages."},
      {"not enrolled", settingsBiometricNotEnrolled(QStringLiteral("fingerprint")),
       "Enregistrez d\u2019abord une empreinte digitale dans les paramètres de l\u2019appareil."},
  });
}

// The spaces look alike on screen but differ in code point, and only an exact comparison tells
// them apart. U+00A0 stands inside the guillemets and between a number and its unit, so that a
// line never breaks there. Before a colon the filter chip and the file limit have U+202F, while
// the payment row has an ordinary space.
TEST(FrenchTextsTest, TypographicSpacesSitWhereFrenchPutsThem) {
  const QString genou = QStringLiteral("Genou");
  // Arguments go in as they are given. The merge body uses its single argument in two places, and
  // durationHoursMinutes receives "05" already padded, since it takes texts and not numbers. The
  // year in bucketQuarter is never grouped: "T3 2024".
  expectAll({
      {"guillemets", pickerAdd(genou), "Ajouter «\u00A0Genou\u00A0»"},
      {"device body", settingsRemoveDeviceBody(QStringLiteral("iPad")),
       "«\u00A0iPad\u00A0» ne sera plus synchronisé, ce qui libère une place pour un autre "
       "appareil. Les données qu\u2019il contient ne sont pas effacées."},
      {"merge body twice", catalogMergeBody(genou),
       "Choisissez la valeur à conserver. Les interventions qui utilisent «\u00A0Genou\u00A0» "
       "seront mises à jour, puis «\u00A0Genou\u00A0» sera supprimée."},
      {"narrow before colon", filterChip(QStringLiteral("Côté"), QStringLiteral("Gauche")),
       "Côté\u202F: Gauche"},
      {"ordinary before colon",
       paymentRowLabel(QStringLiteral("05/01/2024"), QStringLiteral("120\u00A0€")),
       "Paiement du 05/01/2024 : 120\u00A0€"},
      {"no-break in count", chartDurationShare(QStringLiteral("1\u00A0h"), 3),
       "1\u00A0h en moyenne sur 3\u00A0interventions"},
      {"no-break in one", chartDurationShare(QStringLiteral("45\u00A0min"), 1),
       "45\u00A0min en moyenne sur 1\u00A0intervention"},
      {"hours and minutes", durationHoursMinutes(QStringLiteral("1"), QStringLiteral("05")),
       "1\u00A0h\u00A005"},
      {"locked out", vaultLockedOut(30), "Trop de tentatives. Réessayez dans 30\u00A0s."},
      {"file too large", errorFileTooLarge(64),
       "Ce fichier est trop volumineux. Taille maximale\u202F: 64 Mo."},
      {"written estimate", complianceWrittenEstimateOwed(QStringLiteral("70\u00A0€")),
       "À partir de 70\u00A0€ de dépassement, le patient doit recevoir une information écrite "
       "avant l\u2019acte. Cochez «\u00A0Devis remis au patient\u00A0» une fois fait."},
      {"incompatible acts",
       issueIncompatibleActs(QStringLiteral("YYYY001"), QStringLiteral("ZZZZ002")),
       "YYYY001 et ZZZZ002 ne peuvent pas être facturés ensemble."},
      {"quarter", bucketQuarter(3, 2024), "T3 2024"},
  });
}

// Messages whose singular is a fixed phrase: 0 states that there is none
// instead of reading "1 …".
TEST(FrenchTextsTest, FixedSingularsHaveAZeroText) {
  // Given to the two texts that take an amount beside their count. With a count of 0,
  // accountingToCollect leaves the amount out, whereas collectionSessionChip still shows it.
  const QString amount = QStringLiteral("12\u00A0€");
  // Some zero texts turn the statement round instead of saying "aucun": no unpriced procedure
  // means that the tariff is known for all of them. kpiEstimatesDetail(0, 0) has a zero phrase for
  // its second count only, and its first stays a plain 0. The last rows check the neighbouring
  // forms: erasedUnlinked(1) says "un type" without a digit, and eraseConfirmUnlinked(1200) is
  // grouped.
  expectAll({
      {"filterValueCount", filterValueCount(0), "Aucune valeur"},
      {"ccamResultCount", ccamResultCount(0), "Aucun résultat"},
      {"ccamActCount", ccamActCount(0), "Aucun acte"},
      {"billingRedevanceChanges", billingRedevanceChanges(0), "Aucun changement de taux daté"},
      {"verdictReview", verdictReview(0), "Aucun point à vérifier"},
      {"verdictNotBillableHint", verdictNotBillableHint(0),
       "Toutes les règles de la CCAM sont respectées."},
      {"simulationSurgeryTypeActs", simulationSurgeryTypeActs(0),
       "Aucun acte ne sera ajouté automatiquement aux interventions de ce type."},
      {"accountingToCollect", accountingToCollect(0, amount), "Aucune intervention à encaisser."},
      {"accountingUnpriced", accountingUnpriced(0),
       "Tarif CCAM connu pour toutes les interventions."},
      {"accountingPending", accountingPending(0),
       "Toutes les interventions sont cotées, avec leur dépassement."},
      {"accountingReceiptsCount", accountingReceiptsCount(0), "Aucun paiement"},
      {"kpiEstimatesDetail", kpiEstimatesDetail(0, 0), "0 sur aucun dépassement soumis à devis"},
      {"kpiComplicationsDetail", kpiComplicationsDetail(0, 0),
       "Aucune complication sur aucune suite renseignée"},
      {"chartDurationShare", chartDurationShare(QStringLiteral("0\u00A0min"), 0),
       "0\u00A0min en moyenne sur aucune\u00A0intervention"},
      {"collectionSessionChip", collectionSessionChip(0, amount),
       "Aucun paiement saisi · 12\u00A0€"},
      {"backupImportedSkipped", backupImportedSkipped(0),
       "Aucune intervention n\u2019était déjà présente"},
      {"backupImportedTemplates", backupImportedTemplates(0), "Aucun modèle ajouté"},
      {"backupImportedCatalog", backupImportedCatalog(0), "Aucune valeur ajoutée aux référentiels"},
      {"eraseProceduresDeleted", eraseProceduresDeleted(0), "dont aucune déjà supprimée"},
      {"eraseConfirmUnlinked", eraseConfirmUnlinked(0),
       "Aucun type d\u2019intervention ne perdra d\u2019acte."},
      {"erasedProcedures", erasedProcedures(0), "Aucune intervention effacée"},
      {"erasedTemplates", erasedTemplates(0), "Aucun modèle effacé"},
      {"erasedUnlinked", erasedUnlinked(0),
       "Aucun type d\u2019intervention n\u2019a perdu d\u2019acte."},
      {"exportPreviewProcedures", exportPreviewProcedures(0), "Aucune intervention"},
      // The one forms stay as written.
      {"ccamResultCount one", ccamResultCount(1), "1 résultat"},
      {"erasedUnlinked one", erasedUnlinked(1),
       "Les actes effacés ont été retirés d\u2019un type d\u2019intervention."},
      {"eraseConfirmUnlinked other", eraseConfirmUnlinked(1200),
       "Les actes effacés seront retirés de 1\u202F200 types d\u2019intervention."},
  });
}

// The language decides and the region does not matter, whether it is joined by an underscore or a
// hyphen. Another language is refused, not mapped to French by this function.
TEST(FrenchTextsTest, OnlyFrenchLocalesAreSupported) {
  EXPECT_TRUE(isSupportedLocale(QStringLiteral("fr")));
  EXPECT_TRUE(isSupportedLocale(QStringLiteral("fr_CA")));
  EXPECT_TRUE(isSupportedLocale(QStringLiteral("fr-BE")));
  EXPECT_FALSE(isSupportedLocale(QStringLiteral("en")));
  EXPECT_FALSE(isSupportedLocale(QStringLiteral("iw")));
}

}  // namespace
}  // namespace tavrel::client::l10n
