// The to-do points' words, by code point, and the sections they fall in.
#include "client/modules/procedure_log/presentation/todo/todo_labels.h"

#include <gtest/gtest.h>

#include "client/modules/procedure_log/presentation/todo/todo_rows_model.h"

namespace tavrel::client::todo {
namespace {

using bridge::AttentionItem;
using bridge::AttentionKind;
using bridge::ComplianceSeverity;

// Checks the short and long French texts of each kind of to-do point and the panel section it
// belongs to. The points and payment summaries are built by hand, so no store or controller takes
// part. A table covers the texts without payment details, and a second test covers the amount that
// a payment point adds when a summary is given. The expected texts are written with escapes, so
// that accents, curly apostrophes and no-break spaces are compared exactly.
AttentionItem item(AttentionKind kind, ComplianceSeverity severity = ComplianceSeverity::warning) {
  return AttentionItem(QStringLiteral("k"), kind, severity, std::nullopt, true);
}

// Only the amount left, in cents, differs between the cases; the other values stay empty, zero or
// unpaid.
bridge::PaymentSummary outstanding(qint64 cents) {
  return bridge::PaymentSummary(std::nullopt, 0, std::nullopt, 0, std::nullopt, cents, false,
                                bridge::PaymentStatus::unpaid,
                                bridge::List<bridge::PaymentSuggestion>());
}

TEST(TodoLabels, ShortAndLongTextsOfEachKind) {
  struct Case {
    AttentionKind kind;
    const char16_t* item;
    const char16_t* message;
    TodoSection section;
  };
  const Case cases[] = {
      {AttentionKind::actsMissing, u"Actes \u00e0 saisir",
       u"Aucun acte n\u2019est factur\u00e9 pour cette intervention.", TodoSection::billing},
      {AttentionKind::overFeeMissing, u"D\u00e9passement \u00e0 saisir",
       u"Le d\u00e9passement n\u2019est pas renseign\u00e9. Saisissez 0 s\u2019il n\u2019y en a "
       u"pas.",
       TodoSection::billing},
      {AttentionKind::coding, u"Codage \u00e0 corriger",
       u"Le codage des actes enfreint une r\u00e8gle de la CCAM.", TodoSection::billing},
      // A rule point without its finding reads as a coding point.
      {AttentionKind::rule, u"Codage \u00e0 corriger",
       u"Le codage des actes enfreint une r\u00e8gle de la CCAM.", TodoSection::billing},
      {AttentionKind::payment, u"\u00c0 encaisser",
       u"Le paiement de cette intervention n\u2019est pas sold\u00e9.", TodoSection::payment},
      {AttentionKind::followUp, u"Suivi \u00e0 saisir",
       u"Le suivi n\u2019est pas renseign\u00e9, plus de 60 jours apr\u00e8s l\u2019intervention.",
       TodoSection::followUp},
  };
  const formatting::AppFormats formats;
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    EXPECT_EQ(TodoLabels::todoItem(item(c.kind)), QString::fromUtf16(c.item));
    // Without a payment summary even the payment point gets its general sentence, with no amount.
    EXPECT_EQ(TodoLabels::todoMessage(item(c.kind), std::nullopt, formats),
              QString::fromUtf16(c.message));
    EXPECT_EQ(sectionOf(c.kind), c.section);
  }
}

TEST(TodoLabels, APaymentPointTellsTheAmountLeftFromOneCent) {
  const formatting::AppFormats formats;
  const auto payment = item(AttentionKind::payment);
  // Amounts are given in cents: 10000 reads as 100 €, without decimals, while 1 reads as 0,01 €.
  EXPECT_EQ(TodoLabels::todoMessage(payment, outstanding(10000), formats),
            QString::fromUtf16(u"Il reste 100\u00a0\u20ac \u00e0 encaisser."));
  EXPECT_EQ(TodoLabels::todoMessage(payment, outstanding(1), formats),
            QString::fromUtf16(u"Il reste 0,01\u00a0\u20ac \u00e0 encaisser."));
  // With 0 cents left there is no amount to tell, so the text is the same as without a summary.
  EXPECT_EQ(TodoLabels::todoMessage(payment, outstanding(0), formats),
            QString::fromUtf16(u"Le paiement de cette intervention n\u2019est pas sold\u00e9."));
}

}  // namespace
}  // namespace tavrel::client::todo
