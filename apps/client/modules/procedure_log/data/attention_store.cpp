/*
 * Keeps a navigation badge in step with the number of items that need attention. Local changes and
 * remote procedure log changes lead to a delayed recount, while unlocking the vault recounts at
 * once and locking it clears the badge. Each count is asynchronous and carries a ticket, so only
 * the answer to the latest request can reach the badge.
 */
#include "client/modules/procedure_log/data/attention_store.h"

#include <limits>

#include "client/foundation/lifecycle/vault_session.h"
#include "client/foundation/repositories/remote_changes.h"
#include "client/foundation/sync/sync_monitor.h"

namespace tavrel::client::todo {

std::optional<shell::DestinationBadge> badgeOf(const bridge::AttentionCounts& counts) {
  if (counts.all() == 0) return std::nullopt;
  const bool danger = counts.worst() == bridge::ComplianceSeverity::danger;
  // The counts are unsigned and the badge holds an int, so a total of 3000000000 is capped at
  // 2147483647 instead of turning negative.
  constexpr auto most = static_cast<quint32>(std::numeric_limits<int>::max());
  return shell::DestinationBadge{static_cast<int>(std::min(counts.all(), most)),
                                 danger ? shell::BadgeTone::danger : shell::BadgeTone::warning};
}

AttentionStore::AttentionStore(std::shared_ptr<repositories::AttentionRepository> attention,
                               std::shared_ptr<session::VaultSession> session,
                               std::shared_ptr<repositories::LocalChanges> changes,
                               std::shared_ptr<sync::SyncMonitor> monitor, timing::Clock& clock)
    : ControllerBase(clock),
      attention_(std::move(attention)),
      session_(std::move(session)),
      changes_(std::move(changes)),
      monitor_(std::move(monitor)) {
  if (changes_)
    connect(changes_.get(), &repositories::LocalChanges::changed, this, [this] { refreshLater(); });
  if (monitor_) {
    monitor_->changesOf(QString::fromLatin1(repositories::prefixes::kProcedureLog), this,
                        [this] { refreshLater(); });
  }
  if (session_) {
    connect(session_.get(), &session::VaultSession::changed, this, [this] { onAccessChanged(); });
    onAccessChanged();
  } else {
    // Without a session there is no lock to wait for, so the first count starts immediately.
    refresh();
  }
}

AttentionStore::~AttentionStore() = default;

QString AttentionStore::tone() const {
  return badge_ && badge_->tone == shell::BadgeTone::danger ? QStringLiteral("danger")
                                                            : QStringLiteral("warning");
}

void AttentionStore::refresh() {
  // This count covers whatever a pending recount was waiting for.
  timer_.cancel();
  const auto ticket = generation_.advance();
  resume(attention_->counts(), [this, ticket](bridge::Result<bridge::AttentionCounts> answer) {
    if (!generation_.current(ticket)) return;
    // A failed count keeps what is shown; the next change tries again.
    if (answer) setBadge(badgeOf(*answer));
  });
}

void AttentionStore::refreshLater() {
  timer_.start(kRecountDelay, [this] { refresh(); });
}

void AttentionStore::onAccessChanged() {
  if (session_->unlocked()) {
    refresh();
    return;
  }
  timer_.cancel();
  // Otherwise a count requested before locking could bring the badge back afterwards.
  generation_.advance();  // an answer in flight is dropped
  setBadge(std::nullopt);
}

void AttentionStore::setBadge(std::optional<shell::DestinationBadge> badge) {
  if (badge == badge_) return;
  // The old values are read before badge_ is replaced, so that each signal is sent only for a real
  // change.
  const int count = this->count();
  const QString tone = this->tone();
  badge_ = badge;
  notify();
  // A listener told by notify() may have disposed of this store, so nothing more is emitted then.
  if (disposed()) return;
  if (this->count() != count) emit countChanged();
  if (this->tone() != tone) emit toneChanged();
}

}  // namespace tavrel::client::todo
