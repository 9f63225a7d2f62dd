/*
 * Presents the to-do controller to QML: it turns the controller's state into texts, chips, tile
 * rows and panel sections, and QML's calls into controller actions. Data flows one way: the
 * controller's `changed` signal runs `update`, which fills the rows model, takes a new snapshot of
 * the shown values and emits a signal for those that differ from the last one. Actions do not
 * touch the shown values themselves; they call the controller, whose futures report back on the
 * application's thread as `failed`, `deleted` or `listFocus`. The rows model must be filled before
 * the snapshot, since the list state and the highlight's index are read from it.
 */
#include "client/modules/procedure_log/presentation/todo/todo_view_model.h"

#include <QCoreApplication>
#include <QPointer>
#include <utility>

#include "client/foundation/formatting/app_formats.h"
#include "client/foundation/procedure_log/patient_name.h"
#include "client/l10n/error_message.h"
#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/presentation/editor/procedure_editor_controller.h"
#include "client/modules/procedure_log/presentation/todo/todo_controller.h"
#include "client/modules/procedure_log/presentation/todo/todo_rows.h"
#include "client/modules/procedure_log/presentation/todo/todo_texts.h"

namespace tavrel::client::todo {
namespace {

using bridge::AttentionFilter;
using bridge::AttentionItem;
using bridge::ComplianceSeverity;

// The order of the chips on the page. A filter left out here gets no chip.
constexpr AttentionFilter kFilters[] = {AttentionFilter::all,      AttentionFilter::billing,
                                        AttentionFilter::rules,    AttentionFilter::payment,
                                        AttentionFilter::followUp, AttentionFilter::ignored};

QString filterLabel(AttentionFilter filter) {
  switch (filter) {
    case AttentionFilter::all:
      return texts::filterAll();
    case AttentionFilter::billing:
      return texts::filterBilling();
    case AttentionFilter::rules:
      return texts::filterRules();
    case AttentionFilter::payment:
      return texts::filterPayment();
    case AttentionFilter::followUp:
      return texts::filterFollowUp();
    case AttentionFilter::ignored:
      return texts::filterIgnored();
  }
  return {};
}

quint32 countOf(const bridge::AttentionCounts& counts, AttentionFilter filter) {
  switch (filter) {
    case AttentionFilter::all:
      return counts.all();
    case AttentionFilter::billing:
      return counts.billing();
    case AttentionFilter::rules:
      return counts.rules();
    case AttentionFilter::payment:
      return counts.payment();
    case AttentionFilter::followUp:
      return counts.followUp();
    case AttentionFilter::ignored:
      return counts.ignored();
  }
  return 0;
}

QString sectionName(TodoSection section) {
  switch (section) {
    case TodoSection::billing:
      return QStringLiteral("billing");
    case TodoSection::payment:
      return QStringLiteral("payment");
    case TodoSection::followUp:
      return QStringLiteral("followUp");
  }
  return {};
}

// The tone of a notice in the panel. Info stays "info" here, where a tile's badge uses "neutral".
QString noticeTone(ComplianceSeverity severity) {
  switch (severity) {
    case ComplianceSeverity::danger:
      return QStringLiteral("danger");
    case ComplianceSeverity::warning:
      return QStringLiteral("warning");
    case ComplianceSeverity::info:
      break;
  }
  return QStringLiteral("info");
}

QVariant notice(const QString& text, const QString& tone,
                TodoViewModel::NoticeAction action = TodoViewModel::NoAction,
                const QString& key = {}) {
  return QVariant::fromValue(TodoNotice{text, tone, action, key});
}

// Gives a copy of the point, or none when the list is absent or the key is no longer in it, as can
// happen when the list was reloaded after the notice was shown.
std::optional<AttentionItem> findItem(const bridge::List<AttentionItem>& items,
                                      const QString& key) {
  if (items)
    for (const AttentionItem& item : *items)
      if (item.key() == key) return item;
  return std::nullopt;
}

}  // namespace

TodoViewModel::TodoViewModel(std::shared_ptr<TodoController> controller, QObject* parent)
    : QObject(parent), controller_(std::move(controller)) {
  connect(controller_.get(), &TodoController::changed, this, [this] { update(); });
  // Fills the rows and the first snapshot at once, so that the state is complete before the first
  // `changed` arrives.
  update();
}

TodoViewModel::~TodoViewModel() = default;

// Disposes of the controller itself, which is shared: other holders of the pointer are left with a
// disposed controller.
void TodoViewModel::dispose() { controller_->dispose(); }

void TodoViewModel::update() {
  // Comes first, because `listState` and `highlightIndex` below read `rows_`; the other way round,
  // they would describe the previous rows.
  const bool reset =
      rows_.setRows(controller_->rows(), controller_->filter() == AttentionFilter::ignored);
  // The values are given by position and several neighbours are strings, so two swapped ones would
  // still compile and raise the wrong signals. The new snapshot is stored before the first signal
  // goes out.
  Shown was =
      std::exchange(shown_, Shown{subtitle(), profileMissing(), chips(), listState(), emptyTitle(),
                                  emptyNote(), errorText(), highlightIndex(), editor(), openId(),
                                  panelTitle(), panelCaption(), sections(), hasNext(), settled()});
  if (was.subtitle != shown_.subtitle) emit subtitleChanged();
  if (was.profileMissing != shown_.profileMissing) emit profileMissingChanged();
  if (was.chips != shown_.chips) emit chipsChanged();
  if (was.listState != shown_.listState) emit listStateChanged();
  if (was.emptyTitle != shown_.emptyTitle || was.emptyNote != shown_.emptyNote)
    emit emptyTextChanged();
  if (was.errorText != shown_.errorText) emit errorTextChanged();
  // After a reset the index is announced even when its number is unchanged, since a reset makes
  // the view start over and it has to apply the highlight again.
  if (reset || was.highlightIndex != shown_.highlightIndex) emit highlightIndexChanged();
  // The id is compared as well as the pointer, so a new id under the same editor is also
  // announced.
  if (was.editor != shown_.editor || was.openId != shown_.openId) emit openChanged();
  if (was.panelTitle != shown_.panelTitle || was.panelCaption != shown_.panelCaption)
    emit panelChanged();
  if (was.sections != shown_.sections) emit sectionsChanged();
  if (was.hasNext != shown_.hasNext) emit nextChanged();
  if (was.settled != shown_.settled) emit settledChanged();
}

// ---- the list side

QString TodoViewModel::subtitle() const {
  const auto& listing = controller_->listing();
  if (!listing) return {};
  // Counts the points under all filters, whichever filter is shown, so the subtitle can say 12
  // above a filtered list of 3 rows.
  const quint32 all = listing->counts().all();
  if (all == 0) return texts::nothingToDo();
  if (all == 1) return texts::oneToDo();
  return formatting::AppFormats().count(all) + texts::manyToDo();
}

bool TodoViewModel::profileMissing() const {
  const auto& listing = controller_->listing();
  // Stays false until a listing is known, so the missing profile is not announced during the first
  // load.
  return listing && !listing->hasBillingProfile();
}

QObject* TodoViewModel::profiles() const { return controller_->profiles(); }

QVariantList TodoViewModel::chips() const {
  QVariantList chips;
  const auto& listing = controller_->listing();
  for (const AttentionFilter filter : kFilters) {
    const bool selected = controller_->filter() == filter;
    // The "ignored" chip is left out while nothing is ignored or no listing is known. It stays
    // when it is the selected filter, or restoring the last ignored point would remove the chip of
    // the filter still in use.
    if (filter == AttentionFilter::ignored && !selected &&
        (!listing || listing->counts().ignored() == 0))
      continue;
    // The filter travels as its enum value, which QML hands back to `selectFilter`. An unknown
    // count is an invalid variant, distinct from a count of 0.
    chips << QVariant::fromValue(TodoFilterChip{
        static_cast<int>(filter), filterLabel(filter),
        listing ? QVariant(static_cast<int>(countOf(listing->counts(), filter))) : QVariant(),
        selected});
  }
  return chips;
}

TodoViewModel::ListState TodoViewModel::listState() const {
  // The order of these tests decides: loading hides everything else, and a recorded error shows as
  // `Error` only when there is no listing to show instead.
  if (controller_->loading()) return Loading;
  if (!controller_->listing()) return Error;
  if (rows_.rowCount() == 0) return Empty;
  return Rows;
}

QString TodoViewModel::emptyTitle() const {
  switch (controller_->filter()) {
    case AttentionFilter::all:
      return texts::allDone();
    case AttentionFilter::ignored:
      return texts::nothingIgnored();
    default:
      return texts::nothingInFilter();
  }
}

QString TodoViewModel::emptyNote() const {
  return controller_->filter() == AttentionFilter::all ? texts::allDoneNote() : QString();
}

QString TodoViewModel::errorText() const {
  const auto& error = controller_->error();
  // Gives the generic message even when no error is recorded, so a text here does not mean that
  // something failed; `listState` tells that.
  return error ? errors::errorMessage(*error) : errors::genericErrorMessage();
}

int TodoViewModel::highlightIndex() const {
  const auto& id = controller_->highlight();
  // -1 stands for no highlight, and also for a highlighted procedure that is not among the rows.
  // With rows A, B, C and C highlighted, the index is 2.
  if (!id) return -1;
  const auto& rows = rows_.rows();
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].procedure().id() == *id) return static_cast<int>(i);
  return -1;
}

