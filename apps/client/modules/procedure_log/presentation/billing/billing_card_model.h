#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>

#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/presentation/billing/billing_card_source.h"
#include "client/modules/procedure_log/presentation/catalogs/acts_picker_model.h"

// The billing card's state: the acts picker over the procedure's acts,
// the billed acts in billing order with their tiles' views and
// suggestions, the fee circumstances, the quote's findings and issues and
// the summary's figures. Everything comes from the source (the procedure
// and its latest quote); every change goes back to it. The host calls
// `refresh` whenever the procedure's editor notifies.
//
// Thread rules: the application's thread only.
namespace tavrel::client::billing {

class BillingCardModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The procedure's editor makes the billing card's state.")
  Q_PROPERTY(tavrel::client::catalogs::ActsPickerModel* actsPicker READ actsPicker CONSTANT FINAL)
  Q_PROPERTY(
      tavrel::client::billing::BillingProfileStore* profileStore READ profileStore CONSTANT FINAL)
  Q_PROPERTY(bool hasActs READ hasActs NOTIFY changed FINAL)
  // Of billedActRow (billed_act_row.h), in billing order.
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed FINAL)
  Q_PROPERTY(QVariant overFee READ overFee NOTIFY changed FINAL)
  Q_PROPERTY(int beneficiary READ beneficiary NOTIFY changed FINAL)
  Q_PROPERTY(bool emergency READ emergency NOTIFY changed FINAL)
  Q_PROPERTY(bool showReason READ showReason NOTIFY changed FINAL)
  Q_PROPERTY(QVariant overFeeReason READ overFeeReason NOTIFY changed FINAL)
  Q_PROPERTY(bool estimateGiven READ estimateGiven NOTIFY changed FINAL)
  // Of toneNotice, as are the issues.
  Q_PROPERTY(QVariantList findings READ findings NOTIFY changed FINAL)
  Q_PROPERTY(bool profileMissing READ profileMissing NOTIFY changed FINAL)
  Q_PROPERTY(QVariantList issues READ issues NOTIFY changed FINAL)
  Q_PROPERTY(QString ccamTariff READ ccamTariff NOTIFY changed FINAL)
  Q_PROPERTY(QString grid READ grid NOTIFY changed FINAL)
  Q_PROPERTY(QString overFeeAmount READ overFeeAmount NOTIFY changed FINAL)
  Q_PROPERTY(QString total READ total NOTIFY changed FINAL)
  // Of choiceOption: the coverage and over-fee reason choices.
  Q_PROPERTY(QVariantList beneficiaries READ beneficiaries CONSTANT FINAL)
  Q_PROPERTY(QVariantList reasons READ reasons CONSTANT FINAL)

 public:
  // `source` is borrowed and must outlive the model; the stores are
  // borrowed too (the catalog store names the acts, the profile store is
  // the one the profile prompt saves through).
  BillingCardModel(BillingCardSource& source, catalogs::CatalogStore* catalogs,
                   BillingProfileStore* profiles, QObject* parent = nullptr);

  catalogs::ActsPickerModel* actsPicker() { return &picker_; }
  BillingProfileStore* profileStore() const { return profiles_; }
  bool hasActs() const { return !rows_.isEmpty(); }
  QVariantList rows() const { return rows_; }
  QVariant overFee() const;
  int beneficiary() const;
  bool emergency() const;
  bool showReason() const;
  QVariant overFeeReason() const;
  bool estimateGiven() const;
  QVariantList findings() const { return findings_; }
  bool profileMissing() const { return profileMissing_; }
  QVariantList issues() const { return issues_; }
  QString ccamTariff() const;
  QString grid() const;
  QString overFeeAmount() const;
  QString total() const;
  QVariantList beneficiaries() const;
  QVariantList reasons() const;

  Q_INVOKABLE void refresh();

  // What the fields report: cents or null; a coverage's wire index, or
  // undefined for a press on the chosen one (standard); a reason's index
  // or null.
  Q_INVOKABLE void setOverFee(const QVariant& cents);
  Q_INVOKABLE void setBeneficiary(const QVariant& beneficiary);
  Q_INVOKABLE void setEmergency(bool emergency);
  Q_INVOKABLE void setOverFeeReason(const QVariant& reason);
  Q_INVOKABLE void setEstimateGiven(bool given);
  // A tile's choices, by the act's stored position; null or undefined
  // returns the setting to automatic.
  Q_INVOKABLE void toggleModifier(int position, const QString& letter);
  Q_INVOKABLE void setActivity(int position, const QVariant& activity);
  Q_INVOKABLE void setPhase(int position, const QVariant& phase);
  Q_INVOKABLE void setAssociation(int position, const QVariant& code);
  Q_INVOKABLE void setSide(int position, const QVariant& side);
  Q_INVOKABLE void removeActAt(int position);
  Q_INVOKABLE void addSuggestion(const QString& code, const QString& label);
  // Hides the code on every act and announces it (`suggestionDismissed`)
  // for the snack bar's "Annuler".
  Q_INVOKABLE void dismissSuggestion(const QString& code);
  Q_INVOKABLE void restoreSuggestion(const QString& code);

 signals:
  void changed();
  // The French text of a failure to show (adding an act, a suggestion).
  void failed(const QString& message);
  // "<code> masqué pour cette intervention".
  void suggestionDismissed(const QString& code, const QString& message);

 private:
  BillingCardSource& source_;
  QPointer<catalogs::CatalogStore> catalogs_;
  QPointer<BillingProfileStore> profiles_;
  catalogs::ActsPickerModel picker_;
  QVariantList rows_;
  QVariantList findings_;
  QVariantList issues_;
  bool profileMissing_ = false;

  // False while the procedure has acts and no quote, or a quote without
  // total (nothing could be priced): then neither the CCAM tariff nor the
  // total is shown as an amount.
  bool tariffKnown() const;
};

}  // namespace tavrel::client::billing
