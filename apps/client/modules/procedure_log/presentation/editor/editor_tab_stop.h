#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>

// The keyboard order of the editor's fields. A control carries its stop as
// an attached value (`EditorTabStop.stop: EditorTabStops.lastName`, the QML singleton
// holding these values); every
// focusable item inside that control shares the stop. The panel's focus
// scope (EditorFocusScope) walks stops in this order.
//
// Thread rules: the application's thread only.
namespace tavrel::client::procedure_editor {

class EditorTabStop : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("An attached value only.")
  QML_ATTACHED(EditorTabStop)

  Q_PROPERTY(int stop READ stop WRITE setStop NOTIFY stopChanged FINAL)

 public:
  // Positions are the order; frozen for the panel's tests and layout.
  enum Stop : int {
    lastName,
    firstName,
    birthDate,
    sex,
    tags,
    surgeryDate,
    duration,
    pathologies,
    side,
    surgeryTypes,
    laboratory,
    notes,
    adverseEvent,
    adverseEventType,
    adverseEventSeverity,
    adverseEventDescription,
    codification,
    actCoding,
    overFee,
    beneficiary,
    emergency,
    overFeeReason,
    estimateGiven,
    payments,
    postOpOutcome,
    followUpNotes,
    satisfaction,
  };
  Q_ENUM(Stop)

  // No stop set: the item comes after every field.
  static constexpr int kNone = -1;

  using QObject::QObject;

  int stop() const { return stop_; }
  void setStop(int stop);

  static EditorTabStop* qmlAttachedProperties(QObject* object);

 signals:
  void stopChanged();

 private:
  int stop_ = kNone;
};

}  // namespace tavrel::client::procedure_editor
