#include "client/modules/procedure_log/presentation/billing/billing_profile_editor.h"

#include "client/design_system/selection/choice_option.h"
#include "client/l10n/error_message.h"
#include "client/modules/procedure_log/presentation/billing/profile_options.h"
#include "client/modules/procedure_log/presentation/labels/billing_texts.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::billing {

using bridge::ConventionSector;
using bridge::PracticeOption;
using bridge::Specialty;

BillingProfileEditor::BillingProfileEditor(QObject* parent) : QObject(parent) {}

void BillingProfileEditor::setStore(BillingProfileStore* store) {
  if (store_ == store) return;
  store_ = store;
  emit storeChanged();
}

void BillingProfileEditor::start(const std::optional<BillingProfile>& initial) {
  specialty_ = initial ? initial->specialty() : Specialty::surgeryObstetrics;
  sector_ = initial ? std::optional(initial->sector()) : std::nullopt;
  option_ = initial ? reconciledOption(initial->practiceOption(), specialty_, sector_)
                    : PracticeOption::none;
  emit changed();
}

void BillingProfileEditor::load() {
  std::optional<BillingProfile> initial;
  if (store_ && store_->profile().has_value()) initial = store_->profile()->profile();
  start(initial);
}

void BillingProfileEditor::setSpecialty(int specialty) {
  if (!bridge::isSpecialtyIndex(specialty) || specialty == this->specialty()) return;
  specialty_ = static_cast<Specialty>(specialty);
  option_ = reconciledOption(option_, specialty_, sector_);
  emit changed();
}

void BillingProfileEditor::setSector(int sector) {
  const std::optional<ConventionSector> next =
      bridge::isConventionSectorIndex(sector) ? std::optional(static_cast<ConventionSector>(sector))
                                              : std::nullopt;
  if (next == sector_) return;
  sector_ = next;
  option_ = reconciledOption(option_, specialty_, sector_);
  emit changed();
}

void BillingProfileEditor::setOption(const QVariant& option) {
  bool ok = false;
  const int index = option.toInt(&ok);
  const PracticeOption next =
      ok && bridge::isPracticeOptionIndex(index)
          ? reconciledOption(static_cast<PracticeOption>(index), specialty_, sector_)
          : PracticeOption::none;
  if (next == option_) return;
  option_ = next;
  emit changed();
}

QVariantList BillingProfileEditor::specialties() const {
  QVariantList out;
  for (qint32 i = 0; bridge::isSpecialtyIndex(i); ++i) {
    out.append(QVariant::fromValue(
        design_system::ChoiceOption{i, l10n::specialty(static_cast<Specialty>(i))}));
  }
  return out;
}

QVariantList BillingProfileEditor::sectors() const {
  QVariantList out;
  for (qint32 i = 0; bridge::isConventionSectorIndex(i); ++i) {
    out.append(QVariant::fromValue(
        design_system::ChoiceOption{i, l10n::sector(static_cast<ConventionSector>(i))}));
  }
  return out;
}

QVariantList BillingProfileEditor::options() const {
  QVariantList out;
  for (PracticeOption option : allowedOptions(specialty_, sector_)) {
    out.append(QVariant::fromValue(
        design_system::ChoiceOption{static_cast<int>(option), l10n::practiceOption(option)}));
  }
  return out;
}

QString BillingProfileEditor::hint() const {
  if (sector_ == ConventionSector::notContracted) return BillingTexts::noOptionOutsideConvention();
  if (specialty_ != Specialty::surgeryObstetrics && specialty_ != Specialty::anesthesia) {
    return BillingTexts::optamAcoReserved();
  }
  return QString();
}

BillingProfile BillingProfileEditor::result() const {
  return BillingProfile(specialty_, sector_.value_or(ConventionSector::one), option_);
}

void BillingProfileEditor::submit() {
  if (!store_ || !canSave()) return;
  store_->save(result()).then(this, [this](Result<BillingProfileState> stored) {
    if (stored) {
      emit saved();
    } else {
      emit failed(errors::errorMessage(stored.error()));
    }
  });
}

}  // namespace tavrel::client::billing
