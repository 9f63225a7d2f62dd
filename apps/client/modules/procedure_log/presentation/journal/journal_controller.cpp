#include "client/modules/procedure_log/presentation/journal/journal_controller.h"

#include <QPointer>
#include <algorithm>

#include "client/l10n/error_message.h"
#include "client/l10n/procedure_texts.h"
#include "client/modules/procedure_log/presentation/journal/journal_async.h"
#include "client/modules/procedure_log/presentation/journal/table/journal_column_defs.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::journal {
namespace {

using bridge::ColumnFacet;
using bridge::JournalColumn;
using bridge::ProcedureInput;
using bridge::ProcedureListing;
using bridge::ProcedureQuery;
using bridge::ProcedureRecord;
using bridge::ProcedureTemplate;
using bridge::QuickFilter;
using bridge::Result;
using bridge::SortDirection;
using bridge::SortField;
using bridge::TimeframePreset;

constexpr timing::Millis kSearchDebounce{200};
constexpr timing::Millis kReloadAfterSave{300};
// A save that leaves changes pending (typing during the save) is followed
// by another; this bounds the rounds should an editor never settle.
constexpr int kMaxSettleRounds = 8;

constexpr const char* kQuickFilterNames[] = {"all", "missingFollowUp", "pendingBilling",
                                             "pendingPayment"};
constexpr const char* kPresetNames[] = {"thisMonth", "yearToDate", "last12Months", "lastYear"};

struct RouteFilter {
  const char* value;
  QuickFilter filter;
};
constexpr RouteFilter kRouteFilters[] = {
    {"missing-follow-up", QuickFilter::missingFollowUp},
    {"pending-billing", QuickFilter::pendingBilling},
    {"pending-payment", QuickFilter::pendingPayment},
};

ProcedureQuery initialQuery() {
  return ProcedureQuery(QString(), QuickFilter::all, SortField::surgeryDate,
                        SortDirection::descending, std::nullopt,
                        bridge::makeList<bridge::ColumnFilter>({}));
}

template <class T, size_t N>
std::optional<T> named(const char* const (&names)[N], const QString& name) {
  for (size_t i = 0; i < N; ++i) {
    if (name == QLatin1String(names[i])) return static_cast<T>(i);
  }
  return std::nullopt;
}

}  // namespace

JournalController::JournalController(
    std::shared_ptr<repositories::ProcedureLogRepository> procedures,
    std::shared_ptr<ProcedureDraftInbox> inbox, JournalEditorFactory makeEditor,
    timing::Clock& clock, QObject* parent)
    : QObject(parent),
      procedures_(std::move(procedures)),
      makeEditor_(std::move(makeEditor)),
      clock_(clock),
      query_(initialQuery()) {
  remote_ = procedures_->remoteChanges(this, [this] { onRemoteChange(); });
  reload();
  reloadTemplates();
  if (inbox) {
    if (auto draft = inbox->take()) report(create(std::move(draft)));
  }
}

JournalController::~JournalController() = default;

// ---- query ----

ProcedureQuery JournalController::copyQuery(const QueryChange& change) const {
  std::vector<bridge::ColumnFilter> filters;
  filters.reserve(columnFilters_.size());
  for (const auto& [column, facets] : columnFilters_) {
    std::vector<bridge::ColumnValue> values;
    values.reserve(facets.size());
    for (const ColumnFacet& facet : facets) values.push_back(facet.value());
    filters.emplace_back(column, bridge::makeList(std::move(values)));
  }
  return ProcedureQuery(
      change.search.value_or(query_.search()), change.filter.value_or(query_.quickFilter()),
      change.sort.value_or(query_.sort()), change.direction.value_or(query_.direction()),
      change.period ? *change.period : query_.timeframe(), bridge::makeList(std::move(filters)));
}

bool JournalController::hasFilters() const {
  return query_.timeframe().has_value() || !columnFilters_.empty();
}

