/*
 * Holds the three linked choices of a billing profile and sends every change of them, from a
 * setter or a fresh start, through one function that settles the option against the specialty and
 * the sector before storing it. Signals go out after all three fields hold their new values, so a
 * handler does not read a half-updated choice. The lists and the hint are built anew on each read,
 * and saving turns the fields into a profile for the borrowed store.
 */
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

void BillingProfileEditor::apply(Specialty specialty, std::optional<ConventionSector> sector,
                                 PracticeOption option) {
  // Settled against the incoming pair, because the fields still hold the old one here. With
  // optamAco chosen under anesthesia, a move to a specialty that does not allow it turns the
  // option into none, and optionChanged follows specialtyChanged.
  option = reconciledOption(option, specialty, sector);
  // The comparisons must come before the assignments below, or nothing would appear to have moved.
  const bool specialtyMoved = specialty != specialty_;
  const bool sectorMoved = sector != sector_;
  const bool optionMoved = option != option_;
  specialty_ = specialty;
  sector_ = sector;
  option_ = option;
  if (specialtyMoved) emit specialtyChanged();
  if (sectorMoved) emit sectorChanged();
  if (optionMoved) emit optionChanged();
  // One signal covers both causes, so a start that moves specialty and sector together refreshes
  // the options and the hint once.
  if (specialtyMoved || sectorMoved) emit allowedChanged();
}

void BillingProfileEditor::start(const std::optional<BillingProfile>& initial) {
  apply(initial ? initial->specialty() : Specialty::surgeryObstetrics,
        initial ? std::optional(initial->sector()) : std::nullopt,
        initial ? initial->practiceOption() : PracticeOption::none);
}

void BillingProfileEditor::load() {
  std::optional<BillingProfile> initial;
  // Without a store, or while the store has no profile, `initial` stays empty and the defaults
  // apply.
  if (store_ && store_->profile().has_value()) initial = store_->profile()->profile();
  start(initial);
}

void BillingProfileEditor::setSpecialty(int specialty) {
  // An unknown specialty is ignored and the old one kept, since this field has no empty state; an
  // unknown sector instead clears the sector.
  if (!bridge::isSpecialtyIndex(specialty)) return;
  apply(static_cast<Specialty>(specialty), sector_, option_);
}

void BillingProfileEditor::setSector(int sector) {
  const std::optional<ConventionSector> next =
      bridge::isConventionSectorIndex(sector) ? std::optional(static_cast<ConventionSector>(sector))
                                              : std::nullopt;
  apply(specialty_, next, option_);
}

void BillingProfileEditor::setOption(const QVariant& option) {
  bool ok = false;
  // A failed conversion returns 0, which could pass for a real index, so `ok` is tested as well.
  const int index = option.toInt(&ok);
  apply(specialty_, sector_,
        ok && bridge::isPracticeOptionIndex(index) ? static_cast<PracticeOption>(index)
                                                   : PracticeOption::none);
}

QVariantList BillingProfileEditor::specialties() const {
  QVariantList out;
  // The walk stops at the first index refused, so it relies on the valid indices running from 0
  // without a gap.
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
  // Tested first because this sector rules out the options whatever the specialty.
  if (sector_ == ConventionSector::notContracted) return BillingTexts::noOptionOutsideConvention();
  if (specialty_ != Specialty::surgeryObstetrics && specialty_ != Specialty::anesthesia) {
    return BillingTexts::optamAcoReserved();
  }
  return QString();
}

BillingProfile BillingProfileEditor::result() const {
  // The fallback sector only fills the type: `submit` checks canSave first, so it is not what gets
  // saved there.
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
