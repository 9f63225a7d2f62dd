/*
 * Keeps the selected procedure's id rather than its row index and looks the row up in the current
 * listing at each move, so a reordered listing does not shift the selection.
 */
#include "client/modules/procedure_log/presentation/journal/journal_selection.h"

#include <algorithm>

#include "client/modules/procedure_log/presentation/journal/journal_listing.h"

namespace tavrel::client::journal {

JournalSelection::JournalSelection(const JournalListing& listing, QObject* parent)
    : QObject(parent), listing_(listing) {}

void JournalSelection::set(const QString& id) {
  const bool same = selectedId_ == id;
  selectedId_ = id;
  // After `dispose` the id is still stored, but no view is told.
  if (!same && !disposed_) emit selectedIdChanged();
}

void JournalSelection::select(const QString& id) { set(id); }

std::optional<int> JournalSelection::moveSelection(int delta) {
  const auto& listing = listing_.listing();
  if (!listing || listing->rows()->empty()) return std::nullopt;
  const auto& rows = *listing->rows();
  const int count = static_cast<int>(rows.size());
  int index = 0;
  if (selectedId_) {
    const auto found =
        std::find_if(rows.begin(), rows.end(),
                     [&](const bridge::ProcedureRecord& r) { return r.id() == *selectedId_; });
    if (found != rows.end()) {
      // Stops at either end without wrapping: of 5 rows, index 3 moved by 4 gives 7, held to 4. An
      // id not found skips this, so `delta` is ignored.
      index = std::clamp(static_cast<int>(found - rows.begin()) + delta, 0, count - 1);
    }
  }
  set(rows[static_cast<size_t>(index)].id());
  return index;
}

int JournalSelection::moveSelectionBy(int delta) { return moveSelection(delta).value_or(-1); }

}  // namespace tavrel::client::journal
