/*
 * Translates between the journal table's layout and its stored text through one codec, used in
 * both directions. Loading answers at once, while saving returns a future.
 */
#include "client/foundation/repositories/journal_layout_repository.h"

#include "client/foundation/bridge/client_calls.h"

namespace tavrel::client::repositories {

bridge::Result<procedure_log::JournalTableLayout> CoreJournalLayoutRepository::load() {
  bridge::Result<std::optional<QString>> stored = bridge::journalColumnsPreference();
  // Must come before the dereference below, which needs a Result holding a value.
  if (!stored) return tavrel::make_unexpected(stored.error());
  return procedure_log::journal_layout_codec::decode(*stored);
}

QFuture<bridge::Result<void>> CoreJournalLayoutRepository::save(
    const procedure_log::JournalTableLayout& layout) {
  return bridge::setJournalColumnsPreference(procedure_log::journal_layout_codec::encode(layout));
}

}  // namespace tavrel::client::repositories