// ---- the panel

QString TodoViewModel::openId() const {
  const auto* editor = controller_->editor();
  return editor ? editor->id() : QString();
}

QObject* TodoViewModel::editor() const { return controller_->editor(); }

QString TodoViewModel::panelTitle() const {
  const auto* editor = controller_->editor();
  if (!editor) return {};
  return procedure_log::patientName(editor->input().lastName(), editor->input().firstName());
}

QString TodoViewModel::panelCaption() const {
  const auto* editor = controller_->editor();
  if (!editor) return {};
  return texts::procedureOf() + formatting::AppFormats().date(editor->input().surgeryDate());
}

QVariantList TodoViewModel::sections() const {
  QVariantList sections;
  const auto row = controller_->openRow();
  const auto* editor = controller_->editor();
  std::optional<bridge::PaymentSummary> payment;
  // The editor's quote goes before the row's payment summary, which serves when there is no editor
  // or no quote yet. With neither, `payment` stays empty and a payment point gets the sentence
  // without an amount.
  if (editor && editor->quote()) {
    payment = editor->quote()->payments();
  } else if (row) {
    payment = row->procedure().payment();
  }
  const formatting::AppFormats formats;
  for (const TodoSection section : controller_->sections()) {
    QVariantList notices;
    for (const AttentionItem& item : controller_->itemsOf(section)) {
      // A point that cannot be dismissed gets no button, but its key is passed all the same.
      notices << notice(
          TodoLabels::todoMessage(item, payment, formats), noticeTone(item.severity()),
          item.dismissible() ? TodoViewModel::Ignore : TodoViewModel::NoAction, item.key());
    }
    // Ignored points come after the open ones, with a button to restore them. The row holds them
    // in one list for the whole procedure, hence the filter by section.
    if (row && row->dismissed()) {
      for (const AttentionItem& item : *row->dismissed()) {
        if (sectionOf(item.kind()) != section) continue;
        notices << notice(texts::ignoredPrefix() + TodoLabels::todoItem(item),
                          QStringLiteral("info"), TodoViewModel::Restore, item.key());
      }
    }
    // Added when the section has neither open nor ignored points. A billing section with one
    // ignored point shows that point alone, without "À jour".
    if (notices.isEmpty()) notices << notice(texts::upToDate(), QStringLiteral("success"));
    sections << QVariant::fromValue(TodoPanelSection{sectionName(section), notices});
  }
  return sections;
}

