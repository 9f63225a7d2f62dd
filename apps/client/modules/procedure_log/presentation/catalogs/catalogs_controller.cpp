/*
 * Turns clicks on the catalogs page into repository calls and feeds the page rows, chips and texts
 * computed on demand from the shared store. Nothing is cached here but the chosen kind, the
 * filter, the archived switch and the reference, so a getter is as fresh as the store and signals
 * only tell the page to read again. Changes run as chains of futures: repository call, store
 * refresh, then the caller's promise. The invokables resolve ids through the store, start such a
 * chain and turn its outcome into `message`. Chain steps may outlive the controller, so they hold
 * a QPointer to it and still resolve the promise when it is gone.
 */
#include "client/modules/procedure_log/presentation/catalogs/catalogs_controller.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVariantMap>
#include <algorithm>

#include "client/design_system/selection/choice_option.h"
#include "client/foundation/async/future_steps.h"
#include "client/foundation/formatting/app_formats.h"
#include "client/foundation/formatting/search_folding.h"
#include "client/foundation/repositories/catalog_repository.h"
#include "client/l10n/error_message.h"
#include "client/l10n/procedure_texts.h"
#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/data/catalog_store.h"
#include "client/modules/procedure_log/presentation/catalogs/catalog_rows.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::catalogs {

namespace {

// Kinds are handled as indexes 0 to 5 by `selectKindAt` and `chips`, so this must stay in step
// with the enumerators of CatalogKind.
constexpr int kKindCount = 6;

// A null list reads as empty. The result is a reference into the list's own vector, or to a shared
// static one, so it must not be kept longer than the owner of that vector.
template <class T>
const std::vector<T>& itemsOf(const bridge::List<T>& list) {
  static const std::vector<T> empty;
  return list ? *list : empty;
}

// Runs `body` with the answer on the application's thread.
template <class T, class F>
void whenDone(QFuture<T> call, F body) {
  // The context is the application object, not the controller: the body still runs after the
  // controller is destroyed, which is what lets a pending promise be resolved. Bodies must
  // therefore check their own QPointer before touching the controller.
  call.then(QCoreApplication::instance(), std::move(body));
}

Result<void> withoutValue(const Result<CatalogItem>& item) {
  if (!item) return Unexpected(item.error());
  return {};
}

// Turns a page index into a colour; -1 and anything above `gray` give none. This relies on `gray`
// being the last enumerator.
std::optional<TagColor> colorAt(int index) {
  if (index < 0 || index > static_cast<int>(TagColor::gray)) return std::nullopt;
  return static_cast<TagColor>(index);
}

}  // namespace

CatalogsController::CatalogsController(std::shared_ptr<repositories::CatalogRepository> repository,
                                       std::shared_ptr<CatalogStore> store,
                                       std::shared_ptr<billing::BillingProfileStore> profiles,
                                       timing::Clock& clock, QObject* parent)
    : ControllerBase(clock, parent),
      repository_(std::move(repository)),
      store_(std::move(store)),
      profiles_(std::move(profiles)) {
  // Connected before the refresh below, so that a change it brings is not missed.
  storeConnection_ =
      connect(store_.get(), &CatalogStore::changed, this, &CatalogsController::onStoreChanged);
  store_->refresh();
  // A failure is dropped without a message: `reference_` stays empty, `referenceLoaded` false and
  // the heading and caption blank.
  resume(repository_->referenceInfo(), [this](Result<bridge::ReferenceInfo> info) {
    if (disposed() || !info) return;
    setReference(std::move(*info));
  });
}

CatalogsController::~CatalogsController() { QObject::disconnect(storeConnection_); }

// The store is shared and can outlive the page, so its signals are cut at disposal already. The
// destructor repeats this for a controller that was never disposed; disconnecting twice does no
// harm.
void CatalogsController::onDispose() { QObject::disconnect(storeConnection_); }

// Defined here because the header only forward-declares the store, and the conversion to QObject*
// needs the full type.
QObject* CatalogsController::storeObject() const { return store_.get(); }
QObject* CatalogsController::profilesObject() const { return profiles_.get(); }

std::vector<CatalogItem> CatalogsController::items() const {
  const formatting::SearchQuery query(filter_);
  std::vector<CatalogItem> out;
  for (const auto& item : store_->items(kind_)) {
    if (item.archived() && !showArchived_) continue;
    if (!query.matches(item.display())) continue;
    out.push_back(item);
  }
  return out;
}