bool JournalController::isFiltered(JournalFilter filter) const {
  const auto column = columnOf(filter);
  if (!column) return query_.timeframe().has_value();
  return std::any_of(columnFilters_.begin(), columnFilters_.end(),
                     [&](const auto& entry) { return entry.first == *column; });
}

std::vector<JournalFilter> JournalController::activeFilters() const {
  std::vector<JournalFilter> active;
  for (JournalFilter filter : allJournalFilters()) {
    if (isFiltered(filter)) active.push_back(filter);
  }
  return active;
}

std::vector<ColumnFacet> JournalController::selectedIn(JournalColumn column) const {
  for (const auto& [filtered, facets] : columnFilters_) {
    if (filtered == column) return facets;
  }
  return {};
}

JournalController::Async<JournalController::Facets> JournalController::facets(
    JournalColumn column) {
  return procedures_->facets(column, query_);
}

void JournalController::setSearch(const QString& text) {
  // The field already shows the text: nothing to redraw until the rows come.
  query_ = copyQuery({.search = text});
  searchTimer_ = clock_.start(kSearchDebounce, false, [this] {
    searchTimer_.reset();
    reload();
  });
}

void JournalController::setFilter(QuickFilter filter) {
  query_ = copyQuery({.filter = filter});
  notify();
  reload();
}

void JournalController::setPeriod(std::optional<TimeframePreset> period) {
  query_ = copyQuery({.period = period});
  notify();
  reload();
}

void JournalController::setSort(SortField field, SortDirection direction) {
  query_ = copyQuery({.sort = field, .direction = direction});
  notify();
  reload();
}

void JournalController::sortBy(SortField field) {
  const bool flip = field == query_.sort() && query_.direction() == SortDirection::descending;
  setSort(field, flip ? SortDirection::ascending : SortDirection::descending);
}

void JournalController::toggleValue(JournalColumn column, const ColumnFacet& facet) {
  auto chosen = selectedIn(column);
  const auto found = std::find_if(chosen.begin(), chosen.end(),
                                  [&](const ColumnFacet& f) { return f.value() == facet.value(); });
  if (found != chosen.end()) {
    chosen.erase(found);
  } else {
    chosen.push_back(facet);
  }
  setColumn(column, std::move(chosen));
}

void JournalController::setColumn(JournalColumn column, std::vector<ColumnFacet> values) {
  auto entry = std::find_if(columnFilters_.begin(), columnFilters_.end(),
                            [&](const auto& e) { return e.first == column; });
  if (values.empty()) {
    if (entry != columnFilters_.end()) columnFilters_.erase(entry);
  } else if (entry != columnFilters_.end()) {
    entry->second = std::move(values);
  } else {
    columnFilters_.emplace_back(column, std::move(values));
  }
  query_ = copyQuery({});
  notify();
  reload();
}

void JournalController::clearFilter(JournalFilter filter) {
  if (const auto column = columnOf(filter)) {
    setColumn(*column, {});
  } else {
    setPeriod(std::nullopt);
  }
}

void JournalController::clearFilters() {
  columnFilters_.clear();
  query_ = copyQuery({.period = std::optional<TimeframePreset>()});
  notify();
  reload();
}

void JournalController::applyRouteFilter(const std::optional<QString>& value) {
  if (!value) return;
  for (const RouteFilter& route : kRouteFilters) {
    if (*value == QLatin1String(route.value)) {
      if (route.filter != query_.quickFilter()) setFilter(route.filter);
      return;
    }
  }
}

// ---- loading ----

