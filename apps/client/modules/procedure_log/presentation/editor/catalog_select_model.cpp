/*
 * Turns the shared store's cached values into the lists a select shows, computing them anew at
 * each read. The setters and the store's changed signal only announce which lists to read again.
 * Selected ids are looked up whatever the current kind, while options and suggestions follow it.
 * Creating a value is asynchronous and answers through the two script callbacks.
 */
#include "client/modules/procedure_log/presentation/editor/catalog_select_model.h"

#include <QCoreApplication>

#include "client/l10n/error_message.h"
#include "client/modules/procedure_log/data/catalog_store.h"

namespace tavrel::client::procedure_editor {
namespace {

using namespace bridge;

int colorIndexOf(const CatalogItem& item) {
  // Only tags with a colour get an index; the rest share -1, so 0 stays a real colour.
  return item.kind() == CatalogKind::tag && item.color() ? static_cast<int>(*item.color()) : -1;
}

// The kit's search select reads its options as maps.
QVariantMap optionOf(const CatalogItem& item) {
  return {{QStringLiteral("id"), item.id()},
          {QStringLiteral("label"), item.label()},
          {QStringLiteral("colorIndex"), colorIndexOf(item)}};
}

// The kind arrives as an int and is cast to CatalogKind, so both enums must number alike; these
// checks stop the build if either of the two differs.
static_assert(static_cast<int>(EditorCatalogKindValues::adverseEventType) ==
              static_cast<int>(CatalogKind::adverseEventType));
static_assert(static_cast<int>(EditorCatalogKindValues::tag) == static_cast<int>(CatalogKind::tag));

}  // namespace

QObject* CatalogSelectModel::store() const { return store_.data(); }

void CatalogSelectModel::setStore(QObject* store) {
  // An object of another type casts to null and so clears the store.
  auto* typed = qobject_cast<catalogs::CatalogStore*>(store);
  if (typed == store_) return;
  // Without this, the previous store's changes would keep refreshing this model.
  disconnect(storeConnection_);
  store_ = typed;
  if (store_) {
    storeConnection_ = connect(store_, &catalogs::CatalogStore::changed, this, [this] {
      emit selectedChanged();
      emit optionsChanged();
    });
  }
  emit storeChanged();
  emit selectedChanged();
  emit optionsChanged();
}

void CatalogSelectModel::setKind(int kind) {
  // The range check comes first because the readers cast kind_ to the enum unchecked.
  if (kind == kind_ || !isCatalogKindIndex(kind)) return;
  kind_ = kind;
  emit kindChanged();
  emit optionsChanged();
}

void CatalogSelectModel::setSelectedIds(const QStringList& ids) {
  if (ids == selectedIds_) return;
  selectedIds_ = ids;
  emit selectedIdsChanged();
  emit selectedChanged();
}

QVariantList CatalogSelectModel::selected() const {
  QVariantList list;
  for (const QString& id : selectedIds_) {
    // An id that is not found keeps its place with an empty label, so the list stays aligned with
    // selectedIds.
    const auto item = store_ ? store_->byId(id) : std::nullopt;
    list.append(
        QVariant::fromValue(item ? CatalogSelectOption{id, item->label(), colorIndexOf(*item)}
                                 : CatalogSelectOption{id, QString(), -1}));
  }
  return list;
}

QVariantList CatalogSelectModel::options() const {
  QVariantList list;
  if (!store_) return list;
  for (const CatalogItem& item : store_->active(static_cast<CatalogKind>(kind_))) {
    list.append(optionOf(item));
  }
  return list;
}

QVariantList CatalogSelectModel::suggestions() const {
  QVariantList list;
  if (!store_) return list;
  for (const CatalogItem& item : store_->active(static_cast<CatalogKind>(kind_))) {
    // Unused values are skipped before counting: use counts 0, 3, 0, 1 offer the second and fourth
    // values.
    if (item.useCount() == 0) continue;
    list.append(optionOf(item));
    if (list.size() == kSuggestions) break;
  }
  return list;
}

void CatalogSelectModel::ensure(const QString& typed, const QJSValue& resolve,
                                const QJSValue& reject) {
  const QString label = typed.trimmed();
  if (label.isEmpty() || !store_) {
    // An empty message, and no failed signal: there is nothing to report to the user.
    QJSValue(reject).call({QJSValue(QString())});
    return;
  }
  // Anchored on the application: a select may go before the core answers.
  QPointer<CatalogSelectModel> self(this);
  // The kind is read now, so changing it while the answer is pending does not affect this request.
  store_->ensure(static_cast<CatalogKind>(kind_), label)
      .then(QCoreApplication::instance(), [self, resolve, reject](Result<CatalogItem> item) {
        // Once the model is gone, neither callback is run.
        if (!self) return;
        if (item) {
          QJSValue(resolve).call({QJSValue(item->id())});
          return;
        }
        const QString message = errors::errorMessage(item.error());
        QJSValue(reject).call({QJSValue(message)});
        emit self->failed(message);
      });
}

}  // namespace tavrel::client::procedure_editor