// Looks at the whole kind, whatever the filter and the switch, so the answer does not depend on
// what is currently listed.
bool CatalogsController::hasArchived() const {
  const auto& all = store_->items(kind_);
  return std::any_of(all.begin(), all.end(), [](const auto& item) { return item.archived(); });
}

// Acts the store does not know, or that have no code, are skipped. An act linked twice gives its
// code twice.
QStringList CatalogsController::linkedCodes(const CatalogItem& item) const {
  QStringList codes;
  for (const auto& id : itemsOf(item.actIds()))
    if (const auto act = store_->byId(id); act && act->code()) codes << *act->code();
  return codes;
}

std::vector<CatalogItem> CatalogsController::mergeTargets(const CatalogItem& item) const {
  std::vector<CatalogItem> out;
  for (const auto& other : store_->items(item.kind()))
    if (other.id() != item.id()) out.push_back(other);
  return out;
}

// Both signals are needed: `valuesChanged` covers the chip counts and `hasArchived`, `rowsChanged`
// the list, and all of them are read from the store.
void CatalogsController::onStoreChanged() {
  if (disposed()) return;
  emit valuesChanged();
  emit rowsChanged();
  notify();
}

void CatalogsController::setReference(bridge::ReferenceInfo info) {
  reference_ = std::move(info);
  if (disposed()) return;
  emit referenceChanged();
  notify();
}

// Choosing a kind also drops the filter, even when the kind is the current one. Both fields are
// set before the first signal, so a handler never reads the new kind with the old filter.
// Selecting the same kind with the filter "abc" emits `filterChanged` and `rowsChanged` only; a
// new kind with no filter emits `kindChanged`, `valuesChanged` and `rowsChanged`.
void CatalogsController::selectKind(CatalogKind kind) {
  const bool otherKind = kind != kind_;
  const bool filtered = !filter_.isEmpty();
  kind_ = kind;
  filter_.clear();
  if (!disposed()) {
    if (otherKind) emit kindChanged();
    if (filtered) emit filterChanged();
    if (otherKind) emit valuesChanged();
    if (otherKind || filtered) emit rowsChanged();
  }
  notify();
}

void CatalogsController::selectKindAt(int kind) {
  if (kind < 0 || kind >= kKindCount) return;
  selectKind(static_cast<CatalogKind>(kind));
}

// Unchanged text returns early, so a text field bound both ways does not cause another round of
// signals.
void CatalogsController::setFilter(const QString& text) {
  if (text == filter_) return;
  filter_ = text;
  if (!disposed()) {
    emit filterChanged();
    emit rowsChanged();
  }
  notify();
}

void CatalogsController::setShowArchived(bool show) {
  if (show == showArchived_) return;
  showArchived_ = show;
  if (!disposed()) {
    emit showArchivedChanged();
    emit rowsChanged();
  }
  notify();
}

// Holds `outcome` back until the store has answered, so a caller that sees the result can read the
// refreshed values. The refresh's own result is ignored: its failure does not turn a successful
// change into a failed one.
template <class T>
QFuture<Result<T>> CatalogsController::refreshed(Result<T> outcome) {
  const async::Pending<Result<T>> promise;
  auto future = promise.future();
  whenDone(store_->refresh(), [promise, outcome = std::move(outcome)](Result<void>) mutable {
    promise.resolve(std::move(outcome));
  });
  return future;
}

// Up to three calls in sequence: ensure the value, link its acts, set its colour. Each needs the
// item returned by the one before, and a failure skips the rest without undoing what was done. If
// linking fails, for instance, the value exists without the requested acts, and the final refresh
// lets the page show it.
QFuture<Result<CatalogItem>> CatalogsController::add(const QString& label,
                                                     const std::vector<QString>& actIds,
                                                     const std::optional<QString>& code,
                                                     const std::optional<TagColor>& color) {
  const async::Pending<Result<CatalogItem>> promise;
  auto future = promise.future();
  QPointer<CatalogsController> self(this);
  // Every path ends here, and must do so exactly once, since this alone resolves the promise.
  // Without a controller there is no store to refresh, so the outcome goes straight through.
  auto finish = [self, promise](Result<CatalogItem> outcome) {
    if (!self) return promise.resolve(std::move(outcome));
    whenDone(self->refreshed(std::move(outcome)),
             [promise](Result<CatalogItem> done) { promise.resolve(std::move(done)); });
  };
  auto colour = [self, color, finish](CatalogItem item) {
    // The call is saved when no colour was asked for or the item already has it.
    if (!self || !color || item.color() == color) return finish(std::move(item));
    whenDone(self->repository_->setColor(item.id(), *color), finish);
  };
  whenDone(repository_->ensure(kind_, label, code),
           [self, actIds, finish, colour](Result<CatalogItem> item) {
             if (!item || !self) return finish(std::move(item));
             // An empty list means no linking call at all, so any acts the returned item already
             // has are kept.
             if (actIds.empty()) return colour(std::move(*item));
             whenDone(self->repository_->setActs(item->id(), bridge::makeList(actIds)),
                      [finish, colour](Result<CatalogItem> linked) {
                        if (!linked) return finish(std::move(linked));
                        colour(std::move(*linked));
                      });
           });
  return future;
}

