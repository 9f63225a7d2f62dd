/*
 * Keeps the ordered list of act ids being edited for a surgery type, with an error text beside it.
 * `start` loads the list from the store and prepares the picker, then the add and remove methods
 * change it. Only ids are kept; `rows` looks up labels and codes at each read.
 */
#include "client/modules/procedure_log/presentation/catalogs/surgery_type_draft.h"

#include "client/modules/procedure_log/data/catalog_store.h"
#include "client/modules/procedure_log/presentation/catalogs/act_rows.h"
#include "client/modules/procedure_log/presentation/catalogs/acts_picker_model.h"

namespace tavrel::client::catalogs {

namespace {
constexpr int kMaxCopies = 2;
}

SurgeryTypeDraft::SurgeryTypeDraft(QObject* parent)
    : QObject(parent), openedOn_(QDate::currentDate()) {}

QVariantList SurgeryTypeDraft::rows() const {
  QVariantList out;
  // One row per id, repeats included, so a row's index is the one `removeAt` expects.
  for (const auto& id : actIds_) {
    const auto act = store_ ? store_->byId(id) : std::nullopt;
    out << QVariant::fromValue(
        LinkedActRow{id, act ? act->label() : QString(),
                     act && act->code() ? *act->code() : QStringLiteral("—")});
  }
  return out;
}

void SurgeryTypeDraft::start(QObject* store, QObject* picker, const QString& itemId) {
  store_ = qobject_cast<CatalogStore*>(store);
  actIds_.clear();
  auto* model = qobject_cast<ActsPickerModel*>(picker);
  if (model) model->useActiveActs();
  if (store_ && !itemId.isEmpty()) {
    if (const auto item = store_->byId(itemId)) {
      if (item->actIds())
        for (const auto& id : *item->actIds()) actIds_ << id;
      if (model) model->rankFor({itemId});
    }
  }
  emit actsChanged();
}

void SurgeryTypeDraft::addAct(const QString& id) {
  // An act may appear twice; a third add is ignored and leaves the error text as it is.
  if (actIds_.count(id) >= kMaxCopies) return;
  actIds_ << id;
  emit actsChanged();
  setError(QString());
}

void SurgeryTypeDraft::removeAt(int index) {
  if (index < 0 || index >= actIds_.size()) return;
  actIds_.removeAt(index);
  emit actsChanged();
}

// On an empty list this passes -1, which `removeAt` ignores.
void SurgeryTypeDraft::removeLast() { removeAt(static_cast<int>(actIds_.size()) - 1); }

void SurgeryTypeDraft::setError(const QString& text) {
  if (text == error_) return;
  error_ = text;
  emit errorTextChanged();
}

}  // namespace tavrel::client::catalogs
