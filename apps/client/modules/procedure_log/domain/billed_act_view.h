#pragma once

#include <QtQml/qqmlregistration.h>

#include <QString>
#include <QVariantList>
#include <optional>

#include "client/design_system/feedback/tone_notice.h"
#include "client/foundation/bridge/client_records.h"
#include "client/foundation/formatting/app_formats.h"
#include "client/modules/procedure_log/domain/act_pricing.h"

// What a billed act's tile shows, from the act's code and label, the
// user's own choices and the priced line (none while no quote prices the
// act): the amount and its tooltip, which coding controls apply with
// their options, values and hints, and the coding notices. The tile
// computes nothing itself; the core's line is formatted here.
//
// Thread rules: a plain value and pure functions; any thread.
namespace tavrel::client::billing {

// A modifier's chip: its letter, and its label as the chip's tooltip.
struct ModifierChoice {
  Q_GADGET
  QML_VALUE_TYPE(modifierChoice)
  Q_PROPERTY(QString letter MEMBER letter FINAL)
  Q_PROPERTY(QString label MEMBER label FINAL)

 public:
  QString letter;
  QString label;

  friend bool operator==(const ModifierChoice&, const ModifierChoice&) = default;
};

// The user's own choices for one act; none means automatic.
struct ActSelection {
  std::optional<quint8> activity;
  std::optional<bridge::AssociationCode> association;
  QString modifiers;
  std::optional<quint8> phase;
  std::optional<bridge::LimbSide> side;

  static ActSelection of(const bridge::BilledActInput& act);
};

class BilledActView {
  Q_GADGET
  QML_VALUE_TYPE(billedActView)
  Q_PROPERTY(QString code READ code CONSTANT FINAL)
  Q_PROPERTY(QString label READ label CONSTANT FINAL)
  Q_PROPERTY(bool priced READ priced CONSTANT FINAL)
  Q_PROPERTY(QString amount READ amount CONSTANT FINAL)
  Q_PROPERTY(QString amountTooltip READ amountTooltip CONSTANT FINAL)
  Q_PROPERTY(QString officialLabel READ officialLabel CONSTANT FINAL)
  Q_PROPERTY(bool showSide READ showSide CONSTANT FINAL)
  Q_PROPERTY(QVariant side READ side CONSTANT FINAL)
  Q_PROPERTY(QString sideHint READ sideHint CONSTANT FINAL)
  // Of modifierChoice for the modifier chips; the selected letters.
  Q_PROPERTY(QVariantList modifiers READ modifiers CONSTANT FINAL)
  Q_PROPERTY(QStringList modifierLetters READ modifierLetters CONSTANT FINAL)
  // Of choiceOption, as are the phases; empty under two choices.
  Q_PROPERTY(QVariantList activities READ activities CONSTANT FINAL)
  Q_PROPERTY(QVariant activity READ activity CONSTANT FINAL)
  Q_PROPERTY(QVariantList phases READ phases CONSTANT FINAL)
  Q_PROPERTY(QVariant phase READ phase CONSTANT FINAL)
  Q_PROPERTY(bool showAssociation READ showAssociation CONSTANT FINAL)
  Q_PROPERTY(QVariant association READ association CONSTANT FINAL)
  Q_PROPERTY(QString associationHint READ associationHint CONSTANT FINAL)
  Q_PROPERTY(bool hasControls READ hasControls CONSTANT FINAL)
  Q_PROPERTY(bool notInReferenceWarning READ notInReferenceWarning CONSTANT FINAL)
  // Of toneNotice, in order: the line's issues, then the extra ones.
  Q_PROPERTY(QVariantList notices READ notices CONSTANT FINAL)

 public:
  BilledActView() = default;
  // `officialLabel` is the act's official nomenclature label, if any;
  // `sideShown` whether the procedure is bilateral.
  static BilledActView of(const std::optional<QString>& code, const QString& label,
                          const ActSelection& selection, const std::optional<ActPricing>& pricing,
                          bool showAssociation, bool sideShown,
                          const std::optional<QString>& officialLabel,
                          const std::vector<bridge::BillingIssue>& extraIssues);

  QString code() const { return code_; }
  QString label() const { return label_; }
  bool priced() const { return priced_; }
  QString amount() const { return amount_; }
  QString amountTooltip() const { return amountTooltip_; }
  QString officialLabel() const { return officialLabel_; }
  bool showSide() const { return showSide_; }
  QVariant side() const { return side_; }
  QString sideHint() const { return sideHint_; }
  QVariantList modifiers() const { return modifiers_; }
  QStringList modifierLetters() const { return modifierLetters_; }
  QVariantList activities() const { return activities_; }
  QVariant activity() const { return activity_; }
  QVariantList phases() const { return phases_; }
  QVariant phase() const { return phase_; }
  bool showAssociation() const { return showAssociation_; }
  QVariant association() const { return association_; }
  QString associationHint() const { return associationHint_; }
  bool hasControls() const {
    return showSide_ || !modifiers_.isEmpty() || !activities_.isEmpty() || !phases_.isEmpty() ||
           showAssociation_;
  }
  bool notInReferenceWarning() const { return notInReferenceWarning_; }
  QVariantList notices() const { return notices_; }

  // Equal views keep their tiles when the rows are read again.
  friend bool operator==(const BilledActView&, const BilledActView&) = default;

 private:
  QString code_;
  QString label_;
  bool priced_ = false;
  QString amount_;
  QString amountTooltip_;
  QString officialLabel_;
  bool showSide_ = false;
  QVariant side_;
  QString sideHint_;
  QVariantList modifiers_;
  QStringList modifierLetters_;
  QVariantList activities_;
  QVariant activity_;
  QVariantList phases_;
  QVariant phase_;
  bool showAssociation_ = false;
  QVariant association_;
  QString associationHint_;
  bool notInReferenceWarning_ = false;
  QVariantList notices_;
};

// A billing issue as a notice: "danger" when severe, else "warning".
design_system::ToneNotice issueNotice(const bridge::BillingIssue& issue,
                                      const formatting::AppFormats& formats);

// The amount's tooltip lines: the base tariff, then the association's
// label, or the association rate when it is not 100 %.
QString amountTooltip(const ActPricing& pricing, const formatting::AppFormats& formats);

}  // namespace tavrel::client::billing