// Runs label and code, then acts, then colour, each compared with the passed `item` and skipped
// when equal. The steps are defined in reverse because each captures the next. A failure stops the
// chain but earlier steps stay applied.
QFuture<Result<void>> CatalogsController::edit(const CatalogItem& item, const CatalogEdit& edit) {
  const async::Pending<Result<void>> promise;
  auto future = promise.future();
  QPointer<CatalogsController> self(this);
  auto finish = [self, promise](Result<void> outcome) {
    if (!self) return promise.resolve(std::move(outcome));
    whenDone(self->refreshed(std::move(outcome)),
             [promise](Result<void> done) { promise.resolve(std::move(done)); });
  };
  auto colour = [self, item, edit, finish]() {
    // No colour in the edit means keep the current one; an edit cannot remove a colour.
    if (!self || !edit.color || item.color() == edit.color) return finish({});
    whenDone(self->repository_->setColor(item.id(), *edit.color),
             [finish](Result<CatalogItem> done) { finish(withoutValue(done)); });
  };
  auto acts = [self, item, edit, finish, colour]() {
    // The comparison respects order and repeats: going from {A, B} to {B, A} counts as a change
    // and is sent.
    if (!self || !edit.actIds || *edit.actIds == itemsOf(item.actIds())) return colour();
    whenDone(self->repository_->setActs(item.id(), bridge::makeList(*edit.actIds)),
             [finish, colour](Result<CatalogItem> done) {
               if (!done) return finish(withoutValue(done));
               colour();
             });
  };
  // `update` takes label and code together, so a change of label alone must send the current code
  // along. With `setsCode` and no code, the code is cleared.
  const auto code = edit.setsCode ? edit.code : item.code();
  if (edit.label == item.label() && code == item.code()) {
    acts();
  } else {
    whenDone(repository_->update(item.id(), edit.label, code),
             [finish, acts](Result<CatalogItem> done) {
               if (!done) return finish(withoutValue(done));
               acts();
             });
  }
  return future;
}

QFuture<Result<void>> CatalogsController::setArchived(const CatalogItem& item, bool archived) {
  const async::Pending<Result<void>> promise;
  auto future = promise.future();
  QPointer<CatalogsController> self(this);
  whenDone(repository_->setArchived(item.id(), archived),
           [self, promise](Result<CatalogItem> done) {
             if (!self) return promise.resolve(withoutValue(done));
             whenDone(self->refreshed(withoutValue(done)),
                      [promise](Result<void> result) { promise.resolve(std::move(result)); });
           });
  return future;
}

QFuture<Result<void>> CatalogsController::remove(const CatalogItem& item) {
  const async::Pending<Result<void>> promise;
  auto future = promise.future();
  QPointer<CatalogsController> self(this);
  whenDone(repository_->remove(item.id()), [self, promise](Result<void> done) {
    if (!self) return promise.resolve(std::move(done));
    whenDone(self->refreshed(std::move(done)),
             [promise](Result<void> result) { promise.resolve(std::move(result)); });
  });
  return future;
}

// The order of the arguments matters: `item` is merged into `target`. The count in the result ends
// up in the message of `mergeInto`.
QFuture<Result<quint32>> CatalogsController::merge(const CatalogItem& item,
                                                   const CatalogItem& target) {
  const async::Pending<Result<quint32>> promise;
  auto future = promise.future();
  QPointer<CatalogsController> self(this);
  whenDone(repository_->merge(item.id(), target.id()), [self, promise](Result<quint32> done) {
    if (!self) return promise.resolve(std::move(done));
    whenDone(self->refreshed(std::move(done)),
             [promise](Result<quint32> result) { promise.resolve(std::move(result)); });
  });
  return future;
}

