// The payment draft: what each step keeps, what a suggestion replaces and
// the payment a submitted draft becomes.
#include "client/modules/procedure_log/domain/payment_draft.h"

#include <gtest/gtest.h>

namespace tavrel::client::payments {
namespace {

using bridge::PaymentKind;

// Each step returns a new draft and leaves its source as it was, which is why `today` and `typed`
// can still serve as expected values at the end.
TEST(PaymentDraft, StepsKeepEverythingButWhatTheyReplace) {
  const PaymentDraft today = PaymentDraft::fresh(QDate(2025, 6, 2), 15000);
  EXPECT_FALSE(today.id().has_value());
  EXPECT_EQ(today.cents(), 15000);

  const PaymentDraft typed =
      today.withReference(QStringLiteral("  Chèque 123 ")).withKind(PaymentKind::overFee);
  // A suggestion without a kind clears the `overFee` chosen before instead of keeping it; the
  // reference keeps even its outer spaces, as trimming waits for `toInput`.
  const PaymentDraft suggested =
      typed.withSuggestion(bridge::PaymentSuggestion(std::nullopt, 4200));
  EXPECT_EQ(suggested.cents(), 4200);
  EXPECT_FALSE(suggested.kind().has_value());
  EXPECT_EQ(suggested.reference(), typed.reference());
  EXPECT_EQ(suggested.date(), today.date());

  // Completeness: a date and more than 0 cents.
  EXPECT_TRUE(suggested.complete());
  // An amount of 0 is present but not enough, unlike the next case, where there is none.
  EXPECT_FALSE(suggested.withCents(0).complete());
  EXPECT_FALSE(suggested.withCents(std::nullopt).complete());
  EXPECT_FALSE(suggested.withDate(std::nullopt).complete());
}

TEST(PaymentDraft, ANewPaymentTakesTheFreshIdAnEditedOneKeepsItsOwn) {
  // A leap day has to survive the conversion to the bridge's date and, further down, back to
  // `QDate`.
  const PaymentDraft draft = PaymentDraft::fresh(QDate(2024, 2, 29), 1250)
                                 .withReference(QStringLiteral("  Virement ACME  "))
                                 .withKind(PaymentKind::ccam);
  const bridge::PaymentInput made = draft.toInput(QStringLiteral("fresh"));
  EXPECT_EQ(made.id(), QStringLiteral("fresh"));
  EXPECT_EQ(made.date(), bridge::CalendarDate(2024, 2, 29));
  EXPECT_EQ(made.reference(), QStringLiteral("Virement ACME"));
  EXPECT_EQ(made.amount(), 1250);
  EXPECT_EQ(made.kind(), PaymentKind::ccam);

  // `of` takes over the recorded id, so the id offered to `toInput` below is ignored: the result
  // is still "fresh", not "other".
  const PaymentDraft edited = PaymentDraft::of(made).withCents(1300);
  EXPECT_EQ(edited.id(), QStringLiteral("fresh"));
  EXPECT_EQ(edited.date(), QDate(2024, 2, 29));
  const bridge::PaymentInput saved = edited.toInput(QStringLiteral("other"));
  EXPECT_EQ(saved.id(), QStringLiteral("fresh"));
  EXPECT_EQ(saved.amount(), 1300);
}

}  // namespace
}  // namespace tavrel::client::payments
