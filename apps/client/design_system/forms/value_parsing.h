#pragma once

// Parsing and formatting of the typed values of the inputs: money in cents,
// rates in hundredths of a percent, durations in minutes and calendar days
// as "dd/MM/yyyy", the keystroke filters and the date mask. Digits are ASCII
// only: a full-width or Arabic-Indic digit is no digit here.
//
// Pure functions; any thread.

#include <QDate>
#include <QString>
#include <optional>

namespace tavrel::design_system {

// The largest value each text can give: seven integer digits and two decimals.
inline constexpr qint64 kMaxMoneyCents = 999999999;
inline constexpr qint64 kMaxRate = 10000;
inline constexpr qint64 kMinDurationMinutes = 1;
inline constexpr qint64 kMaxDurationMinutes = 1440;

std::optional<qint64> parseMoney(const QString& text);
QString formatMoney(std::optional<qint64> cents);

std::optional<qint64> parsePercent(const QString& text);
QString formatPercent(std::optional<qint64> hundredths);

std::optional<qint64> parseDuration(const QString& text);

// Exactly "dd/MM/yyyy" of a day between 01/01/1900 and 31/12/2100.
std::optional<QDate> parseDate(const QString& text);
QString formatDate(std::optional<QDate> date);

// The characters each field accepts; the others are dropped at the
// keystroke. Whitespace is any Unicode white space.
enum class InputKind { text, money, percent, duration, date };
QString filterKeystrokes(InputKind kind, const QString& text);

// The mask of the date pattern: "##/##/####".
struct MaskedText {
  QString text;
  int caret;
};
MaskedText applyDateMask(const QString& oldText, const QString& newText);

}  // namespace tavrel::design_system
