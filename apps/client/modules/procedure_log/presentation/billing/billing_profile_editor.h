#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <optional>

#include "client/modules/procedure_log/data/billing_profile_store.h"

// The billing profile dialog's state: the chosen specialty, sector and
// practice option, the options the choice allows (an option no longer
// allowed falls back to none), the hint under them, and the save of the
// result through the store. Enumerations cross to QML as wire indices;
// no sector is -1.
//
// Thread rules: the application's thread only.
namespace tavrel::client::billing {

class BillingProfileEditor : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(BillingProfileStore* store READ store WRITE setStore NOTIFY storeChanged FINAL)
  Q_PROPERTY(int specialty READ specialty WRITE setSpecialty NOTIFY specialtyChanged FINAL)
  // Saving needs a sector: canSave follows it alone.
  Q_PROPERTY(int sector READ sector WRITE setSector NOTIFY sectorChanged FINAL)
  Q_PROPERTY(bool canSave READ canSave NOTIFY sectorChanged FINAL)
  Q_PROPERTY(int option READ option NOTIFY optionChanged FINAL)
  // Of choiceOption, in the dialog's order.
  Q_PROPERTY(QVariantList specialties READ specialties CONSTANT FINAL)
  Q_PROPERTY(QVariantList sectors READ sectors CONSTANT FINAL)
  // What the specialty and the sector allow, and the hint that says why
  // the choice is short: both follow the pair.
  Q_PROPERTY(QVariantList options READ options NOTIFY allowedChanged FINAL)
  Q_PROPERTY(QString hint READ hint NOTIFY allowedChanged FINAL)

 public:
  explicit BillingProfileEditor(QObject* parent = nullptr);

  // Borrowed; it must outlive the editor or be cleared first.
  BillingProfileStore* store() const { return store_; }
  void setStore(BillingProfileStore* store);

  // Starts from `initial`, or from surgery, no sector and no option.
  void start(const std::optional<BillingProfile>& initial);
  // Starts from the store's profile.
  Q_INVOKABLE void load();

  int specialty() const { return static_cast<int>(specialty_); }
  void setSpecialty(int specialty);
  int sector() const { return sector_.has_value() ? static_cast<int>(*sector_) : -1; }
  void setSector(int sector);
  int option() const { return static_cast<int>(option_); }
  // Another option; none, or an option not allowed, stores none.
  Q_INVOKABLE void setOption(const QVariant& option);
  QVariantList specialties() const;
  QVariantList sectors() const;
  QVariantList options() const;
  QString hint() const;
  bool canSave() const { return sector_.has_value(); }
  // REQUIRES: canSave().
  BillingProfile result() const;

  // Saves the result through the store: `saved`, or `failed` with the
  // French text of the core's error. Nothing without a sector or a store.
  Q_INVOKABLE void submit();

 signals:
  void storeChanged();
  void specialtyChanged();
  void sectorChanged();
  void optionChanged();
  void allowedChanged();
  void saved();
  void failed(const QString& message);

 private:
  // Takes the three choices, the option reconciled with the others, and
  // notifies what differs.
  void apply(bridge::Specialty specialty, std::optional<bridge::ConventionSector> sector,
             bridge::PracticeOption option);

  QPointer<BillingProfileStore> store_;
  bridge::Specialty specialty_ = bridge::Specialty::surgeryObstetrics;
  std::optional<bridge::ConventionSector> sector_;
  bridge::PracticeOption option_ = bridge::PracticeOption::none;
};

}  // namespace tavrel::client::billing