QFuture<void> JournalController::reload() {
  const quint64 serial = ++reloadSerial_;
  Pending<bool> done;
  procedures_->list(query_).then(this, [this, serial, done](Result<ProcedureListing> answer) {
    // Only the latest request's answer describes the query on screen.
    if (disposed_ || serial != reloadSerial_) {
      done.resolve(false);
      return;
    }
    if (answer) {
      listing_ = std::move(*answer);
      error_.reset();
      ++listingSerial_;
      // The restored vault's data has come (or the user began anew).
      if (restoredVault_ && listing_->counts().all() > 0) restoredVault_->settled();
    } else {
      error_ = answer.error();
    }
    loading_ = false;
    notify();
    done.resolve(true);
  });
  return QFuture<void>(done.future());
}

QFuture<void> JournalController::reloadTemplates() {
  Pending<bool> done;
  procedures_->templates().then(this, [this, done](Result<bridge::List<ProcedureTemplate>> answer) {
    // A failure keeps the list as it was; nothing is shown for it.
    if (!disposed_ && answer) {
      templates_ = *answer ? **answer : std::vector<ProcedureTemplate>{};
      notify();
    }
    done.resolve(true);
  });
  return QFuture<void>(done.future());
}

// ---- selection ----

void JournalController::select(const QString& id) {
  selectedId_ = id;
  notify();
}

std::optional<int> JournalController::moveSelection(int delta) {
  if (!listing_ || listing_->rows()->empty()) return std::nullopt;
  const auto& rows = *listing_->rows();
  const int count = static_cast<int>(rows.size());
  int index = 0;
  if (selectedId_) {
    const auto found = std::find_if(
        rows.begin(), rows.end(), [&](const ProcedureRecord& r) { return r.id() == *selectedId_; });
    if (found != rows.end()) {
      index = std::clamp(static_cast<int>(found - rows.begin()) + delta, 0, count - 1);
    }
  }
  selectedId_ = rows[static_cast<size_t>(index)].id();
  notify();
  return index;
}

// ---- editors ----

void JournalController::onSaved(const ProcedureRecord& record) {
  if (disposed_) return;
  selectedId_ = record.id();
  reloadTimer_ = clock_.start(kReloadAfterSave, false, [this] {
    reloadTimer_.reset();
    reload();
  });
}

std::shared_ptr<JournalEditor> JournalController::makeEditor(const QString& id,
                                                             const ProcedureInput& input,
                                                             bool persisted) {
  return makeEditor_(id, input, persisted,
                     [this](const ProcedureRecord& record) { onSaved(record); });
}

JournalController::Async<void> JournalController::settle(std::shared_ptr<JournalEditor> editor) {
  // No context object: a journal disposed and gone still sees its last
  // editor's save through (the editor's own answers come on this thread).
  Pending<Result<void>> done;
  auto round = std::make_shared<std::function<void(int)>>();
  *round = [editor, done, weak = std::weak_ptr(round)](int left) {
    editor->flush().then([editor, done, weak, left] {
      if (auto failed = editor->saveFailure()) {
        done.resolve(failure<void>(*failed));
      } else if (editor->hasPendingChanges() && left > 0) {
        if (auto next = weak.lock()) (*next)(left - 1);
      } else {
        done.resolve(Result<void>{});
      }
    });
  };
  (*round)(kMaxSettleRounds);
  // The rounds keep themselves alive until the last one has resolved.
  done.future().then([round](Result<void>) {});
  return done.future();
}

void JournalController::dropEditor(std::shared_ptr<JournalEditor> editor) {
  if (editor) editor->dispose();
}

JournalController::Async<void> JournalController::replaceEditor(std::shared_ptr<JournalEditor> next,
                                                                bool isNew) {
  auto old = editor_;
  auto install = [this, next, isNew, old]() {
    editor_ = next;
    editorIsNew_ = isNew;
    if (old) {
      dropEditor(old);
      reload();
    }
  };
  if (!old) {
    install();
    return readyFuture(Result<void>{});
  }
  Pending<Result<void>> done;
  settle(old).then(this, [install, next, done](Result<void> settled) {
    if (!settled) {
      // The unsaved input stays on screen with its failure; the new editor
      // never shows.
      next->dispose();
      done.resolve(std::move(settled));
      return;
    }
    install();
    done.resolve(Result<void>{});
  });
  return done.future();
}

