/*
 * Keeps an input's text and the caller's value in step. A keystroke enters through edit(), which
 * filters or masks the text, stores it and runs commit(); that parses it and may emit edited,
 * leaving value_ alone. The caller's answer arrives through setValue(), and putBack() then
 * rewrites the text only if the field has no focus and the text does not already stand for that
 * value. Losing focus runs leave(), which settles what typing left open.
 */
#include "client/design_system/forms/value_input_model.h"

#include <QDateTime>

#include "client/foundation/formatting/app_formats.h"

namespace tavrel::design_system {
namespace {

bool isNone(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool blank(const QString& text) { return text.trimmed().isEmpty(); }

QVariant dayValue(const QDate& date) { return QDateTime(date, QTime(0, 0)); }

}  // namespace

ValueInputModel::ValueInputModel(QObject* parent) : QObject(parent) {}

void ValueInputModel::setKind(Kind kind) {
  if (kind == kind_) return;
  kind_ = kind;
  emit kindChanged();
  // A new kind shows the value in its own format (QML may set the value
  // before the kind).
  if (!focused_) {
    setText(formatted());
    setError({});
  }
}

void ValueInputModel::setInvalidMessage(const QString& message) {
  if (message == invalidMessage_) return;
  invalidMessage_ = message;
  emit invalidMessageChanged();
}

void ValueInputModel::setRequired(bool required) {
  if (required == required_) return;
  required_ = required;
  emit requiredChanged();
}

std::optional<qint64> ValueInputModel::integerValue() const {
  if (isNone(value_)) return std::nullopt;
  bool ok = false;
  const qint64 v = value_.toLongLong(&ok);
  return ok ? std::optional<qint64>(v) : std::nullopt;
}

std::optional<QDate> ValueInputModel::dateValue() const {
  if (isNone(value_)) return std::nullopt;
  if (value_.canConvert<QDateTime>()) {
    const QDateTime t = value_.toDateTime();
    // toLocalTime() comes before date(), so a UTC time gives the user's day: at UTC+2, 31 May
    // 22:00 UTC is read as 1 June.
    if (t.isValid()) return t.toLocalTime().date();
  }
  const QDate d = value_.toDate();
  return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

QString ValueInputModel::formatted() const {
  switch (kind_) {
    case Text:
      return isNone(value_) ? QString() : value_.toString();
    case Money:
      return formatMoney(integerValue());
    case Percent:
      return formatPercent(integerValue());
    case Duration: {
      const std::optional<qint64> minutes = integerValue();
      return minutes ? formatting::duration(*minutes) : QString();
    }
    case Date:
      return formatDate(dateValue());
  }
  return {};
}

bool ValueInputModel::textShowsValue() const {
  switch (kind_) {
    case Text:
    case Date:
      return text_ == formatted();
    // Numbers are compared after parsing, so a typed "12,5" is left alone for 1250 cents although
    // formatted() gives "12,50". Unparsable text gives none and therefore matches a none value.
    case Money:
      return parseMoney(text_) == integerValue();
    case Percent:
      return parsePercent(text_) == integerValue();
    case Duration:
      return parseDuration(text_) == integerValue();
  }
  return true;
}

void ValueInputModel::setValue(const QVariant& value) {
  if (value == value_ && started_) return;
  value_ = value;
  started_ = true;
  emit valueChanged();
  putBack();
}

void ValueInputModel::setFocused(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  emit focusedChanged();
  if (!focused_) leave();
}

void ValueInputModel::setText(const QString& text) {
  // No test for equal text: when "12" becomes "12a" in a money field, the filtered text is again
  // "12", yet the field must hear textReplaced to drop the "a".
  text_ = text;
  caret_ = static_cast<int>(text.size());
  emit textReplaced();
}

void ValueInputModel::setError(const QString& error) {
  if (error == errorText_) return;
  errorText_ = error;
  emit errorTextChanged();
}

void ValueInputModel::report(const QVariant& value) { emit edited(value); }

void ValueInputModel::putBack() {
  if (focused_ || textShowsValue()) return;
  setText(formatted());
  setError({});
}

void ValueInputModel::leave() {
  // putBack() would keep "90" because it parses to the stored 90 minutes, so a valid duration is
  // rewritten here in its display form.
  if (kind_ == Duration && errorText_.isEmpty() && integerValue()) {
    setText(formatted());
  }
  // commit() sets no message for an unfinished date such as "12/0"; it is set here, once the user
  // leaves.
  if (kind_ == Date) {
    if (text_.isEmpty() && required_) {
      setText(formatted());
      setError({});
    } else if (!text_.isEmpty() && !parseDate(text_)) {
      // The message just set stays: putting the value back would hide it.
      setError(invalidMessage_);
      return;
    }
  }
  // With 1234 cents stored, "12,345" goes back to "12,34" and its message clears; with none
  // stored, the same text and its message stay.
  putBack();
}

void ValueInputModel::edit(const QString& newText) {
  QString shown;
  if (kind_ == Date) {
    shown = applyDateMask(text_, newText).text;
  } else {
    const InputKind inputKind = kind_ == Money      ? InputKind::money
                                : kind_ == Percent  ? InputKind::percent
                                : kind_ == Duration ? InputKind::duration
                                                    : InputKind::text;
    shown = filterKeystrokes(inputKind, newText);
  }
  if (shown != newText) {
    setText(shown);
  } else {
    text_ = shown;
    caret_ = static_cast<int>(shown.size());
  }
  commit();
}

void ValueInputModel::pick(const QVariant& value) {
  // Formats the picked day without taking it as the caller's value.
  const QVariant callers = value_;
  value_ = value;
  const QString shown = formatted();
  // Restored before any signal goes out, so a handler of textReplaced or edited still reads the
  // caller's value.
  value_ = callers;
  setText(shown);
  setError({});
  report(value);
}

void ValueInputModel::commit() {
  switch (kind_) {
    case Text:
      report(text_);
      return;
    case Money:
    case Duration: {
      if (blank(text_)) {
        setError({});
        report(noneValue());
        return;
      }
      const std::optional<qint64> v = kind_ == Money ? parseMoney(text_) : parseDuration(text_);
      if (!v) {
        setError(invalidMessage_);
        return;
      }
      setError({});
      if (v != integerValue()) report(*v);
      return;
    }
    // Unlike money, where unparsable text reports nothing, a rate that stops parsing is withdrawn:
    // going from "15" to "150" reports none, and hadValue prevents a repeat once the caller has
    // stored that.
    case Percent: {
      const bool hadValue = integerValue().has_value();
      if (blank(text_)) {
        setError({});
        if (hadValue) report(noneValue());
        return;
      }
      const std::optional<qint64> v = parsePercent(text_);
      if (!v) {
        setError(invalidMessage_);
        if (hadValue) report(noneValue());
        return;
      }
      setError({});
      if (v != integerValue()) report(*v);
      return;
    }
    case Date: {
      if (text_.isEmpty()) {
        setError({});
        // A required date is not withdrawn when emptied; leave() restores the caller's day.
        if (!required_) report(noneValue());
        return;
      }
      const std::optional<QDate> d = parseDate(text_);
      if (!d) {
        // A shorter text is still being typed and leaves the message as it is; "31/02/2024" is
        // complete but no real day.
        if (text_.size() == 10) setError(invalidMessage_);
        return;
      }
      setError({});
      if (d != dateValue()) report(dayValue(*d));
      return;
    }
  }
}

}  // namespace tavrel::design_system
