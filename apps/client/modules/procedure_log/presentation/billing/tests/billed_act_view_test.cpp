// What a billed act's tile shows for a priced line, by table: which coding
// controls apply, their values and hints, the amount's tooltip and the
// "absent from the CCAM" warning.
#include "client/modules/procedure_log/domain/billed_act_view.h"

#include <gtest/gtest.h>

#include "client/design_system/selection/choice_option.h"

namespace tavrel::client::billing {
namespace {

using bridge::AssociationCode;
using bridge::BillingIssue;
using bridge::BillingIssueKind;
using bridge::LimbSide;
using bridge::NumberedChoice;

// Gives every number the same label, so wording that differs between entries, such as that of
// activity 4, comes from the view and not from the sample.
bridge::List<NumberedChoice> choices(std::vector<quint8> numbers) {
  std::vector<NumberedChoice> out;
  for (quint8 n : numbers) out.emplace_back(n, QStringLiteral("libellé"));
  return bridge::makeList(std::move(out));
}

// The baseline the tests copy and alter: a line found in the reference and priced at 123,45 €,
// with a single activity and phase, no modifiers and no issues. Changing it shifts the starting
// point of several tests at once.
ActPricing pricing() {
  ActPricing p;
  p.inReference = true;
  p.amount = 12345;
  p.priced = true;
  p.activities = choices({1});
  p.phases = choices({0});
  p.modifiers = bridge::makeList<bridge::ModifierChoice>({});
  p.issues = bridge::makeList<BillingIssue>({});
  return p;
}

// Only the kind and the severity matter to these tests, so the four optional details stay empty.
BillingIssue issue(BillingIssueKind kind, bool severe = false) {
  return BillingIssue(kind, severe, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

// Keeps the options' order, so comparing the result checks order as well as wording.
QStringList labels(const QVariantList& options) {
  QStringList out;
  for (const QVariant& o : options) out.append(o.value<design_system::ChoiceOption>().label);
  return out;
}

// Without pricing there is nothing to list for activities, phases or modifiers, while side and
// association still apply. The missing pricing must not be taken for an act absent from the
// reference, hence no warning.
TEST(BilledActView, WithoutPricingOnlySideAndAssociation) {
  const auto view = BilledActView::of(std::nullopt, QString(), ActSelection{}, std::nullopt, true,
                                      true, std::nullopt, {});
  // A missing code shows as an ellipsis.
  EXPECT_EQ(view.code(), QStringLiteral("\u2026"));
  EXPECT_FALSE(view.priced());
  EXPECT_TRUE(view.showSide());
  EXPECT_TRUE(view.sideHint().isEmpty());
  EXPECT_TRUE(view.activities().isEmpty());
  EXPECT_TRUE(view.phases().isEmpty());
  EXPECT_TRUE(view.modifiers().isEmpty());
  EXPECT_EQ(view.associationHint(), QStringLiteral("Automatique"));
  EXPECT_TRUE(view.notices().isEmpty());
  EXPECT_FALSE(view.notInReferenceWarning());
}

// Sets the pricing and the user's selection apart, to show which one each control takes. The
// pricing supplies activity 4, the half association and the right side; the selection supplies
// phase 2 and the modifiers.
TEST(BilledActView, ControlsValuesAndHints) {
  ActPricing several = pricing();
  several.activities = choices({1, 4});
  several.phases = choices({0, 1, 2});
  several.activity = 4;
  several.association = AssociationCode::half;
  several.side = LimbSide::right;
  ActSelection own;
  own.phase = 2;
  own.modifiers = QStringLiteral("AF");
  const auto view = BilledActView::of(QStringLiteral("NFFC004"), QStringLiteral("Genou"), own,
                                      several, true, true, QStringLiteral("Arthroscopie"), {});
  EXPECT_EQ(labels(view.activities()), (QStringList{"1", "4 · Anesthésie"}));
  EXPECT_EQ(view.activity(), 4) << "the pricing's activity when none is chosen";
  EXPECT_EQ(labels(view.phases()), (QStringList{"0", "1", "2"}));
  EXPECT_EQ(view.phase(), 2) << "the user's phase first";
  // The letters come from the selection's string "AF", split one by one, although this pricing
  // offers no modifiers.
  EXPECT_EQ(view.modifierLetters(), (QStringList{"A", "F"}));
  // The pricing's association is not presented as the user's choice: the value stays invalid and
  // `half` appears only in the hint, as code 2.
  EXPECT_FALSE(view.association().isValid());
  EXPECT_EQ(view.associationHint(), QStringLiteral("Automatique\u202F: code 2"));
  EXPECT_EQ(view.sideHint(), QStringLiteral("Automatique : Droit"));
  EXPECT_EQ(view.officialLabel(), QStringLiteral("Libellé officiel\u202F: Arthroscopie"));

  // One activity and one phase: neither choice; no bilateral procedure: no side.
  const auto single = BilledActView::of(QStringLiteral("NFFC004"), QString(), ActSelection{},
                                        pricing(), false, false, std::nullopt, {});
  EXPECT_TRUE(single.activities().isEmpty());
  EXPECT_TRUE(single.phases().isEmpty());
  EXPECT_FALSE(single.showSide());
  // This pricing has no modifiers either and both flags are false, so no control remains.
  EXPECT_FALSE(single.hasControls());
}

// The rate counts thousandths: 500 reads as 50 %, and 1000, the full tariff, leaves the tooltip
// empty. The base tariff is in cents, so 10000 reads as 100 €. When an association code is
// present, its wording replaces the general rate text.
TEST(BilledActView, AmountTooltip) {
  const formatting::AppFormats formats;
  const struct {
    const char* name;
    std::optional<qint64> base;
    std::optional<AssociationCode> association;
    quint32 rate;
    QString expected;
  } cases[] = {
      {"rate 500 without code", std::nullopt, std::nullopt, 500,
       QStringLiteral("Taux d\u2019association\u202F: 50 %")},
      {"rate 1000 adds nothing", std::nullopt, std::nullopt, 1000, QString()},
      {"base and association", 10000, AssociationCode::half, 500,
       QStringLiteral("Tarif de base\u202F: 100\u00A0€\nDeuxième acte · 50 %")},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh pricing, so no value carries over from the case before.
    ActPricing p = pricing();
    p.baseTariff = c.base;
    p.association = c.association;
    p.rate = c.rate;
    EXPECT_EQ(amountTooltip(p, formats), c.expected) << c.name;
  }
}

// Covers three situations in turn: no issue names the absence, the line's own issue does, and only
// an extra issue does. The separate warning shows in the first alone, so the user does not read
// the same thing twice.
TEST(BilledActView, AbsentFromTheReferenceIsSaidOnce) {
  ActPricing absent = pricing();
  absent.inReference = false;
  auto view = BilledActView::of(QStringLiteral("ZZZZ001"), QString(), ActSelection{}, absent, false,
                                false, std::nullopt, {});
  EXPECT_TRUE(view.notInReferenceWarning());
  // An issue that already says it, from the line or the extra ones.
  absent.issues = bridge::makeList<BillingIssue>({issue(BillingIssueKind::notInReference, true)});
  view = BilledActView::of(QStringLiteral("ZZZZ001"), QString(), ActSelection{}, absent, false,
                           false, std::nullopt, {issue(BillingIssueKind::noTariff)});
  EXPECT_FALSE(view.notInReferenceWarning());
  // The line's issue comes before the extra one. The first was built severe and takes the danger
  // tone; the second kept the default and takes the warning tone.
  ASSERT_EQ(view.notices().size(), 2);
  EXPECT_EQ(view.notices()[0].value<design_system::ToneNotice>().tone, QStringLiteral("danger"));
  EXPECT_EQ(view.notices()[1].value<design_system::ToneNotice>().tone, QStringLiteral("warning"));
  // Emptying the line's issues leaves the extra one as the only source, which proves that it
  // suffices to hold the warning back.
  absent.issues = bridge::makeList<BillingIssue>({});
  view = BilledActView::of(QStringLiteral("ZZZZ001"), QString(), ActSelection{}, absent, false,
                           false, std::nullopt, {issue(BillingIssueKind::notInReference)});
  EXPECT_FALSE(view.notInReferenceWarning());
}

}  // namespace
}  // namespace tavrel::client::billing