QFuture<Result<void>> CatalogsController::resetReference() {
  const async::Pending<Result<void>> promise;
  auto future = promise.future();
  QPointer<CatalogsController> self(this);
  whenDone(repository_->resetReference(), [self, promise](Result<bridge::ReferenceInfo> info) {
    if (!self)
      return promise.resolve(info ? Result<void>() : Result<void>(Unexpected(info.error())));
    // The new reference is shown before the store refresh ends, and only on success; after a
    // failure the previous one stays.
    if (info && !self->disposed()) self->setReference(*info);
    Result<void> outcome = info ? Result<void>() : Result<void>(Unexpected(info.error()));
    whenDone(self->refreshed(std::move(outcome)),
             [promise](Result<void> result) { promise.resolve(std::move(result)); });
  });
  return future;
}

QFuture<Result<TagColor>> CatalogsController::nextTagColor() { return repository_->nextTagColor(); }

std::optional<CatalogItem> CatalogsController::cached(const QString& id) const {
  return store_->byId(id);
}

// Success is silent; the page learns of it through the store's change signal.
template <class T>
void CatalogsController::report(QFuture<Result<T>> outcome) {
  resume(std::move(outcome), [this](Result<T> done) {
    if (!disposed() && !done) emit message(errors::errorMessage(done.error()));
  });
}

// The code is trimmed, and one made only of spaces counts as none.
void CatalogsController::addValue(const QString& label, const QStringList& actIds,
                                  const QString& code, int color) {
  std::vector<QString> ids(actIds.begin(), actIds.end());
  const auto trimmed = code.trimmed();
  report(add(label, ids, trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed),
             colorAt(color)));
}

void CatalogsController::editValue(const QString& id, const QString& label, const QVariant& actIds,
                                   const QString& code, int color) {
  const auto item = cached(id);
  if (!item) return;
  CatalogEdit change{label, std::nullopt, false, std::nullopt, colorAt(color)};
  // An undefined or null value from QML leaves the acts alone, while an empty list is a real value
  // and unlinks them all.
  if (actIds.isValid() && !actIds.isNull()) {
    const auto list = actIds.toStringList();
    change.actIds = std::vector<QString>(list.begin(), list.end());
  }
  // Only items of this kind take a code from the page, where a blank field clears it. For other
  // kinds `setsCode` stays false and `code` is ignored.
  if (item->kind() == CatalogKind::codification) {
    const auto trimmed = code.trimmed();
    change.setsCode = true;
    if (!trimmed.isEmpty()) change.code = trimmed;
  }
  report(edit(*item, change));
}

// Unknown ids and actions do nothing, and neither does "useOfficialLabel" on an item without an
// official label. That action passes the current code back, so only the label can change.
void CatalogsController::runAction(const QString& id, const QString& action) {
  const auto item = cached(id);
  if (!item) return;
  if (action == QLatin1String("useOfficialLabel") && item->officialLabel()) {
    report(edit(*item, CatalogEdit{*item->officialLabel(), std::nullopt, true, item->code(),
                                   std::nullopt}));
  } else if (action == QLatin1String("archive")) {
    report(setArchived(*item, true));
  } else if (action == QLatin1String("restore")) {
    report(setArchived(*item, false));
  } else if (action == QLatin1String("delete")) {
    report(remove(*item));
  }
}

void CatalogsController::mergeInto(const QString& id, const QString& targetId) {
  const auto item = cached(id);
  const auto target = cached(targetId);
  if (!item || !target) return;
  // Does not go through `report`, because success has a message too, with the count.
  resume(merge(*item, *target), [this](Result<quint32> count) {
    if (disposed()) return;
    emit message(count ? l10n::catalogMergeDone(*count) : errors::errorMessage(count.error()));
  });
}

void CatalogsController::reset() { report(resetReference()); }

// The current filter becomes the proposed label, so a search without result can be turned into a
// new value.
void CatalogsController::requestNewValue() {
  const QString label = filter_.trimmed();
  if (kind_ == CatalogKind::surgeryType) {
    emit newValueRequested(true, QStringLiteral("Nouvelle valeur"), label, false, -1);
    return;
  }
  const bool acts = kind_ == CatalogKind::codification;
  const QString title = acts ? QStringLiteral("Nouvel acte") : QStringLiteral("Nouvelle valeur");
  if (kind_ != CatalogKind::tag) {
    emit newValueRequested(false, title, label, acts, -1);
    return;
  }
  // Tags alone wait for a colour, so their signal comes later. Title and label are captured now
  // and do not follow a filter edited meanwhile; if the call fails, the dialog starts from gray.
  resume(nextTagColor(), [this, title, label](Result<TagColor> color) {
    if (disposed()) return;
    emit newValueRequested(false, title, label, false,
                           static_cast<int>(color ? *color : TagColor::gray));
  });
}

