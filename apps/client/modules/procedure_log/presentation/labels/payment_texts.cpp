/*
 * Formats dates and amounts and looks up labels for the payments card. rowLabel and settledShort
 * build on date and money, and kinds builds on kindName, so a change to one of these helpers also
 * reaches the composed texts.
 */
#include "client/modules/procedure_log/presentation/labels/payment_texts.h"

#include "client/design_system/selection/choice_option.h"
#include "client/foundation/formatting/app_formats.h"
#include "client/l10n/procedure_texts.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::payments {
namespace {

// An invalid QDate has year, month and day 0, so callers must check validity first, as date does.
bridge::CalendarDate calendarOf(const QDate& d) {
  return bridge::CalendarDate(d.year(), static_cast<quint32>(d.month()),
                              static_cast<quint32>(d.day()));
}

}  // namespace

QString PaymentTexts::rowLabel(const QDate& date, qint64 cents) {
  // The parameter hides the method of the same name, hence the class qualifier.
  return l10n::paymentRowLabel(PaymentTexts::date(date), money(cents));
}

QString PaymentTexts::settledShort(qint64 cents) { return l10n::paymentSettledShort(money(cents)); }

QString PaymentTexts::date(const QDate& date) {
  return date.isValid() ? formatting::AppFormats().date(calendarOf(date)) : QString();
}

QString PaymentTexts::money(qint64 cents) { return formatting::AppFormats().money(cents); }

// The caller passes a plain integer, so its range is checked before the cast to the enumeration.
QString PaymentTexts::kindName(int kind) {
  return bridge::isPaymentKindIndex(kind)
             ? l10n::paymentKind(static_cast<bridge::PaymentKind>(kind))
             : QString();
}

QString PaymentTexts::statusLabel(int status) {
  return bridge::isPaymentStatusIndex(status)
             ? l10n::paymentStatus(static_cast<bridge::PaymentStatus>(status))
             : QString();
}

QVariantList PaymentTexts::kinds() {
  QVariantList out;
  for (qint32 i = 0; bridge::isPaymentKindIndex(i); ++i) {
    out.append(QVariant::fromValue(design_system::ChoiceOption{i, kindName(i)}));
  }
  return out;
}

}  // namespace tavrel::client::payments
