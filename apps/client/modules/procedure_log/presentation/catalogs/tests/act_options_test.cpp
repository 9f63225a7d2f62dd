// What the acts picker offers, as pure functions over hand-made items:
// the own acts by query and selection, the nomenclature's acts left out,
// the custom code's reading, and the suggestion chips.
#include "client/modules/procedure_log/presentation/catalogs/act_options.h"

#include <gtest/gtest.h>

namespace tavrel::client::catalogs {
namespace {

// The display text joins code and id: act("3", "NFFC003") shows as "NFFC003 · 3", which the
// queries below are matched against. Only the chips test passes `uses`.
CatalogItem act(const QString& id, const QString& code, quint32 uses = 0) {
  return CatalogItem(id, bridge::CatalogKind::codification, QStringLiteral("Acte ") + id, code,
                     bridge::makeList<QString>({}), std::nullopt, code + QStringLiteral(" · ") + id,
                     false, uses, true, std::nullopt, std::nullopt);
}

ReferenceAct reference(const QString& code, std::optional<qint64> price) {
  return ReferenceAct(code, QStringLiteral("Libellé ") + code, bridge::ActKind::isolated,
                      bridge::makeList<QString>({}), price);
}

// Keeps the order of the options and folds any note into a trailing "*", so that one list
// comparison checks choice, order and notes together.
std::vector<QString> values(const std::vector<ActOption>& options) {
  std::vector<QString> out;
  for (const auto& o : options) out.push_back(o.value + (o.note.isEmpty() ? "" : "*"));
  return out;
}

TEST(ActOptions, OwnActsByQueryAndSelection) {
  // Ten acts exceed both limits: with one selected and no query nine remain and eight are kept,
  // and with a query the first six of the ten are kept.
  std::vector<CatalogItem> ranked;
  for (int i = 1; i <= 10; ++i)
    ranked.push_back(act(QString::number(i), QStringLiteral("NFFC00%1").arg(i)));
  const struct {
    const char* name;
    std::vector<QString> selected;
    QString query;
    std::vector<QString> expected;  // "*" marks "Déjà ajouté"
  } cases[] = {
      {"no query: eight, never a selected one",
       {"2"},
       "",
       {"1", "3", "4", "5", "6", "7", "8", "9"}},
      {"query: six at most", {}, "NFFC", {"1", "2", "3", "4", "5", "6"}},
      {"query: once selected is noted, twice is gone",
       {"1", "2", "2"},
       "NFFC",
       {"1*", "3", "4", "5", "6", "7"}},
      {"query matches the display text, accents and case aside", {}, "nffc003", {"3"}},
      {"nothing matches", {}, "XYZ", {}},
  };
  // An act left out does not use up a place: with "2" selected twice, the six offers run on to
  // "7".
  for (const auto& c : cases) {
    EXPECT_EQ(values(ownActOptions(ranked, c.selected, c.query)), c.expected) << c.name;
  }
  const auto noted = ownActOptions(ranked, {"3"}, QStringLiteral("NFFC003"));
  ASSERT_EQ(noted.size(), 1u);
  EXPECT_EQ(noted[0].note, QStringLiteral("Déjà ajouté"));
  EXPECT_EQ(noted[0].group, QStringLiteral("Vos actes"));
}

TEST(ActOptions, TheNomenclatureLeavesOutTheUsersAndTheSelectedCodes) {
  // The excluded codes come from two places, the ranked acts and the selected ones. A selected id
  // without a cached item arrives as nullopt and excludes nothing.
  const std::vector<CatalogItem> ranked = {act("a", "NFFC004")};
  // "b" is selected but not ranked; "gone" is not cached.
  const auto excluded = excludedCodes(ranked, {act("b", "NFFA001"), std::nullopt});
  const auto options =
      referenceActOptions({reference("NFFC004", 10000), reference("NFFA001", 5000),
                           reference("LJFA002", 12345), reference("QZFA001", std::nullopt)},
                          excluded, formatting::AppFormats());
  // Two of the four references are excluded, one by each source, and the others keep their order.
  // Prices are in cents, so 12345 reads "123,45 €" with a no-break space, and an act without a
  // price has an empty text.
  ASSERT_EQ(options.size(), 2u);
  EXPECT_EQ(options[0].value, QStringLiteral("LJFA002"));
  EXPECT_EQ(options[0].price, QStringLiteral("123,45\u00A0€"));
  EXPECT_EQ(options[0].group, QStringLiteral("CCAM"));
  EXPECT_EQ(options[1].price, QString());
}

TEST(ActOptions, ACustomCodeIsFourLettersAndThreeDigits) {
  // The expected pair is the code, then the label. A code-shaped text is upper-cased and leaves
  // the label empty; any other text becomes the label exactly as typed. "NFF0004" has the right
  // length but a digit in the fourth place.
  const struct {
    QString typed;
    CustomAct expected;
  } cases[] = {
      {"nffc004", {QStringLiteral("NFFC004"), ""}},
      {"NfFc004", {QStringLiteral("NFFC004"), ""}},
      {"NFF0004", {std::nullopt, "NFF0004"}},
      {"NFFC0045", {std::nullopt, "NFFC0045"}},
      {"Ablation de matériel", {std::nullopt, "Ablation de matériel"}},
      // Non-ASCII digits are no code digits.
      {"NFFC٠٠٤", {std::nullopt, "NFFC٠٠٤"}},
  };
  for (const auto& c : cases) EXPECT_EQ(customActOf(c.typed), c.expected) << c.typed.toStdString();
  EXPECT_EQ(customActOption("x").label, QStringLiteral("Ajouter un code personnalisé"));
}

TEST(ActOptions, ChipsAreUsedUnselectedActsFiveAtMost) {
  // The unused act is ranked first, so it would lead the chips if use were not checked. Of the
  // seven used acts "2" is selected, six remain, and the limit of five cuts "7".
  std::vector<CatalogItem> ranked = {act("unused", "A", 0)};
  for (int i = 1; i <= 7; ++i) ranked.push_back(act(QString::number(i), "C", 1));
  const auto chips = suggestedActs(ranked, {"2"});
  std::vector<QString> ids;
  for (const auto& c : chips) ids.push_back(c.id());
  EXPECT_EQ(ids, (std::vector<QString>{"1", "3", "4", "5", "6"}));
}

}  // namespace
}  // namespace tavrel::client::catalogs
