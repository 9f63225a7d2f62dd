#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <array>

// The 29 fields of a procedure's editable content, in the order of the
// record's fields, and which of them change the price (a change of one of
// those asks the core for a new quote).
//
// Thread rules: constants; any thread.
namespace tavrel::client::procedure_editor {

// A gadget for the names of its values (QMetaEnum). QML reads the values
// from a singleton of the same name, since QML takes a lowercase name after
// a type for a property.
struct ProcedureFieldValues {
  Q_GADGET

 public:
  enum Value : int {
    surgeryDate,
    lastName,
    firstName,
    birthDate,
    sex,
    tags,
    pathologies,
    laterality,
    surgeryTypes,
    laboratory,
    duration,
    notes,
    acts,
    overFee,
    beneficiary,
    emergency,
    overFeeReason,
    estimateGiven,
    dismissedSuggestions,
    payments,
    settled,
    adverseEvent,
    adverseEventType,
    adverseEventSeverity,
    adverseEventDescription,
    postOpOutcome,
    followUpNotes,
    satisfaction,
    dismissedAttention,
  };
  Q_ENUM(Value)
};

using ProcedureField = ProcedureFieldValues::Value;

inline constexpr int kProcedureFieldCount = 29;

// Whether a change of `field` asks for a new quote.
constexpr bool requotes(ProcedureField field) {
  constexpr std::array<bool, kProcedureFieldCount> table = {
      true,   // surgeryDate
      false,  // lastName
      false,  // firstName
      true,   // birthDate
      true,   // sex
      false,  // tags
      false,  // pathologies
      true,   // laterality
      false,  // surgeryTypes
      false,  // laboratory
      false,  // duration
      false,  // notes
      true,   // acts
      true,   // overFee
      true,   // beneficiary
      true,   // emergency
      true,   // overFeeReason
      true,   // estimateGiven
      true,   // dismissedSuggestions
      true,   // payments
      true,   // settled
      false,  // adverseEvent
      false,  // adverseEventType
      false,  // adverseEventSeverity
      false,  // adverseEventDescription
      false,  // postOpOutcome
      false,  // followUpNotes
      false,  // satisfaction
      false,  // dismissedAttention
  };
  const int index = static_cast<int>(field);
  return index >= 0 && index < kProcedureFieldCount && table[index];
}

// Whether the billing or payments card shows the field, or what the quote
// makes of it: the cards are refreshed after a change of such a field only,
// so that a keystroke in the patient's name or the notes leaves their rows
// alone. The surgery types bring linked acts and rank the picker's acts;
// the attention dismissed filters the compliance notices.
constexpr bool shownOnCards(ProcedureField field) {
  return requotes(field) || field == ProcedureField::surgeryTypes ||
         field == ProcedureField::dismissedAttention;
}

// Whether `index` names a field.
constexpr bool isProcedureFieldIndex(int index) {
  return index >= 0 && index < kProcedureFieldCount;
}

}  // namespace tavrel::client::procedure_editor
