#pragma once

#include <QFuture>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/procedure_log/journal_table_layout.h"

// The journal table's layout as a device preference, in its stored text.
// Reading a missing or damaged text is no failure: it gives the standard
// layout. Neither operation announces a local change.
//
// Thread rules: the application's thread only.
namespace tavrel::client::repositories {

class JournalLayoutRepository {
 public:
  virtual ~JournalLayoutRepository() = default;
  // Fails only when the preference cannot be read.
  virtual bridge::Result<procedure_log::JournalTableLayout> load() = 0;
  virtual QFuture<bridge::Result<void>> save(const procedure_log::JournalTableLayout& layout) = 0;
};

class CoreJournalLayoutRepository : public JournalLayoutRepository {
 public:
  bridge::Result<procedure_log::JournalTableLayout> load() override;
  QFuture<bridge::Result<void>> save(const procedure_log::JournalTableLayout& layout) override;
};

}  // namespace tavrel::client::repositories
