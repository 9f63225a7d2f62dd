/*
 * Plays the two sides of a form input against each other: a field that gains focus, receives text
 * and loses focus, and a screen that stores the reported value and sets it again. The tests follow
 * three outputs of the model: its text, its error message and the values it reports. They show
 * that typed text has priority while the field has focus, and that losing focus is the moment when
 * text is reformatted, put back or marked.
 */
#include "client/design_system/forms/value_input_model.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace tavrel::design_system {
namespace {

using Kind = ValueInputModel::Kind;

// Dates travel as a QDateTime at local midnight, so reports compare equal only if the model builds
// them the same way.
QVariant day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

// A caller that stores every reported value and redraws the input with it,
// as a screen does.
class Caller {
 public:
  explicit Caller(Kind kind, const QVariant& initial = {}, bool required = false) {
    model.setKind(kind);
    model.setRequired(required);
    model.setInvalidMessage(u"invalide"_qs);
    // Set before the signal is connected, so the initial value can never end up in the reports.
    model.setValue(initial);
    QObject::connect(&model, &ValueInputModel::edited, &model, [this](const QVariant& v) {
      reports.append(v);
      if (redraws) model.setValue(v);
    });
  }
  // Types `text` as the whole new content of the focused field.
  Caller& type(const QString& text) {
    model.setFocused(true);
    model.edit(text);
    return *this;
  }
  Caller& blur() {
    model.setFocused(false);
    return *this;
  }