JournalController::Async<void> JournalController::create(std::optional<ProcedureInput> draft) {
  Pending<Result<void>> done;
  auto withDraft = [this, done](ProcedureInput input) {
    const auto id = procedures_->newProcedureId();
    if (!id) {
      done.resolve(failure<void>(id.error()));
      return;
    }
    replaceEditor(makeEditor(*id, input, false), true)
        .then(this, [this, done](Result<void> replaced) {
          if (replaced) notify();
          done.resolve(std::move(replaced));
        });
  };
  if (draft) {
    withDraft(std::move(*draft));
  } else {
    procedures_->blank().then(this, [withDraft, done](Result<ProcedureInput> blank) {
      if (!blank) {
        done.resolve(failure<void>(blank.error()));
        return;
      }
      withDraft(std::move(*blank));
    });
  }
  return done.future();
}

JournalController::Async<void> JournalController::open(const QString& id) {
  if (editor_ && editor_->id() == id) return readyFuture(Result<void>{});
  Pending<Result<void>> done;
  procedures_->get(id).then(this, [this, id, done](Result<std::optional<ProcedureRecord>> got) {
    if (!got) {
      done.resolve(failure<void>(got.error()));
      return;
    }
    if (!*got || disposed_) {
      done.resolve(Result<void>{});
      return;
    }
    const ProcedureRecord& record = **got;
    replaceEditor(makeEditor(record.id(), record.input(), true), false)
        .then(this, [this, id, done](Result<void> replaced) {
          if (replaced) {
            selectedId_ = id;
            notify();
          }
          done.resolve(std::move(replaced));
        });
  });
  return done.future();
}

JournalController::Async<void> JournalController::closeEditor() {
  auto old = editor_;
  if (!old) return readyFuture(Result<void>{});
  Pending<Result<void>> done;
  settle(old).then(this, [this, old, done](Result<void> settled) {
    if (!settled) {
      done.resolve(std::move(settled));
      return;
    }
    if (editor_ == old) {
      editor_.reset();
      notify();
      dropEditor(old);
      reload();
    }
    done.resolve(Result<void>{});
  });
  return done.future();
}

JournalController::Async<void> JournalController::duplicateCurrent() {
  auto current = editor_;
  if (!current) return readyFuture(Result<void>{});
  Pending<Result<void>> done;
  settle(current).then(this, [this, current, done](Result<void> settled) {
    if (!settled) {
      done.resolve(std::move(settled));
      return;
    }
    auto forward = [done](Result<void> created) { done.resolve(std::move(created)); };
    if (!current->isPersisted()) {
      create(current->input()).then(this, forward);
      return;
    }
    procedures_->duplicate(current->id())
        .then(this, [this, done, forward](Result<ProcedureInput> copy) {
          if (!copy) {
            done.resolve(failure<void>(copy.error()));
            return;
          }
          create(std::move(*copy)).then(this, forward);
        });
  });
  return done.future();
}

JournalController::Async<bool> JournalController::duplicateLast() {
  Pending<Result<bool>> done;
  procedures_->duplicateLast().then(this, [this, done](Result<std::optional<ProcedureInput>> copy) {
    if (!copy) {
      done.resolve(failure<bool>(copy.error()));
      return;
    }
    if (!*copy) {
      done.resolve(false);
      return;
    }
    create(std::move(**copy)).then(this, [done](Result<void> created) {
      done.resolve(created ? Result<bool>(true) : failure<bool>(created.error()));
    });
  });
  return done.future();
}

JournalController::Async<void> JournalController::createFromTemplate(const QString& templateId) {
  Pending<Result<void>> done;
  procedures_->fromTemplate(templateId).then(this, [this, done](Result<ProcedureInput> draft) {
    if (!draft) {
      done.resolve(failure<void>(draft.error()));
      return;
    }
    create(std::move(*draft)).then(this, [done](Result<void> created) {
      done.resolve(std::move(created));
    });
  });
  return done.future();
}

