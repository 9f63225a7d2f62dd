/*
 * Each layout request builds a whole new layout and hands it to apply, which shows it at once and
 * then starts a write or joins the one running. The write loop saves what is shown and, when the
 * save returns, compares shown and stored again, so it ends only when the two agree or a save
 * fails. Outside a run current_ and persisted_ are equal; during one, pending_ is the promise
 * shared by the requests that joined. The calls by storage key pass failures on as a signal, while
 * resolve lays the columns out without touching this state.
 */
#include "client/modules/procedure_log/presentation/journal/journal_columns_controller.h"

#include <utility>

#include "client/l10n/error_message.h"
#include "client/modules/procedure_log/presentation/journal/column_widths.h"
#include "client/modules/procedure_log/presentation/journal/journal_query.h"
#include "client/modules/procedure_log/presentation/journal/table/journal_column_defs.h"

namespace tavrel::client::journal {
namespace {

using procedure_log::columnForStorageKey;
using procedure_log::storageKey;

JournalColumnsController::Completion done() {
  QPromise<bridge::Result<void>> promise;
  promise.start();
  promise.addResult(bridge::Result<void>{});
  promise.finish();
  return promise.future();
}

// An automatic width becomes -1, so the list matches the shown columns index by index and two
// layouts can be compared by value: 120, automatic and 80 give [120, -1, 80].
QList<double> shownWidthsOf(const procedure_log::JournalTableLayout& layout) {
  QList<double> widths;
  widths.reserve(static_cast<qsizetype>(layout.columns().size()));
  for (auto column : layout.columns()) widths << layout.widthOf(column).value_or(-1);
  return widths;
}

}  // namespace

JournalColumnsController::JournalColumnsController(
    std::shared_ptr<repositories::JournalLayoutRepository> repository, QObject* parent)
    : QObject(parent), repository_(std::move(repository)) {
  // An unreadable preference is no reason to keep the journal from opening.
  auto loaded = repository_->load();
  current_ = loaded ? *loaded : Layout::standard();
  // Equal to current_ even when the load failed, so opening the journal writes nothing and the
  // first save waits for a real change.
  persisted_ = current_;
}

JournalColumnsController::~JournalColumnsController() = default;

JournalColumnsController::Completion JournalColumnsController::toggle(Column column) {
  return apply(current_.isShown(column) ? current_.hiding(column) : current_.showing(column));
}

JournalColumnsController::Completion JournalColumnsController::reorder(qsizetype from,
                                                                       qsizetype to) {
  return apply(current_.reordered(from, to));
}

JournalColumnsController::Completion JournalColumnsController::resize(Column column, double width) {
  return apply(current_.withWidth(column, width));
}

JournalColumnsController::Completion JournalColumnsController::useAutoWidth(Column column) {
  return apply(current_.withAutoWidth(column));
}

JournalColumnsController::Completion JournalColumnsController::reset() {
  return apply(Layout::standard());
}

JournalColumnsController::Completion JournalColumnsController::apply(const Layout& next) {
  // The comparison is with the shown layout, not the stored one: asking again for what a running
  // write is saving completes at once without joining it.
  if (next == current_) return done();
  show(next);
  // The running write picks the newer layout up when it returns.
  if (pending_) return pending_->future();
  pending_ = std::make_shared<QPromise<bridge::Result<void>>>();
  pending_->start();
  // Taken before writeNext, because a save that is already finished may run the loop to its end
  // and move pending_ away.
  auto future = pending_->future();
  writeNext();
  return future;
}

void JournalColumnsController::writeNext() {
  if (current_ == persisted_) {
    // Everything asked for is stored, so the run ends. Emptying pending_ before the promise
    // finishes lets a waiting request that reacts with a new change start a fresh write instead of
    // joining a finished one.
    auto promise = std::move(pending_);
    promise->addResult(bridge::Result<void>{});
    promise->finish();
    return;
  }
  // A copy, since current_ may move on during the save. With A stored, a change to B starts saving
  // B; C and D arrive meanwhile. When B returns, persisted_ is B and current_ is D, so D is saved
  // next, C is never written, and the three requests complete together.
  const Layout written = current_;
  repository_->save(written).then(this, [this, written](bridge::Result<void> result) {
    if (result) {
      persisted_ = written;
      writeNext();
      return;
    }
    // Whatever was not stored is dropped, so the screen shows what the
    // device holds.
    if (disposed_) {
      // No signals after dispose, but the two layouts must still be equal once the run is over.
      current_ = persisted_;
    } else {
      show(persisted_);
    }
    auto promise = std::move(pending_);
    promise->addResult(std::move(result));
    promise->finish();
  });
}

void JournalColumnsController::show(const Layout& next) {
  // Replaced before the first signal, so a slot that reads a property back gets the new value. A
  // reorder can change the widths too, as they follow the columns: [120, -1] becomes [-1, 120].
  const Layout before = std::exchange(current_, next);
  if (before.columns() != next.columns()) emit shownColumnsChanged();
  if (before.hidden() != next.hidden()) emit hiddenColumnsChanged();
  if (shownWidthsOf(before) != shownWidthsOf(next)) emit shownWidthsChanged();
  if (before.isStandard() != next.isStandard()) emit isStandardChanged();
}

void JournalColumnsController::dispose() { disposed_ = true; }

QStringList JournalColumnsController::shownColumns() const {
  QStringList keys;
  for (Column column : current_.columns()) keys << storageKey(column);
  return keys;
}

QStringList JournalColumnsController::hiddenColumns() const {
  QStringList keys;
  for (Column column : current_.hidden()) keys << storageKey(column);
  return keys;
}

QList<double> JournalColumnsController::shownWidths() const { return shownWidthsOf(current_); }

// Success is silent. Requests that joined the same failed run each come through here, so each
// emits its own changeFailed.
void JournalColumnsController::report(Completion completion) {
  completion.then(this, [this](bridge::Result<void> result) {
    if (!result && !disposed_) emit changeFailed(errors::errorMessage(result.error()));
  });
}

void JournalColumnsController::toggleColumn(const QString& key) {
  if (auto column = columnForStorageKey(key)) report(toggle(*column));
}

void JournalColumnsController::reorderColumns(int from, int to) { report(reorder(from, to)); }

void JournalColumnsController::resizeColumn(const QString& key, double width) {
  if (auto column = columnForStorageKey(key)) report(resize(*column, width));
}

void JournalColumnsController::autoWidthColumn(const QString& key) {
  if (auto column = columnForStorageKey(key)) report(useAutoWidth(*column));
}

void JournalColumnsController::resetColumns() { report(reset()); }

JournalColumnsLayout JournalColumnsController::resolve(double available, const QString& previewKey,
                                                       double previewWidth) const {
  // The preview goes through withWidth on a copy, as a real resize would, and leaves current_
  // alone. A preview width of 0 counts; the default of -1 means none.
  Layout layout = current_;
  if (const auto previewed = columnForStorageKey(previewKey); previewed && previewWidth >= 0) {
    layout = layout.withWidth(*previewed, previewWidth);
  }
  const auto resolved = resolveColumnWidths(sizingOf(layout.columns()), layout, available);
  JournalColumnsLayout laidOut{.columns = {}, .total = resolved.total};
  laidOut.columns.reserve(static_cast<qsizetype>(layout.columns().size()));
  for (size_t i = 0; i < layout.columns().size(); ++i) {
    const JournalColumnDef& def = columnDef(layout.columns()[i]);
    // Widths are matched to columns by index, so resolveColumnWidths must keep the order of
    // layout.columns(). The definition's sort is cast by value and has to use the numbers of
    // JournalQuery::Sort.
    laidOut.columns << QVariant::fromValue(JournalColumnView{
        .key = storageKey(def.column),
        .title = def.label,
        .width = resolved.widths[i],
        .sort = def.sort ? static_cast<JournalQuery::Sort>(*def.sort) : JournalQuery::NoSort,
        .filter = def.filter ? nameOf(*def.filter) : QString(),
        .numeric = def.numeric,
    });
  }
  return laidOut;
}

QString JournalColumnsController::titleOf(const QString& key) const {
  const auto column = columnForStorageKey(key);
  return column ? columnDef(*column).label : QString();
}

double JournalColumnsController::storedWidth(const QString& key) const {
  const auto column = columnForStorageKey(key);
  if (!column) return -1;
  // The answer -1 stands for an automatic width as well as for an unknown key.
  return current_.widthOf(*column).value_or(-1);
}

}  // namespace tavrel::client::journal