QVariantMap CatalogsController::itemMap(const QString& id) const {
  const auto item = cached(id);
  if (!item) return {};
  QStringList actIds;
  for (const auto& act : itemsOf(item->actIds())) actIds << act;
  return {{QStringLiteral("id"), item->id()},
          {QStringLiteral("kind"), static_cast<int>(item->kind())},
          {QStringLiteral("label"), item->label()},
          {QStringLiteral("code"), item->code().value_or(QString())},
          {QStringLiteral("actIds"), actIds},
          {QStringLiteral("color"), static_cast<int>(item->color().value_or(TagColor::gray))},
          {QStringLiteral("display"), item->display()},
          {QStringLiteral("officialLabel"), item->officialLabel().value_or(QString())}};
}

QVariantList CatalogsController::mergeOptions(const QString& id) const {
  QVariantList out;
  const auto item = cached(id);
  if (!item) return out;
  for (const auto& target : mergeTargets(*item))
    out << QVariant::fromValue(design_system::ChoiceOption{target.id(), target.display()});
  return out;
}

QString CatalogsController::kindLabel() const { return l10n::catalogKind(kind_); }

QVariantList CatalogsController::chips() const {
  QVariantList out;
  for (int k = 0; k < kKindCount; ++k) {
    const auto kind = static_cast<CatalogKind>(k);
    CatalogKindChip chip;
    chip.kind = k;
    chip.label = l10n::catalogKind(kind);
    // Counts active values only and ignores the filter, so it can differ from the number of rows.
    chip.count = static_cast<int>(store_->active(kind).size());
    chip.selected = kind == kind_;
    out << QVariant::fromValue(chip);
  }
  return out;
}

QVariantList CatalogsController::rows() const {
  QVariantList out;
  for (const auto& item : items()) {
    CatalogValueRow row;
    // An official label wins over linked acts for the subtitle; with neither, it stays empty.
    if (item.officialLabel()) {
      row.subtitle = l10n::actOfficialLabel(*item.officialLabel());
    } else if (const auto codes = linkedCodes(item); !codes.isEmpty()) {
      row.subtitle = l10n::surgeryTypeActsSummary(codes.join(QStringLiteral(", ")));
    }
    row.id = item.id();
    row.title = item.label().isEmpty() ? QStringLiteral("—") : item.label();
    row.code = item.code().value_or(QString());
    row.isTag = item.kind() == CatalogKind::tag;
    row.color = static_cast<int>(item.color().value_or(TagColor::gray));
    row.usage = l10n::catalogUsage(item.useCount());
    row.archived = item.archived();
    // Three states: only an explicit false sets the mark, an unknown answer does not.
    row.notInReference = item.inReference() == std::optional<bool>(false);
    row.hasOfficialLabel = item.officialLabel().has_value();
    row.deletable = item.useCount() == 0;
    out << QVariant::fromValue(row);
  }
  return out;
}

QString CatalogsController::emptyText() const {
  // A filter of spaces only counts as no filter here.
  if (!filter_.trimmed().isEmpty()) return QStringLiteral("Aucun résultat");
  return QStringLiteral(
      "Aucune valeur pour l\u2019instant. Les valeurs ajoutées depuis le journal apparaissent "
      "ici.");
}

// Version and effective date are each optional; the reference's label stands in only when both are
// missing.
QString CatalogsController::referenceHeading() const {
  if (!reference_) return {};
  const formatting::AppFormats formats;
  QStringList parts;
  if (reference_->version())
    parts << l10n::referenceVersion(QString::number(*reference_->version()));
  if (reference_->effectiveDate())
    parts << l10n::referenceEffective(formats.date(*reference_->effectiveDate()));
  if (parts.isEmpty()) return reference_->label();
  return parts.join(QStringLiteral(" · "));
}

QString CatalogsController::referenceCaption() const {
  if (!reference_) return {};
  const formatting::AppFormats formats;
  QStringList parts{l10n::referenceActCount(reference_->actCount()),
                    reference_->builtIn() ? QStringLiteral("Version fournie avec l\u2019app")
                                          : QStringLiteral("Version importée")};
  if (reference_->tariffsSince())
    parts << l10n::referenceHistory(formats.date(*reference_->tariffsSince()));
  return parts.join(QStringLiteral(" · "));
}

}  // namespace tavrel::client::catalogs
