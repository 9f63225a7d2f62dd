#pragma once

// The state of one bound input (text, money, rate, duration or date): the
// shown text, its error message, and the rules that decide when a keystroke
// reports a value to the caller and when the caller's value is put back
// into the text. The QML field shows `text` and `errorText`, passes every
// edit to `edit()` and its focus to `focused`; the caller binds `value` and
// stores what `edited` reports. The model never changes `value` itself.
//
// Values: money in cents, rates in hundredths of a percent, durations in
// minutes (all integers), dates as a local date-time at midnight; an
// undefined or null value is "none".
//
// GUI thread only.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

#include "client/design_system/forms/value_parsing.h"

namespace tavrel::design_system {

class ValueInputModel : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  enum Kind { Text, Money, Percent, Duration, Date };
  Q_ENUM(Kind)

 private:
  Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged FINAL)
  Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged FINAL)
  Q_PROPERTY(bool required READ required WRITE setRequired NOTIFY requiredChanged FINAL)
  Q_PROPERTY(QString invalidMessage READ invalidMessage WRITE setInvalidMessage NOTIFY
                 invalidMessageChanged FINAL)
  Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged FINAL)
  Q_PROPERTY(QString text READ text NOTIFY textReplaced FINAL)
  Q_PROPERTY(int caret READ caret NOTIFY textReplaced FINAL)
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged FINAL)

 public:
  explicit ValueInputModel(QObject* parent = nullptr);

  Kind kind() const { return kind_; }
  void setKind(Kind kind);
  QVariant value() const { return value_; }
  void setValue(const QVariant& value);
  bool required() const { return required_; }
  void setRequired(bool required);
  QString invalidMessage() const { return invalidMessage_; }
  void setInvalidMessage(const QString& message);
  bool focused() const { return focused_; }
  void setFocused(bool focused);
  QString text() const { return text_; }
  int caret() const { return caret_; }
  QString errorText() const { return errorText_; }

  // One edit of the field (keystroke, paste, deletion): the filtered or
  // masked text becomes the shown text (textReplaced when it differs from
  // `newText`), then the commit rule runs and may emit `edited`.
  Q_INVOKABLE void edit(const QString& newText);
  // A value picked outside the text (the calendar): shown, error cleared and
  // reported even when it is the same day.
  Q_INVOKABLE void pick(const QVariant& value);

  // The caller's value as an integer or a day, none for undefined or null.
  std::optional<qint64> integerValue() const;
  std::optional<QDate> dateValue() const;

 signals:
  void kindChanged();
  void valueChanged();
  void requiredChanged();
  void invalidMessageChanged();
  void focusedChanged();
  // The shown text was set by the model (put back, masked or filtered).
  void textReplaced();
  void errorTextChanged();
  // A value the user committed, for the caller to store.
  void edited(const QVariant& value);

 private:
  QString formatted() const;
  bool textShowsValue() const;
  void commit();
  void putBack();
  void leave();
  void setText(const QString& text);
  void setError(const QString& error);
  void report(const QVariant& value);
  QVariant noneValue() const { return QVariant(); }

  Kind kind_ = Text;
  QVariant value_;
  bool required_ = false;
  QString invalidMessage_;
  bool focused_ = false;
  QString text_;
  int caret_ = 0;
  QString errorText_;
  bool started_ = false;
};

}  // namespace tavrel::design_system
