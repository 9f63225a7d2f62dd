#pragma once

#include <optional>

#include "client/foundation/bridge/client_records.h"

// A one-slot hand-off of a ready procedure draft: another screen fills it
// and goes to the journal, whose next visit takes the draft and opens it
// as a new procedure. One per application.
//
// Thread rules: the application's thread only.
namespace tavrel::client::journal {

class ProcedureDraftInbox {
 public:
  std::optional<bridge::ProcedureInput> draft;

  // The draft, leaving the slot empty.
  std::optional<bridge::ProcedureInput> take() {
    auto taken = std::move(draft);
    draft.reset();
    return taken;
  }
};

}  // namespace tavrel::client::journal
