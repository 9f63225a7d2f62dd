/*
 * Keeps the picker's list in step with the query, the selection, the ranked acts and the store:
 * their setters end in recompute, which publishes the local options at once and adds the
 * nomenclature's acts when the search answers. Two counters, search_ and ranking_, mark the newest
 * request, so that an answer overtaken by a later one is dropped. Picks leave as signals, and the
 * selection changes only when the owner sets it again. Failures of the calls that add or make an
 * act go through fail.
 */
#include "client/modules/procedure_log/presentation/catalogs/acts_picker_model.h"

#include "client/l10n/error_message.h"
#include "client/modules/procedure_log/presentation/catalogs/act_rows.h"

namespace tavrel::client::catalogs {
namespace {

// These strings are what the `source` field of each actPickerOption holds, so QML that compares
// them depends on their exact spelling.
QString sourceName(ActSource source) {
  switch (source) {
    case ActSource::own:
      return QStringLiteral("own");
    case ActSource::reference:
      return QStringLiteral("reference");
    case ActSource::custom:
      return QStringLiteral("custom");
  }
  return QString();
}

}  // namespace

ActsPickerModel::ActsPickerModel(QObject* parent) : QObject(parent) {}

void ActsPickerModel::setStore(CatalogStore* store) {
  if (store_ == store) return;
  store_ = store;
  emit storeChanged();
  recompute();
}

QStringList ActsPickerModel::selectedIds() const {
  return QStringList(selected_.begin(), selected_.end());
}

void ActsPickerModel::setSelectedIds(const QStringList& ids) {
  setSelection(std::vector<QString>(ids.begin(), ids.end()));
}

// Giving back an equal list in the same order stops here, so it emits nothing and starts no new
// search.
void ActsPickerModel::setSelection(std::vector<QString> ids) {
  if (ids == selected_) return;
  selected_ = std::move(ids);
  emit selectedIdsChanged();
  refreshSuggestions();
  // The offers follow the selection at once: a removed act is offered
  // again, an added one no longer (or noted as already added).
  recompute();
}

void ActsPickerModel::setDate(const QDate& date) {
  if (date_ == date) return;
  date_ = date;
  emit dateChanged();
}

void ActsPickerModel::setQuery(const QString& query) {
  if (query_ == query) return;
  query_ = query;
  emit queryChanged();
  recompute();
}

// Gaining the focus rebuilds the offers, and searches again if there is a query; losing it leaves
// them as they are.
void ActsPickerModel::setFocused(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  emit focusedChanged();
  if (focused_) recompute();
}

void ActsPickerModel::setRankedActs(std::vector<CatalogItem> acts) {
  ranked_ = std::move(acts);
  refreshSuggestions();
  recompute();
}

void ActsPickerModel::useActiveActs() {
  // Raising the counter also cancels a rankFor still under way: its late answer no longer matches
  // and cannot replace these acts.
  ++ranking_;
  setRankedActs(store_ ? store_->active(CatalogKind::codification) : std::vector<CatalogItem>{});
}

void ActsPickerModel::rankFor(const QStringList& surgeryTypeIds) {
  if (!store_) return;
  // If two calls take tickets 4 and 5 and the answer to 4 comes last, 4 differs from ranking_ and
  // is ignored.
  const quint64 ticket = ++ranking_;
  store_
      ->actsFor(
          bridge::makeList(std::vector<QString>(surgeryTypeIds.begin(), surgeryTypeIds.end())))
      .then(this, [this, ticket](Result<List<CatalogItem>> acts) {
        if (!acts || ticket != ranking_) return;
        // The call can succeed and still hold a null list, which counts as no ranked acts.
        setRankedActs(*acts ? **acts : std::vector<CatalogItem>{});
      });
}

// Without a valid date the search gets no date at all. The date is read when a search starts.
std::optional<bridge::CalendarDate> ActsPickerModel::searchDate() const {
  if (!date_.isValid()) return std::nullopt;
  return bridge::CalendarDate(date_.year(), static_cast<quint32>(date_.month()),
                              static_cast<quint32>(date_.day()));
}

void ActsPickerModel::recompute() {
  const QString query = query_.trimmed();
  // The ticket is taken before the early return below, so emptying the query also invalidates a
  // search under way; otherwise its answer would fill the list of an idle field.
  const quint64 ticket = ++search_;
  std::vector<ActOption> own = ownActOptions(ranked_, selected_, query);
  // Nothing to search for, or nothing to search with: the list is final. Without a store a typed
  // query still gets its custom entry.
  if (query.isEmpty() || !store_) {
    if (!query.isEmpty()) own.push_back(customActOption(query));
    options_ = std::move(own);
    emit optionsChanged();
    return;
  }
  std::vector<std::optional<CatalogItem>> selectedItems;
  for (const QString& id : selected_) selectedItems.push_back(store_->byId(id));
  const QSet<QString> excluded = excludedCodes(ranked_, selectedItems);
  // The own acts and the custom entry show at once; the nomenclature's
  // acts join them between the two when the search answers.
  options_ = own;
  options_.push_back(customActOption(query));
  emit optionsChanged();
  // `own`, `excluded` and `query` are captured as they were at the start of the search. That is
  // sound because a change to the selection, the ranked acts or the query runs recompute again and
  // makes this ticket stale. Passing `this` as context drops the continuation if the model is
  // destroyed first.
  store_->searchReference(query, kReferenceSearchLimit, searchDate())
      .then(this, [this, ticket, own = std::move(own), excluded,
                   query](Result<List<ReferenceAct>> found) mutable {
        // A failed search offers no nomenclature act and shows nothing.
        if (ticket != search_ || !found || !*found) return;
        std::vector<ActOption> reference =
            referenceActOptions(**found, excluded, formatting::AppFormats());
        // The list already shown, own acts and custom entry, is then the right one, so no change
        // is signalled.
        if (reference.empty()) return;
        own.insert(own.end(), reference.begin(), reference.end());
        own.push_back(customActOption(query));
        options_ = std::move(own);
        emit optionsChanged();
      });
}

void ActsPickerModel::refreshSuggestions() {
  std::vector<CatalogItem> next = suggestedActs(ranked_, selected_);
  // An unchanged result emits nothing, so the chips are not rebuilt for each change of the
  // selection.
  if (next == suggested_) return;
  suggested_ = std::move(next);
  emit suggestionsChanged();
}

QVariantList ActsPickerModel::options() const {
  QVariantList out;
  for (const ActOption& option : options_) {
    out.append(QVariant::fromValue(ActPickerOption{option.value, option.label, option.code,
                                                   option.note, option.price, option.group,
                                                   sourceName(option.source), option.typed}));
  }
  return out;
}

QVariantList ActsPickerModel::suggestions() const {
  QVariantList out;
  for (const CatalogItem& act : suggested_) {
    out.append(QVariant::fromValue(ActPickerSuggestion{act.id(), act.display(), act.label()}));
  }
  return out;
}

void ActsPickerModel::fail(bridge::CallError error) {
  // The text is made before `error` is moved away, and both members are set before the signal,
  // because `failed` is also the notify signal of errorText.
  errorText_ = errors::errorMessage(error);
  lastError_ = std::move(error);
  emit failed(errorText_);
}

void ActsPickerModel::pick(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= options_.size()) return;
  // A copy is needed: setQuery runs recompute, which replaces options_ and would leave a reference
  // dangling.
  const ActOption option = options_[static_cast<std::size_t>(index)];
  setQuery(QString());
  switch (option.source) {
    case ActSource::own:
      emit actAdded(option.value);
      return;
    case ActSource::reference:
      if (!store_) return;
      // The act joins the user's acts first, and the id sent out is the new item's, not the
      // nomenclature code held in option.value.
      store_->addReferenceAct(option.value).then(this, [this](Result<CatalogItem> added) {
        if (!added) return fail(std::move(added).error());
        emit actAdded(added->id());
      });
      return;
    case ActSource::custom: {
      // Nothing is saved yet. The owner opens the dialog with these values, and its answer comes
      // back through saveCustomAct.
      const CustomAct custom = customActOf(option.typed);
      emit customActRequested(custom.code.value_or(QString()), custom.label);
      return;
    }
  }
}

void ActsPickerModel::pickSuggestion(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= suggested_.size()) return;
  emit actAdded(suggested_[static_cast<std::size_t>(index)].id());
}

bool ActsPickerModel::backspace() {
  if (!query_.isEmpty() || selected_.empty()) return false;
  emit removeLastRequested();
  return true;
}

void ActsPickerModel::saveCustomAct(const QString& label, const QString& code) {
  if (!store_) return;
  const QString trimmedCode = code.trimmed();
  // A blank code is passed as no code rather than as an empty string.
  const std::optional<QString> given =
      trimmedCode.isEmpty() ? std::nullopt : std::optional<QString>(trimmedCode);
  store_->ensure(CatalogKind::codification, label.trimmed(), given)
      .then(this, [this](Result<CatalogItem> made) {
        // On failure neither signal below goes out, so no act is added and the focus is not asked
        // for.
        if (!made) return fail(std::move(made).error());
        emit actAdded(made->id());
        emit focusRequested();
      });
}

}  // namespace tavrel::client::catalogs
