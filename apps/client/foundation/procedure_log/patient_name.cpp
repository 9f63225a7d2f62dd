/*
 * Collects the non-blank parts and joins them with one space, testing a trimmed copy but keeping
 * each part's own outer spaces in the result.
 */
#include "client/foundation/procedure_log/patient_name.h"

#include <QStringList>

namespace tavrel::client::procedure_log {

QString patientName(const QString& lastName, const QString& firstName) {
  QStringList parts;
  const QString upper = lastName.toUpper();
  if (!upper.trimmed().isEmpty()) parts.append(upper);
  if (!firstName.trimmed().isEmpty()) parts.append(firstName);
  if (parts.isEmpty()) return QStringLiteral("Patient sans nom");
  return parts.join(u' ');
}

}  // namespace tavrel::client::procedure_log