bool TodoViewModel::hasNext() const { return controller_->hasNext(); }
bool TodoViewModel::settled() const { return controller_->isSettled(); }

QString TodoViewModel::nextLabel() const {
  // The last procedure of the list gets "Terminer", as there is none to go on to.
  return controller_->hasNext() ? texts::next() : texts::finish();
}

QString TodoViewModel::nextTooltip() const {
  // The shortcut is only named here, not bound; the words have to match the key that the page
  // handles.
  return controller_->hasNext() ? texts::nextTooltip(QStringLiteral("Ctrl+Entrée")) : QString();
}

// ---- actions

template <class T>
void TodoViewModel::guard(QFuture<T> action, std::function<void()> after) {
  // Runs an action's follow-up: an error goes out as `failed`, a success calls `after` when there
  // is one. The future may complete after this object is gone, so the continuation holds a guarded
  // pointer and not `this`.
  QPointer<TodoViewModel> self(this);
  // The context is the application object, which brings the continuation to the application's
  // thread. It outlives this view model, so it does not cancel the continuation when the view
  // model is destroyed; the null check does that work.
  action.then(QCoreApplication::instance(), [self, after = std::move(after)](T result) {
    if (self.isNull()) return;
    if (!result) {
      emit self->failed(errors::errorMessage(result.error()));
      return;
    }
    if (after) after();
  });
}

