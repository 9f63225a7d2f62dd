/*
 * Fills the per-kind vectors and the id index from six parallel list calls, and patches single
 * items into both as edits are answered. Edits go through `put`, which logs the item if a refresh
 * is in flight; the refresh then replaces both caches and replays the logged items that are newer
 * than its start. The counters `refreshes_`, `settled_` and `puts_` decide which refresh may write
 * and which items are replayed.
 */
#include "client/modules/procedure_log/data/catalog_store.h"

#include <QPromise>
#include <algorithm>
#include <functional>

namespace tavrel::client::catalogs {
namespace {

// Calls, lists and kinds are matched by index in this order, which also decides whose error is
// reported when several calls fail.
constexpr std::array<CatalogKind, 6> kKindOrder = {
    CatalogKind::pathology,    CatalogKind::surgeryType, CatalogKind::laboratory,
    CatalogKind::codification, CatalogKind::tag,         CatalogKind::adverseEventType};

// The enumerator's value is the index into `byKind_`. `refresh` uses it unchecked, so the kinds
// listed above must have values below `kKinds`.
std::size_t slotOf(CatalogKind kind) { return static_cast<std::size_t>(kind); }

// Waits for every list call in turn and gives all lists, or the first error.
void collect(QObject* context,
             std::shared_ptr<std::vector<QFuture<Result<List<CatalogItem>>>>> calls,
             std::size_t next, std::shared_ptr<std::vector<List<CatalogItem>>> lists,
             std::function<void(Result<std::vector<List<CatalogItem>>>)> done) {
  if (next == calls->size()) return done(std::move(*lists));
  (*calls)[next].then(context, [context, calls, next, lists,
                                done = std::move(done)](Result<List<CatalogItem>> got) mutable {
    // Ends the chain: the answers of later calls are not looked at.
    if (!got) return done(tavrel::make_unexpected(std::move(got).error()));
    // Pushed in call order, so list `i` belongs to `kKindOrder[i]`.
    lists->push_back(*got);
    collect(context, calls, next + 1, lists, std::move(done));
  });
}

}  // namespace

CatalogStore::CatalogStore(std::shared_ptr<repositories::CatalogRepository> catalogs,
                           std::shared_ptr<repositories::ProcedureLogRepository> procedures,
                           QObject* parent)
    : QObject(parent), catalogs_(std::move(catalogs)), procedures_(std::move(procedures)) {
  subscription_ = procedures_->remoteChanges(this, [this] { (void)refresh(); });
  (void)refresh();
}

CatalogStore::~CatalogStore() { QObject::disconnect(subscription_); }

const std::vector<CatalogItem>& CatalogStore::items(CatalogKind kind) const {
  // Static, so the reference returned for an unknown kind stays valid. References to items of a
  // known kind do not outlast the next refresh or edit of that kind.
  static const std::vector<CatalogItem> kNone;
  const std::size_t slot = slotOf(kind);
  return slot < kKinds ? byKind_[slot] : kNone;
}

std::vector<CatalogItem> CatalogStore::active(CatalogKind kind) const {
  std::vector<CatalogItem> out;
  for (const CatalogItem& item : items(kind)) {
    if (!item.archived()) out.push_back(item);
  }
  return out;
}

std::optional<CatalogItem> CatalogStore::byId(const std::optional<QString>& id) const {
  if (!id.has_value()) return std::nullopt;
  const auto found = byId_.constFind(*id);
  if (found == byId_.constEnd()) return std::nullopt;
  // A copy, which later cache changes do not affect.
  return *found;
}

QString CatalogStore::labelOf(const QString& id) const {
  const auto item = byId(id);
  return item.has_value() ? item->label() : QString();
}

QFuture<Result<void>> CatalogStore::refresh() {
  auto promise = std::make_shared<QPromise<Result<void>>>();
  promise->start();
  QFuture<Result<void>> result = promise->future();
  // All six calls start at once.
  auto calls = std::make_shared<std::vector<QFuture<Result<List<CatalogItem>>>>>();
  for (CatalogKind kind : kKindOrder) {
    // `true` asks for archived values too; `active` filters them out afterwards.
    calls->push_back(catalogs_->list(kind, true, bridge::makeList<QString>({})));
  }
  auto lists = std::make_shared<std::vector<List<CatalogItem>>>();
  const quint64 number = ++refreshes_;
  // Marks which edits were answered before this refresh began; those with a higher number may be
  // absent from its lists.
  const quint64 putsBefore = puts_;
  collect(this, calls, 0, lists,
          [this, promise, number, putsBefore](Result<std::vector<List<CatalogItem>>> all) {
            // Set on failure as well, so that `put` stops logging once the latest refresh has
            // ended.
            if (number == refreshes_) settled_ = number;
            if (!all) {
              // With no new lists, the caches already hold the logged items and nothing needs
              // replaying.
              if (number == refreshes_) putLog_.clear();
              promise->addResult(Result<void>(tavrel::make_unexpected(std::move(all).error())));
              promise->finish();
              return;
            }
            if (!disposed_ && number == refreshes_) {
              // Emptied first so that ids absent from the new lists disappear.
              byId_.clear();
              for (std::size_t i = 0; i < kKindOrder.size(); ++i) {
                const List<CatalogItem>& list = (*all)[i];
                std::vector<CatalogItem>& slot = byKind_[slotOf(kKindOrder[i])];
                // A null list empties the kind.
                slot = list ? *list : std::vector<CatalogItem>{};
                for (const CatalogItem& item : slot) byId_.insert(item.id(), item);
              }
              // The edits answered while the lists were on their way.
              auto log = std::move(putLog_);
              putLog_.clear();
              // Suppose edit 1 is logged during refresh 1, then refresh 2 starts with `putsBefore`
              // 1 and edit 2 arrives. Refresh 2 replays only edit 2, since its calls began after
              // edit 1 was answered.
              for (const auto& [put, item] : log)
                if (put > putsBefore) place(item);
              emit changed();
            }
            // An overtaken refresh also reports success here, although it wrote nothing.
            promise->addResult(Result<void>());
            promise->finish();
          });
  return result;
}

CatalogItem CatalogStore::put(const CatalogItem& item) {
  // Counted even when the item is not logged, so numbers stay comparable with any refresh's
  // `putsBefore`.
  ++puts_;
  // Kept only while a refresh is on its way.
  if (settled_ != refreshes_) putLog_.emplace_back(puts_, item);
  place(item);
  if (!disposed_) emit changed();
  return item;
}

void CatalogStore::place(const CatalogItem& item) {
  const std::size_t slot = slotOf(item.kind());
  if (slot < kKinds) {
    std::vector<CatalogItem> copy = byKind_[slot];
    auto same = std::find_if(copy.begin(), copy.end(),
                             [&](const CatalogItem& held) { return held.id() == item.id(); });
    // A known id keeps its position in the list; a new one goes to the end.
    if (same != copy.end()) {
      *same = item;
    } else {
      copy.push_back(item);
    }
    // Destroys the old elements, so `item` must not refer to one of them: it is read again below.
    byKind_[slot] = std::move(copy);
  }
  byId_.insert(item.id(), item);
}

QFuture<Result<CatalogItem>> CatalogStore::ensure(CatalogKind kind, const QString& label,
                                                  const std::optional<QString>& code) {
  return catalogs_->ensure(kind, label, code).then(this, [this](Result<CatalogItem> got) {
    // On an error the caches stay as they are and the caller receives the error.
    if (got) put(*got);
    return got;
  });
}

QFuture<Result<CatalogItem>> CatalogStore::addReferenceAct(const QString& code) {
  return catalogs_->addReferenceAct(code).then(this, [this](Result<CatalogItem> got) {
    if (got) put(*got);
    return got;
  });
}

QFuture<Result<CatalogItem>> CatalogStore::setActs(const QString& id, const List<QString>& actIds) {
  return catalogs_->setActs(id, actIds).then(this, [this](Result<CatalogItem> got) {
    if (got) put(*got);
    return got;
  });
}

QFuture<Result<List<CatalogItem>>> CatalogStore::actsFor(const List<QString>& surgeryTypeIds) {
  // Goes straight to the caller, because storing this filtered list would drop values from the
  // kind's cache.
  return catalogs_->list(CatalogKind::codification, false, surgeryTypeIds);
}

QFuture<Result<List<ReferenceAct>>> CatalogStore::searchReference(
    const QString& query, quint32 limit, const std::optional<CalendarDate>& at) {
  return catalogs_->searchReference(query, limit, at);
}

void CatalogStore::dispose() {
  // A refresh in flight still completes its future; it only skips the caches and the signal.
  disposed_ = true;
  QObject::disconnect(subscription_);
}

}  // namespace tavrel::client::catalogs