JournalController::Async<std::optional<QString>> JournalController::deleteCurrent() {
  using Deleted = Result<std::optional<QString>>;
  auto current = editor_;
  if (!current || !current->isPersisted()) return readyFuture(Deleted(std::nullopt));
  Pending<Deleted> done;
  // A failed save is the editor's business: the procedure goes anyway.
  current->flush().then(this, [this, current, done] {
    const QString id = current->id();
    procedures_->remove(id).then(this, [this, current, id, done](Result<void> removed) {
      if (!removed) {
        done.resolve(failure<std::optional<QString>>(removed.error()));
        return;
      }
      if (editor_ == current) {
        editor_.reset();
        notify();
      }
      dropEditor(current);
      reload().then(this, [id, done] { done.resolve(Deleted(id)); });
    });
  });
  return done.future();
}

JournalController::Async<void> JournalController::undoDelete(const QString& id) {
  Pending<Result<void>> done;
  procedures_->restore(id).then(this, [this, done](Result<ProcedureRecord> restored) {
    if (!restored) {
      done.resolve(failure<void>(restored.error()));
      return;
    }
    reload().then(this, [done] { done.resolve(Result<void>{}); });
  });
  return done.future();
}

JournalController::Async<std::optional<ProcedureTemplate>> JournalController::saveCurrentAsTemplate(
    const QString& name) {
  using Saved = Result<std::optional<ProcedureTemplate>>;
  if (!editor_) return readyFuture(Saved(std::nullopt));
  Pending<Saved> done;
  procedures_->saveTemplate(editor_->input(), name)
      .then(this, [this, done](Result<ProcedureTemplate> saved) {
        if (!saved) {
          done.resolve(failure<std::optional<ProcedureTemplate>>(saved.error()));
          return;
        }
        reloadTemplates().then(this, [done, t = *saved] { done.resolve(Saved(t)); });
      });
  return done.future();
}

JournalController::Async<void> JournalController::deleteTemplate(const QString& templateId) {
  Pending<Result<void>> done;
  procedures_->deleteTemplate(templateId).then(this, [this, done](Result<void> deleted) {
    if (!deleted) {
      done.resolve(std::move(deleted));
      return;
    }
    reloadTemplates().then(this, [done] { done.resolve(Result<void>{}); });
  });
  return done.future();
}

void JournalController::onRemoteChange() {
  if (disposed_) return;
  reload().then(this, [this] {
    if (disposed_) return;
    reloadTemplates().then(this, [this] {
      auto remembered = editor_;
      if (disposed_ || !remembered || !remembered->isPersisted()) return;
      procedures_->get(remembered->id())
          .then(this, [this, remembered](Result<std::optional<ProcedureRecord>> got) {
            if (disposed_ || editor_ != remembered) return;
            // A failed read says nothing about the procedure: the editor stays.
            if (!got) return;
            if (!*got) {
              // Deleted on the other device: its unsaved edits go with it.
              editor_.reset();
              notify();
              dropEditor(remembered);
              return;
            }
            remembered->applyRemote(**got);
          });
    });
  });
}

void JournalController::dispose() {
  if (disposed_) return;
  disposed_ = true;
  QObject::disconnect(remote_);
  searchTimer_.reset();
  reloadTimer_.reset();
  if (auto old = std::move(editor_)) {
    // The pending changes are still saved after the journal is left; when
    // that fails, the message shows before the editor goes. The page and
    // the module's stores go meanwhile (the module's container is disposed
    // right after its last page): the saves must not reach them.
    old->detach();
    settle(old).then([old, notice = lateNotice_](Result<void> settled) {
      if (!settled && notice) notice(errors::errorMessage(settled.error()));
      old->dispose();
    });
  }
}

