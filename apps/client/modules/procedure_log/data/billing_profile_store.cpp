/*
 * Holds the latest profile and redevance states the repository answered and derives the display
 * values from them on each call. A refresh or save takes its request number before calling the
 * repository; its continuation, run in this object's context, stores the answer only if that
 * number is still the latest, then calls `notify`. That compares a fresh snapshot of the shown
 * values with the last one told, to choose the signals.
 */
#include "client/modules/procedure_log/data/billing_profile_store.h"

#include <QPromise>

#include "client/foundation/formatting/app_formats.h"
#include "client/l10n/procedure_texts.h"
#include "client/modules/procedure_log/presentation/labels/billing_texts.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::billing {

BillingProfileStore::BillingProfileStore(
    std::shared_ptr<repositories::BillingRepository> repository, QObject* parent)
    : QObject(parent), repository_(std::move(repository)) {
  // The connection is kept so that `dispose` can cut it while the store still exists.
  subscription_ = repository_->remoteChanges(this, [this] { (void)refresh(); });
  (void)refresh();
}

BillingProfileStore::~BillingProfileStore() { QObject::disconnect(subscription_); }

bool BillingProfileStore::hasProfile() const {
  // Two levels can be empty: no state loaded yet, or a loaded state that holds no profile.
  // `profileSummary` relies on both checks before it dereferences.
  return profile_.has_value() && profile_->profile().has_value();
}

QString BillingProfileStore::profileSummary() const {
  return hasProfile() ? l10n::billingProfile(*profile_->profile()) : QString();
}

QString BillingProfileStore::gridLabel() const {
  return profile_.has_value() && profile_->grid().has_value() ? profile_->grid()->label()
                                                              : QString();
}

int BillingProfileStore::currentRate() const {
  // 0 also stands for a real rate of zero; `hasRedevance` tells the two apart.
  return redevance_.has_value() ? redevance_->currentRate() : 0;
}

QString BillingProfileStore::gridCaption() const {
  const QString label = gridLabel();
  return label.isEmpty() ? QString() : l10n::billingProfileGrid(label);
}

namespace {
qsizetype changeCount(const RedevanceState& state) {
  // The schedule's list of changes may be null, which counts as no changes.
  return state.schedule().changes() ? static_cast<qsizetype>(state.schedule().changes()->size())
                                    : 0;
}
}  // namespace

QString BillingProfileStore::redevanceLine() const {
  if (!redevance_.has_value()) return QString();
  // Both must be zero: a current rate of 0 with one dated change still gets the current-rate line,
  // because a rate is scheduled.
  if (redevance_->currentRate() == 0 && changeCount(*redevance_) == 0) {
    return BillingTexts::noRedevance();
  }
  return l10n::billingRedevanceCurrent(formatting::AppFormats().basisPoints(currentRate()));
}

QString BillingProfileStore::redevanceChanges() const {
  const qsizetype count = redevance_.has_value() ? changeCount(*redevance_) : 0;
  return count == 0 ? QString() : l10n::billingRedevanceChanges(count);
}

BillingProfileStore::Shown BillingProfileStore::shown() const {
  // Positional, so the values must follow the order of the fields in `Shown`.
  return Shown{hasProfile(),  profileSummary(), gridLabel(),       hasRedevance(),
               currentRate(), redevanceLine(),  redevanceChanges()};
}

void BillingProfileStore::notify() {
  const Shown now = shown();
  // `told_` starts with default values, so a first load without profile or grid emits only
  // `changed`, while a first redevance state emits `redevanceChanged` even at rate 0, since
  // `hasRedevance` turns true.
  const bool profile = now.hasProfile != told_.hasProfile ||
                       now.profileSummary != told_.profileSummary ||
                       now.gridLabel != told_.gridLabel;
  const bool redevance =
      now.hasRedevance != told_.hasRedevance || now.currentRate != told_.currentRate ||
      now.redevanceLine != told_.redevanceLine || now.redevanceChanges != told_.redevanceChanges;
  // Stored before the signals go out, so a slot that leads back here compares with the values
  // being told now.
  told_ = now;
  if (profile) emit profileChanged();
  if (redevance) emit redevanceChanged();
  emit changed();
}

QFuture<void> BillingProfileStore::refresh() {
  auto done = std::make_shared<QPromise<void>>();
  done->start();
  QFuture<void> result = done->future();
  if (disposed_) {
    done->finish();
    return result;
  }
  const quint64 profileTicket = ++profileRequest_;
  const quint64 redevanceTicket = ++redevanceRequest_;
  // Both reads start before either answer is looked at, profile first.
  QFuture<Result<BillingProfileState>> profileRead = repository_->profile();
  QFuture<Result<RedevanceState>> redevanceRead = repository_->redevance();
  // The inner continuation is attached only once the profile has answered, so both results are at
  // hand together and one `notify` covers them.
  profileRead.then(this, [this, done, redevanceRead, profileTicket,
                          redevanceTicket](Result<BillingProfileState> profile) mutable {
    redevanceRead.then(this, [this, done, profile = std::move(profile), profileTicket,
                              redevanceTicket](Result<RedevanceState> redevance) {
      // One failed read discards the other's answer too.
      if (!disposed_ && profile && redevance) {
        bool any = false;
        // The numbers are checked apart. If this refresh holds 3 and 3 and a `save` has since
        // moved the profile's to 4, only the redevance is taken from here.
        if (profileTicket == profileRequest_) {
          profile_ = *profile;
          any = true;
        }
        if (redevanceTicket == redevanceRequest_) {
          redevance_ = *redevance;
          any = true;
        }
        if (any) notify();
      }
      // Reached on success, failure, overtaking and disposal alike, so the caller's future
      // finishes without an error.
      done->finish();
    });
  });
  return result;
}

QFuture<Result<BillingProfileState>> BillingProfileStore::save(const BillingProfile& profile) {
  const quint64 ticket = ++profileRequest_;
  return repository_->updateProfile(profile).then(
      this, [this, ticket](Result<BillingProfileState> stored) {
        if (stored && !disposed_ && ticket == profileRequest_) {
          profile_ = *stored;
          notify();
        }
        // The caller gets the repository's answer even when it was not published here.
        return stored;
      });
}

QFuture<Result<RedevanceState>> BillingProfileStore::saveRedevance(
    const RedevanceSchedule& schedule) {
  // A counter separate from the profile's, so a profile save and a redevance save in flight
  // together do not overtake each other.
  const quint64 ticket = ++redevanceRequest_;
  return repository_->updateRedevance(schedule).then(
      this, [this, ticket](Result<RedevanceState> stored) {
        if (stored && !disposed_ && ticket == redevanceRequest_) {
          redevance_ = *stored;
          notify();
        }
        return stored;
      });
}

void BillingProfileStore::dispose() {
  // Continuations in flight test this flag before publishing. Saves still reach the repository and
  // answer their caller.
  disposed_ = true;
  QObject::disconnect(subscription_);
}

}  // namespace tavrel::client::billing
