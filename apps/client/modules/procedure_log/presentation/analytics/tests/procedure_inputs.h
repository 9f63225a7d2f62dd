#pragma once

// Procedures as the editor hands them to the core, for the dashboard's
// tests on the real core: a date, an optional laboratory, over-fee and
// sex, everything else left empty.
#include <QDate>
#include <optional>

#include "client/foundation/bridge/client_calls.h"

namespace tavrel::client::procedure_log::analytics::testing {

inline bridge::CalendarDate dateOf(QDate d) {
  return bridge::CalendarDate(d.year(), static_cast<quint32>(d.month()),
                              static_cast<quint32>(d.day()));
}

inline bridge::ProcedureInput procedure(QDate date, std::optional<QString> laboratory,
                                        std::optional<qint64> overFee,
                                        std::optional<bridge::Sex> sex) {
  using namespace bridge;
  return ProcedureInput(dateOf(date), QStringLiteral("MARTIN"), QStringLiteral("Anne"),
                        std::nullopt, sex, makeList<QString>({}), makeList<QString>({}),
                        std::nullopt, makeList<SurgeryInput>({}), std::move(laboratory),
                        std::nullopt, QString(), makeList<BilledActInput>({}), overFee,
                        Beneficiary::standard, false, std::nullopt, false, makeList<QString>({}),
                        makeList<PaymentInput>({}), false, false, std::nullopt, std::nullopt,
                        QString(), std::nullopt, QString(), std::nullopt, makeList<QString>({}));
}

}  // namespace tavrel::client::procedure_log::analytics::testing