  ValueInputModel model;
  QVariantList reports;
  // When false, reports are recorded but not set again, as with a screen whose value comes from
  // elsewhere.
  bool redraws = true;
};

// Money and rates are whole hundredths, durations are minutes. 1250 shows as "12,50" for money but
// "12,5" for a rate, and 90 minutes as 1 h 30 with no-break spaces.
TEST(ValueInputModel, ShowsTheFormattedValueAtFirst) {
  EXPECT_EQ(Caller(Kind::Money, 1250).model.text(), u"12,50"_qs);
  EXPECT_EQ(Caller(Kind::Percent, 1250).model.text(), u"12,5"_qs);
  EXPECT_EQ(Caller(Kind::Duration, 90).model.text(), u"1\u00A0h\u00A030"_qs);
  EXPECT_EQ(Caller(Kind::Date, day(2024, 3, 12)).model.text(), u"12/03/2024"_qs);
  EXPECT_EQ(Caller(Kind::Money).model.text(), QString());
}

// In the reports, {} means that no signal came, while {QVariant()} is one report of "no value".
// Invalid money keeps the stored value, but an invalid rate reports none. An incomplete date gets
// no message as long as the field has focus.
TEST(ValueInputModel, CommitAtEachKeystroke) {
  const struct {
    const char* name;
    Kind kind;
    QVariant initial;
    bool required;
    const char* typed;
    QVariantList reports;
    const char* error;
  } cases[] = {
      {"money valid", Kind::Money, 1200, false, "12,5", {1250}, ""},
      {"money same value", Kind::Money, 1200, false, "12,00", {}, ""},
      {"money invalid keeps the value", Kind::Money, 1200, false, "1.2.3", {}, "invalide"},
      {"money emptied reports none", Kind::Money, QVariant(), false, " ", {QVariant()}, ""},
      {"rate invalid reports none", Kind::Percent, 1250, false, "150", {QVariant()}, "invalide"},
      {"rate emptied from none reports nothing", Kind::Percent, QVariant(), false, "", {}, ""},
      {"duration", Kind::Duration, QVariant(), false, "1h30", {90}, ""},
      {"duration invalid", Kind::Duration, 60, false, "1h60", {}, "invalide"},
      {"date complete", Kind::Date, QVariant(), false, "12032024", {day(2024, 3, 12)}, ""},
      {"date same day", Kind::Date, day(2024, 3, 12), false, "12/03/2024", {}, ""},
      {"date impossible day", Kind::Date, QVariant(), false, "31022024", {}, "invalide"},
      {"date incomplete leaves no error", Kind::Date, QVariant(), false, "1203", {}, ""},
      {"optional date emptied", Kind::Date, day(2024, 3, 12), false, "", {QVariant()}, ""},
      {"required date emptied", Kind::Date, day(2024, 3, 12), true, "", {}, ""},
  };
  for (const auto& c : cases) {
    // A fresh caller per case keeps focus, text and reports from leaking into the next. Focus is
    // not lost here, so the results are those of typing alone.
    Caller caller(c.kind, c.initial, c.required);
    caller.type(QString::fromUtf8(c.typed));
    EXPECT_EQ(caller.reports, c.reports) << c.name;
    EXPECT_EQ(caller.model.errorText(), QString::fromUtf8(c.error)) << c.name;
  }
}

// The stored 1200 was never replaced, so losing focus can restore its text, "12", and drop the
// message.
TEST(ValueInputModel, MoneyInvalidTextIsPutBackAfterFocusLoss) {
  Caller caller(Kind::Money, 1200);
  caller.type(u"1.2.3"_qs);
  EXPECT_EQ(caller.model.text(), u"1.2.3"_qs);
  EXPECT_EQ(caller.model.errorText(), u"invalide"_qs);
  caller.blur();
  EXPECT_EQ(caller.model.text(), u"12"_qs);
  EXPECT_TRUE(caller.model.errorText().isEmpty());
  EXPECT_TRUE(caller.reports.isEmpty());
}

// Unlike money, the rate was already reported as none at the keystroke, so there is no earlier
// value to put back and the text stays for correction.
TEST(ValueInputModel, InvalidRateStaysWithItsMessage) {
  Caller caller(Kind::Percent, 1250);
  caller.type(u"100,01"_qs).blur();
  EXPECT_EQ(caller.model.text(), u"100,01"_qs);
  EXPECT_EQ(caller.model.errorText(), u"invalide"_qs);
  EXPECT_EQ(caller.reports, QVariantList{QVariant()});
}

TEST(ValueInputModel, NewValueWhileTypingWaitsForFocusLoss) {
  for (Kind kind : {Kind::Text, Kind::Money, Kind::Percent, Kind::Duration, Kind::Date}) {
    const QVariant first = kind == Kind::Date   ? day(2024, 1, 1)
                           : kind == Kind::Text ? QVariant(u"a"_qs)
                                                : QVariant(100);
    // Differs from both the first value and the typed one, so the final text shows which of the
    // three won.
    const QVariant merged = kind == Kind::Date   ? day(2025, 6, 30)
                            : kind == Kind::Text ? QVariant(u"b"_qs)
                                                 : QVariant(300);
    Caller caller(kind, first);
    // Keeps the typed value from being set again, so the next setValue() is the only change from
    // outside.
    caller.redraws = false;
    const QString typed = kind == Kind::Date ? u"01/01/2020"_qs : u"2"_qs;
    caller.type(typed);
    caller.model.setValue(merged);
    EXPECT_EQ(caller.model.text(), typed) << int(kind);
    caller.blur();
    // An untouched model given the same value supplies the expected text, which avoids spelling
    // out a format for each kind.
    ValueInputModel expected;
    expected.setKind(kind);
    expected.setValue(merged);
    EXPECT_EQ(caller.model.text(), expected.text()) << int(kind);
  }
}

TEST(ValueInputModel, DurationIsReformattedOnFocusLoss) {
  Caller caller(Kind::Duration);
  caller.type(u"90"_qs).blur();
  EXPECT_EQ(caller.model.text(), u"1\u00A0h\u00A030"_qs);
  // One report only: the reformatting on focus loss does not report the value again.
  EXPECT_EQ(caller.reports, QVariantList{90});
}

TEST(ValueInputModel, DateFocusLoss) {
  {
    Caller caller(Kind::Date, day(2024, 3, 12), true);
    caller.type(QString()).blur();
    EXPECT_EQ(caller.model.text(), u"12/03/2024"_qs) << "a required date cannot be emptied";
  }
  {
    Caller caller(Kind::Date, day(2024, 3, 12));
    // The text gets shorter, so the date mask adds no slash after the month. The loss of focus
    // then turns the incomplete date into an error, without reporting a value.
    caller.type(u"1203"_qs).blur();
    EXPECT_EQ(caller.model.text(), u"12/03"_qs) << "the marked text stays with its message";
    EXPECT_TRUE(caller.reports.isEmpty());
    EXPECT_EQ(caller.model.errorText(), u"invalide"_qs);
  }
}

TEST(ValueInputModel, FilteredKeystrokeReplacesTheText) {
  Caller caller(Kind::Money);
  int replaced = 0;
  QObject::connect(&caller.model, &ValueInputModel::textReplaced, [&replaced] { ++replaced; });
  // These are full-width digits, which the money field refuses. The model's text was empty and
  // stays empty, so a separate signal has to tell the field to drop what it shows.
  caller.type(u"\uFF11\uFF12"_qs);
  EXPECT_EQ(caller.model.text(), QString());
  EXPECT_EQ(replaced, 1);
  caller.type(u"12"_qs);
  EXPECT_EQ(replaced, 1) << "an accepted keystroke leaves the field's text alone";
}

// Picking is an explicit choice and is reported even without a change, whereas typing the same day
// reports nothing.
TEST(ValueInputModel, PickedDateIsReportedEvenWhenTheSame) {
  Caller caller(Kind::Date, day(2024, 3, 12));
  caller.model.pick(day(2024, 3, 12));
  EXPECT_EQ(caller.reports, QVariantList{day(2024, 3, 12)});
}

}  // namespace
}  // namespace tavrel::design_system