void JournalController::notify() {
  if (!disposed_) emit changed();
}

// ---- for the views ----

template <class T>
void JournalController::report(Async<T> operation) {
  operation.then(this, [this](Result<T> result) {
    if (!result && !disposed_) emit failed(errors::errorMessage(result.error()));
  });
}

QString JournalController::errorText() const {
  return error_ ? errors::errorMessage(*error_) : QString();
}

int JournalController::rowCount() const {
  return listing_ ? static_cast<int>(listing_->rows()->size()) : 0;
}

QString JournalController::emptyNote() const {
  if (!listing_ || listing_->counts().all() > 0 || hasFilters() || !query_.search().isEmpty())
    return QString();
  if (restoredVault_ && restoredVault_->awaitingData()) return l10n::journalRestoredNote();
  return l10n::journalEmptyNote();
}

QVariantMap JournalController::counts() const {
  QVariantMap map;
  const auto* c = listing_ ? &listing_->counts() : nullptr;
  map.insert(QStringLiteral("all"), c ? static_cast<int>(c->all()) : -1);
  map.insert(QStringLiteral("missingFollowUp"), c ? static_cast<int>(c->missingFollowUp()) : -1);
  map.insert(QStringLiteral("pendingBilling"), c ? static_cast<int>(c->pendingBilling()) : -1);
  map.insert(QStringLiteral("pendingPayment"), c ? static_cast<int>(c->pendingPayment()) : -1);
  return map;
}

QString JournalController::quickFilterName() const {
  return QString::fromLatin1(kQuickFilterNames[static_cast<int>(query_.quickFilter())]);
}

QString JournalController::sortFieldName() const { return sortName(query_.sort()); }

QString JournalController::periodName() const {
  const auto& period = query_.timeframe();
  return period ? QString::fromLatin1(kPresetNames[static_cast<int>(*period)]) : QString();
}

QStringList JournalController::activeFilterNames() const {
  QStringList names;
  for (JournalFilter filter : activeFilters()) names << nameOf(filter);
  return names;
}

QVariantList JournalController::templateItems() const {
  QVariantList items;
  for (const ProcedureTemplate& t : templates_) {
    items << QVariantMap{{QStringLiteral("id"), t.id()}, {QStringLiteral("name"), t.name()}};
  }
  return items;
}

void JournalController::setQuickFilter(const QString& name) {
  if (auto filter = named<QuickFilter>(kQuickFilterNames, name)) setFilter(*filter);
}

void JournalController::setPeriodNamed(const QString& name) {
  setPeriod(named<TimeframePreset>(kPresetNames, name));
}

void JournalController::sortByNamed(const QString& field) {
  if (auto sort = sortNamed(field)) sortBy(*sort);
}

void JournalController::setSortNamed(const QString& field, bool ascending) {
  if (auto sort = sortNamed(field)) {
    setSort(*sort, ascending ? SortDirection::ascending : SortDirection::descending);
  }
}

void JournalController::clearFilterNamed(const QString& filter) {
  if (auto f = filterNamed(filter)) clearFilter(*f);
}

bool JournalController::isFilteredNamed(const QString& filter) const {
  const auto f = filterNamed(filter);
  return f && isFiltered(*f);
}

QString JournalController::filterValueText(const QString& filter) const {
  const auto f = filterNamed(filter);
  if (!f || !isFiltered(*f)) return QString();
  const auto column = columnOf(*f);
  if (!column) return l10n::timeframe(query_.timeframe());
  const auto chosen = selectedIn(*column);
  if (chosen.size() == 1) return l10n::columnValue(chosen.front());
  return l10n::filterValueCount(static_cast<qint64>(chosen.size()));
}

void JournalController::applyRoute(const QString& value) {
  // A view rebuilt with the same value (the shell changing its form) keeps
  // the quick filter the user chose since.
  if (appliedRoute_ == value) return;
  appliedRoute_ = value;
  applyRouteFilter(value.isEmpty() ? std::nullopt : std::optional<QString>(value));
}

