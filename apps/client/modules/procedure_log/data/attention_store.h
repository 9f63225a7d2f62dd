#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "client/foundation/controllers/controller_base.h"
#include "client/foundation/controllers/generation.h"
#include "client/foundation/controllers/one_shot_timer.h"
#include "client/foundation/repositories/attention_repository.h"
#include "client/foundation/routing/destination_badge.h"

namespace tavrel::client::session {
class VaultSession;
}
namespace tavrel::client::sync {
class SyncMonitor;
}

// The badge of the to-do destination "À traiter": how many procedures need
// the user's attention, in the tone of the worst open point. One store for
// the whole application, made on first use and never disposed. It counts
// again at once when the session is unlocked, 400 ms after the last of a
// burst of local or remote changes of procedure-log data, and holds no
// badge while the vault is not unlocked.
//
// Counts are numbered: the last one started wins, a lock wins over a count
// in flight, and a failed count leaves the badge as it was.
//
// Thread rules: the application's thread only. The clock is borrowed and
// outlives the store.
namespace tavrel::client::todo {

class AttentionStore : public controllers::ControllerBase {
  Q_OBJECT
  // 0 while there is no badge.
  Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
  // "warning" or "danger"; "warning" while there is no badge.
  Q_PROPERTY(QString tone READ tone NOTIFY toneChanged FINAL)

 public:
  static constexpr timing::Millis kRecountDelay{400};

  // `session` and `monitor` may be null (tests without them): then the
  // store counts once at creation and follows local changes only.
  AttentionStore(std::shared_ptr<repositories::AttentionRepository> attention,
                 std::shared_ptr<session::VaultSession> session,
                 std::shared_ptr<repositories::LocalChanges> changes,
                 std::shared_ptr<sync::SyncMonitor> monitor, timing::Clock& clock);
  ~AttentionStore() override;

  const std::optional<shell::DestinationBadge>& badge() const { return badge_; }
  int count() const { return badge_ ? badge_->count : 0; }
  QString tone() const;

  // Counts now (cancelling a pending delayed count).
  void refresh();
  // Counts 400 ms after the last call.
  void refreshLater();

 signals:
  // Each with `changed`, when its value changed: a new count may keep the
  // tone, and a worse open point may keep the count.
  void countChanged();
  void toneChanged();

 private:
  void onAccessChanged();
  void setBadge(std::optional<shell::DestinationBadge> badge);

  const std::shared_ptr<repositories::AttentionRepository> attention_;
  const std::shared_ptr<session::VaultSession> session_;
  const std::shared_ptr<repositories::LocalChanges> changes_;
  const std::shared_ptr<sync::SyncMonitor> monitor_;
  std::optional<shell::DestinationBadge> badge_;
  controllers::Generation generation_;
  controllers::OneShotTimer timer_{*this};
};

// The badge a count gives: none for 0, danger when the worst open point is
// a danger, warning otherwise.
std::optional<shell::DestinationBadge> badgeOf(const bridge::AttentionCounts& counts);

}  // namespace tavrel::client::todo
