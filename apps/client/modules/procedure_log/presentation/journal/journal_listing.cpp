/*
 * Fetches the procedures for the current query and keeps the last good listing beside the last
 * error. `reload` numbers each request, applies the answer to the latest one and then tells what
 * changed. The state is derived from what is held, and the empty note also depends on the query,
 * so it is told again when filters or search change.
 */
#include "client/modules/procedure_log/presentation/journal/journal_listing.h"

#include "client/l10n/error_message.h"
#include "client/l10n/procedure_texts.h"
#include "client/modules/procedure_log/presentation/journal/journal_async.h"

namespace tavrel::client::journal {

JournalListing::JournalListing(std::shared_ptr<repositories::ProcedureLogRepository> procedures,
                               const JournalQuery& query, QObject* parent)
    : QObject(parent), procedures_(std::move(procedures)), query_(query) {
  // The note leaves a filtered or searched journal alone.
  connect(&query_, &JournalQuery::filtersChanged, this, &JournalListing::emptyNoteChanged);
  connect(&query_, &JournalQuery::searchChanged, this, &JournalListing::emptyNoteChanged);
}

JournalListing::State JournalListing::state() const {
  // A held listing wins over an error, so a failed reload after a first success stays `Listed`.
  if (listing_) return Listed;
  return answered_ ? Failed : Loading;
}

QFuture<void> JournalListing::reload() {
  const quint64 serial = ++reloadSerial_;
  Pending<bool> done;
  procedures_->list(query_.value())
      .then(this, [this, serial, done](bridge::Result<bridge::ProcedureListing> answer) {
        // Only the latest request's answer describes the query on screen.
        if (disposed_ || serial != reloadSerial_) {
          // A superseded request is resolved too, so a caller waiting for it is not left hanging.
          done.resolve(false);
          return;
        }
        // Taken before the fields change, so that the state is told only when it moves and a
        // cleared error is told as well.
        const State before = state();
        const bool hadError = error_.has_value();
        if (answer) {
          listing_ = std::move(*answer);
          error_.reset();
          ++listingSerial_;
          // The restored vault's data has come (or the user began anew).
          if (restoredVault_ && listing_->counts().all() > 0) restoredVault_->settled();
        } else {
          error_ = answer.error();
        }
        answered_ = true;
        if (state() != before) emit stateChanged();
        if (hadError || error_) emit errorChanged();
        if (answer) {
          emit listingChanged();
          emit emptyNoteChanged();
        }
        done.resolve(true);
      });
  return QFuture<void>(done.future());
}

QString JournalListing::errorText() const {
  return error_ ? errors::errorMessage(*error_) : QString();
}

int JournalListing::rowCount() const {
  return listing_ ? static_cast<int>(listing_->rows()->size()) : 0;
}

QString JournalListing::emptyNote() const {
  // Goes by the overall count, not by the rows: no rows with `all()` at 3 gives no note.
  if (!listing_ || listing_->counts().all() > 0 || query_.hasFilters() ||
      !query_.search().isEmpty())
    return QString();
  if (restoredVault_ && restoredVault_->awaitingData()) return l10n::journalRestoredNote();
  return l10n::journalEmptyNote();
}

}  // namespace tavrel::client::journal