int JournalController::moveSelectionBy(int delta) { return moveSelection(delta).value_or(-1); }

void JournalController::openProcedure(const QString& id) {
  // A failed read reports nothing (the row stays as it was); a failed save
  // of the open editor keeps that editor and says why.
  open(id).then(this, [this](Result<void> opened) {
    if (disposed_ || opened || !editor_ || !editor_->saveFailure()) return;
    emit failed(errors::errorMessage(opened.error()));
  });
}

void JournalController::showLateNoticesOn(QObject* overlays) {
  lateNotice_ = [board = QPointer<QObject>(overlays)](const QString& message) {
    if (!board) return;
    auto* host = board->property("snackBarHost").value<QObject*>();
    if (!host) return;
    QMetaObject::invokeMethod(host, "present", Q_ARG(QVariant, message), Q_ARG(QVariant, QString()),
                              Q_ARG(QVariant, QVariant()));
  };
}

void JournalController::newProcedure() { report(create()); }

void JournalController::duplicateLastProcedure() {
  auto operation = duplicateLast();
  operation.then(this, [this](Result<bool> found) {
    if (disposed_) return;
    if (!found) {
      emit failed(errors::errorMessage(found.error()));
    } else if (!*found) {
      emit duplicateLastFoundNothing();
    }
  });
}

void JournalController::newFromTemplate(const QString& templateId) {
  report(createFromTemplate(templateId));
}

void JournalController::removeTemplate(const QString& templateId) {
  report(deleteTemplate(templateId));
}

void JournalController::closeOpenEditor() {
  closeEditor().then(this, [this](Result<void> closed) {
    if (disposed_) return;
    if (closed) {
      emit editorClosed();
    } else {
      emit failed(errors::errorMessage(closed.error()));
    }
  });
}

QString JournalController::templateSuggestion() const {
  if (!editor_) return QString();
  const ProcedureInput input = editor_->input();
  auto labels = [this](const std::vector<QString>& ids) {
    QStringList parts;
    for (const QString& id : ids) {
      if (auto label = labelOf_ ? labelOf_(id) : std::nullopt) parts << *label;
    }
    return parts.join(QStringLiteral(", "));
  };
  std::vector<QString> surgeries;
  if (input.surgeryTypes()) {
    for (const auto& s : *input.surgeryTypes()) {
      if (std::find(surgeries.begin(), surgeries.end(), s.surgeryTypeId()) == surgeries.end()) {
        surgeries.push_back(s.surgeryTypeId());
      }
    }
  }
  const std::vector<QString> pathologies =
      input.pathologies() ? *input.pathologies() : std::vector<QString>{};
  QStringList parts;
  for (const QString& part : {labels(surgeries), labels(pathologies)}) {
    if (!part.isEmpty()) parts << part;
  }
  return parts.join(QStringLiteral(" · "));
}

void JournalController::duplicateOpenProcedure() { report(duplicateCurrent()); }

void JournalController::deleteOpenProcedure() {
  deleteCurrent().then(this, [this](Result<std::optional<QString>> deleted) {
    if (disposed_) return;
    if (!deleted) {
      emit failed(errors::errorMessage(deleted.error()));
    } else if (*deleted) {
      emit procedureDeleted(**deleted);
    }
  });
}

void JournalController::undoDeleteProcedure(const QString& id) {
  // The undo reports nothing when it fails.
  undoDelete(id);
}

void JournalController::saveOpenAsTemplate(const QString& name) {
  saveCurrentAsTemplate(name).then(this, [this](Result<std::optional<ProcedureTemplate>> saved) {
    if (disposed_) return;
    if (!saved) {
      emit failed(errors::errorMessage(saved.error()));
    } else if (*saved) {
      emit templateSaved((*saved)->name());
    }
  });
}

}  // namespace tavrel::client::journal
