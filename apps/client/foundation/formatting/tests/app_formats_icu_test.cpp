// The amount, count, percent and medium-date formats against ICU's own
// French formatters with half-up rounding, on random values: any
// difference, by code point, is a fault of ours.
#include <gtest/gtest.h>
#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>
#include <random>

#include "client/foundation/formatting/app_formats.h"

namespace tavrel::formatting {
namespace {

namespace number = icu::number;

constexpr int kDraws = 100000;

// Both libraries store UTF-16, so the units are reinterpreted rather than converted. The length is
// passed because ICU's buffer need not be null-terminated.
QString fromIcu(const icu::UnicodeString& text) {
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// Holds the ICU reference formatters and the random source. GoogleTest builds a new fixture for
// each test, so each starts again from the same seed.
class IcuFrench : public ::testing::Test {
 protected:
  // Half-up is set explicitly because ICU rounds ties to even by default, which would turn 12.5
  // into 12 rather than 13.
  static number::LocalizedNumberFormatter currency(int decimals) {
    UErrorCode status = U_ZERO_ERROR;
    return number::NumberFormatter::withLocale(icu::Locale::getFrench())
        .unit(icu::CurrencyUnit(u"EUR", status))
        .precision(number::Precision::fixedFraction(decimals))
        .roundingMode(UNUM_ROUND_HALFUP);
  }

  static QString format(const number::LocalizedNumberFormatter& formatter, double value) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = formatter.formatDouble(value, status).toString(status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return fromIcu(text);
  }

  // Integers have their own overload because the counts drawn below go beyond 2^53, where a double
  // no longer holds every integer.
  static QString format(const number::LocalizedNumberFormatter& formatter, qint64 value) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = formatter.formatInt(value, status).toString(status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return fromIcu(text);
  }

  // Cents spread over every order of magnitude up to a hundred billion euros.
  qint64 randomCents() {
    // The number of digits is drawn first; a single uniform draw below 10^13 would give
    // thirteen-digit values about nine times in ten and hardly ever test small amounts.
    const int digits = std::uniform_int_distribution<int>(1, 13)(random_);
    qint64 limit = 1;
    for (int i = 0; i < digits; ++i) limit *= 10;
    const qint64 magnitude = std::uniform_int_distribution<qint64>(0, limit - 1)(random_);
    return std::bernoulli_distribution(0.2)(random_) ? -magnitude : magnitude;
  }

  // A fixed seed, so that a failing value comes back on the next run.
  std::mt19937_64 random_{20240105};
  const AppFormats formats_;
};

TEST_F(IcuFrench, MoneyAndExactMoney) {
  const auto whole = currency(0);
  const auto cents = currency(2);
  for (int i = 0; i < kDraws; ++i) {
    const qint64 c = randomCents();
    const double euros = static_cast<double>(c) / 100.0;
    // money drops the decimals of whole euros while exactMoney keeps them: 1200 cents are expected
    // as "12 €" from the first and "12,00 €" from the second.
    const QString expected = format(c % 100 == 0 ? whole : cents, euros);
    ASSERT_EQ(formats_.money(c), expected) << c;
    ASSERT_EQ(formats_.exactMoney(c), format(cents, euros)) << c;
  }
}

TEST_F(IcuFrench, Count) {
  const auto formatter = number::NumberFormatter::withLocale(icu::Locale::getFrench());
  for (int i = 0; i < kDraws; ++i) {
    // Every seventh draw is scaled up to reach long groupings. The largest product stays below
    // 10^18, within qint64.
    const qint64 n = randomCents() * (i % 7 == 0 ? 100000 : 1);
    ASSERT_EQ(formats_.count(n), format(formatter, n)) << n;
  }
}

TEST_F(IcuFrench, Percent) {
  // The percent unit only adds the sign; the scale does the multiplication by 100, so 0.285
  // becomes 28.5 and then 29.
  const auto formatter = number::NumberFormatter::withLocale(icu::Locale::getFrench())
                             .unit(icu::NoUnit::percent())
                             .scale(number::Scale::powerOfTen(2))
                             .precision(number::Precision::integer())
                             .roundingMode(UNUM_ROUND_HALFUP);
  std::uniform_real_distribution<double> spread(-3.0, 3.0);
  for (int i = 0; i < kDraws; ++i) {
    double x = spread(random_);
    // Every other value with a few decimals only, where the decimal ties
    // sit (0.285 must give 29 %).
    if (i % 2 == 0) x = std::round(x * 1000.0) / 1000.0;
    // Multiples of 0.005 are whole or half percents, so this puts many draws exactly on a rounding
    // tie.
    if (i % 10 == 0) x = std::round(x * 200.0) / 200.0;
    ASSERT_EQ(formats_.percent(x), format(formatter, x)) << x;
  }
}

TEST_F(IcuFrench, MediumDate) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(icu::Locale::getFrench(), status));
  ASSERT_TRUE(U_SUCCESS(status));
  // ICU picks the French field order and punctuation for year, short month and day, so the pattern
  // isn't written by hand here.
  const icu::UnicodeString pattern = generator->getBestPattern(u"yMMMd", status);
  icu::SimpleDateFormat icuFormat(pattern, icu::Locale::getFrench(), status);
  ASSERT_TRUE(U_SUCCESS(status));
  // The formatter and the calendar below must share a zone, or a date could come out a day off.
  icuFormat.adoptTimeZone(icu::TimeZone::createTimeZone(u"UTC"));
  std::unique_ptr<icu::Calendar> calendar(
      icu::Calendar::createInstance(icu::TimeZone::createTimeZone(u"UTC"), status));
  ASSERT_TRUE(U_SUCCESS(status));
  const QDate first(1900, 1, 1);
  // Both ends are included. The whole span lies after the 1582 switch, before which ICU's default
  // calendar is Julian and QDate's is not.
  std::uniform_int_distribution<qint64> days(0, first.daysTo(QDate(2100, 12, 31)));
  for (int i = 0; i < kDraws; ++i) {
    const QDate d = first.addDays(days(random_));
    calendar->clear();
    // ICU counts months from 0, QDate from 1. The clear above removes the milliseconds that set
    // leaves alone.
    calendar->set(d.year(), d.month() - 1, d.day(), 12, 0, 0);
    const UDate when = calendar->getTime(status);
    icu::UnicodeString text;
    icuFormat.format(when, text);
    ASSERT_TRUE(U_SUCCESS(status));
    ASSERT_EQ(formats_.mediumDate(d), fromIcu(text)) << d.toString(Qt::ISODate).toStdString();
  }
}

}  // namespace
}  // namespace tavrel::formatting
