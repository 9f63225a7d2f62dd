#pragma once

#include <QString>

// The French pieces AppFormats composes durations, chart buckets and
// periods from; the texts that show them reach them through
// AppLocalizations too. Exact to the character, as every text.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::l10n {

// The pieces AppFormats composes durations, chart buckets and periods from.
QString durationMinutes(qint64 minutes);
QString durationHours(const QString& hours);
QString durationHoursMinutes(const QString& hours, const QString& minutes);
QString bucketWeek(const QString& day);
QString bucketQuarter(qint64 quarter, qint64 year);
QString accountingWeek(const QString& start, const QString& end);
QString accountingRateRange(const QString& low, const QString& high);

}  // namespace tavrel::client::l10n
