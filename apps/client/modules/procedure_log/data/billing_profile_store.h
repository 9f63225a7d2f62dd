#pragma once

#include <QtQml/qqmlregistration.h>

#include <QFuture>
#include <QObject>
#include <memory>
#include <optional>

#include "client/foundation/repositories/billing_repository.h"
#include "client/foundation/routing/container.h"

// The one shared copy of who bills (the billing profile with the tariff
// grid it implies) and of the redevance schedule, kept up to date with the
// user's other devices and saved through the core.
//
// Reads and saves may overlap. Each of the two published states numbers
// the requests that can replace it: a refresh takes a new number for both,
// `save` one for the profile and `saveRedevance` one for the redevance,
// and a state takes an answer only from its own latest request, so an
// older answer never replaces what a newer request published. A save that
// was overtaken still completes, or fails, for its caller.
//
// The two states are read and saved apart, so their properties are told
// apart: `profileChanged` when what the profile's properties show differs
// from what was last told, `redevanceChanged` likewise for the redevance.
// `changed` follows every state published, even one that shows the same,
// for the controllers that read the states themselves.
//
// Thread rules: the application's thread only.
namespace tavrel::client::billing {

using bridge::BillingProfile;
using bridge::BillingProfileState;
using bridge::RedevanceSchedule;
using bridge::RedevanceState;
using bridge::Result;

class BillingProfileStore : public QObject, public routing::Disposable {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The procedure log's module makes the one store.")
  Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY profileChanged FINAL)
  Q_PROPERTY(QString profileSummary READ profileSummary NOTIFY profileChanged FINAL)
  Q_PROPERTY(QString gridLabel READ gridLabel NOTIFY profileChanged FINAL)
  Q_PROPERTY(bool hasRedevance READ hasRedevance NOTIFY redevanceChanged FINAL)
  Q_PROPERTY(int currentRate READ currentRate NOTIFY redevanceChanged FINAL)
  Q_PROPERTY(QString gridCaption READ gridCaption NOTIFY profileChanged FINAL)
  Q_PROPERTY(QString redevanceLine READ redevanceLine NOTIFY redevanceChanged FINAL)
  Q_PROPERTY(QString redevanceChanges READ redevanceChanges NOTIFY redevanceChanged FINAL)

 public:
  // Subscribes to the remote changes of the profile document and starts
  // the first refresh. `repository` must not be null.
  explicit BillingProfileStore(std::shared_ptr<repositories::BillingRepository> repository,
                               QObject* parent = nullptr);
  ~BillingProfileStore() override;

  // None until the first load succeeds.
  const std::optional<BillingProfileState>& profile() const { return profile_; }
  const std::optional<RedevanceState>& redevance() const { return redevance_; }

  // A state without profile counts as no profile.
  bool hasProfile() const;
  // "Specialty · sector · option"; empty without a profile.
  QString profileSummary() const;
  // The grid's label; empty without one.
  QString gridLabel() const;
  bool hasRedevance() const { return redevance_.has_value(); }
  // In hundredths of a percent; 0 without a redevance state.
  int currentRate() const;
  // "Grille tarifaire : …"; empty without a grid.
  QString gridCaption() const;
  // Empty without a redevance state; "Aucune redevance" at 0 without a
  // dated change; else "Taux actuel : …".
  QString redevanceLine() const;
  // "1 changement de taux daté", "n changements …"; empty without one.
  QString redevanceChanges() const;

  // Reloads both states and notifies once. Never fails: a failed read
  // changes nothing and tells no one.
  QFuture<void> refresh();
  // Stores the profile and publishes the returned state; on failure the
  // core's error, with nothing changed.
  QFuture<Result<BillingProfileState>> save(const BillingProfile& profile);
  QFuture<Result<RedevanceState>> saveRedevance(const RedevanceSchedule& schedule);

  // Final: later answers are dropped and nothing is notified.
  void dispose() override;
  bool disposed() const { return disposed_; }

 signals:
  void profileChanged();
  void redevanceChanged();
  void changed();

 private:
  // What the properties show, as last told.
  struct Shown {
    bool hasProfile = false;
    QString profileSummary;
    QString gridLabel;
    bool hasRedevance = false;
    int currentRate = 0;
    QString redevanceLine;
    QString redevanceChanges;
  };
  Shown shown() const;
  // The signal of each state whose properties changed since last told,
  // then `changed`.
  void notify();

  const std::shared_ptr<repositories::BillingRepository> repository_;
  std::optional<BillingProfileState> profile_;
  std::optional<RedevanceState> redevance_;
  // The latest request number of each published state.
  quint64 profileRequest_ = 0;
  quint64 redevanceRequest_ = 0;
  QMetaObject::Connection subscription_;
  Shown told_;
  bool disposed_ = false;
};

}  // namespace tavrel::client::billing
