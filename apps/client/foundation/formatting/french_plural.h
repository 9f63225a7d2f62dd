#pragma once

#include <QString>

// How the interface's texts choose among their forms and write their
// numbers. French counts 0 as singular; a text may give a zero form of its
// own, which then wins for 0. Every other count, negative ones and the
// multiples of a million included, takes the other form (no text has the
// form CLDR keeps for millions).
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::l10n {

// The form for `n`: `zero` when `n` is 0 and a zero form is given (not
// null), `one` for 1 and for 0 otherwise, `other` for everything else.
QString plural(qint64 n, const QString& zero, const QString& one, const QString& other);
inline QString plural(qint64 n, const QString& one, const QString& other) {
  return plural(n, QString(), one, other);
}

// The select rule of the biometric texts: the case named by `kind`
// ("faceId", "touchId", "fingerprint"), else the generic case.
QString selectBiometric(const QString& kind, const QString& faceId, const QString& touchId,
                        const QString& fingerprint, const QString& other);

// `n` in plain decimal digits, without grouping: 1234.
QString plainInteger(qint64 n);

// `n` with the French decimal pattern: groups of three digits separated by
// U+202F, "-" before the digits when negative: -1 234 567.
QString groupedInteger(qint64 n);

// Whether the interface has texts for the locale named by `tag` ("fr",
// "fr_CA", "fr-BE"): its language, once the toolkit has mapped deprecated
// codes to current ones, is French.
bool isSupportedLocale(const QString& tag);

}  // namespace tavrel::client::l10n