void TodoViewModel::selectFilter(int filter) {
  // QML passes a plain int, so it is checked before the cast to the enum. An index outside the
  // filters is dropped without a `failed` signal.
  if (!bridge::isAttentionFilterIndex(filter)) return;
  guard(controller_->setFilter(static_cast<AttentionFilter>(filter)));
}

void TodoViewModel::moveHighlight(int step) { controller_->moveHighlight(step); }

void TodoViewModel::openHighlighted() {
  if (const auto& id = controller_->highlight()) openProcedure(*id);
}

void TodoViewModel::openProcedure(const QString& id) { guard(controller_->open(id)); }

void TodoViewModel::nextProcedure() {
  QPointer<TodoViewModel> self(this);
  guard(controller_->next(), [self] {
    // The focus returns to the list only when no procedure is open any more. While another one was
    // opened, the editor keeps it. On a failure this is not reached, as `guard` calls it on
    // success alone.
    if (self && !self->controller_->editor()) emit self->listFocus();
  });
}

void TodoViewModel::closeProcedure() {
  QPointer<TodoViewModel> self(this);
  guard(controller_->close(), [self] {
    if (self) emit self->listFocus();
  });
}

void TodoViewModel::ignoreItem(const QString& key) {
  const auto row = controller_->openRow();
  if (!row) return;
  // The key is looked up among the open points, and `restoreItem` looks among the ignored ones. A
  // key found in neither place does nothing, so a click on an outdated notice is harmless.
  if (const auto item = findItem(row->items(), key)) guard(controller_->ignore(*item));
}

void TodoViewModel::restoreItem(const QString& key) {
  const auto row = controller_->openRow();
  if (!row) return;
  if (const auto item = findItem(row->dismissed(), key)) guard(controller_->restore(*item));
}

void TodoViewModel::deleteOpenProcedure() {
  QPointer<TodoViewModel> self(this);
  // Does not go through `guard`, whose `after` receives no value: the deleted procedure's id is
  // needed here for the `deleted` signal.
  auto deletion = controller_->deleteOpen();
  deletion.then(QCoreApplication::instance(),
                [self](bridge::Result<std::optional<QString>> result) {
                  if (self.isNull()) return;
                  if (!result) {
                    emit self->failed(errors::errorMessage(result.error()));
                    return;
                  }
                  // The result is an optional inside a result: success without an id means that no
                  // procedure was open. Then `deleted` is not sent, but the list still gets the
                  // focus. The id sent is the one `undoDelete` takes.
                  if (*result) emit self->deleted(**result);
                  emit self->listFocus();
                });
}

void TodoViewModel::undoDelete(const QString& id) { guard(controller_->undoDelete(id)); }

}  // namespace tavrel::client::todo
