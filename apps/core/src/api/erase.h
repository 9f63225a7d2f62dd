// The erase operations of the data page: the inventory of what is stored,
// the preview of an erase and the erase itself, which needs the PIN. All
// three fail with notInitialized before the core is initialised and with
// locked while no session is open; the erase checks its PIN before anything
// is read. Thread rules: any worker thread.
#pragma once

#include <string>

#include "expected/expected.h"
#include "foundation/bytes.h"
#include "foundation/errors/core_error.h"
#include "modules/procedure_log/application/erase/erase_plan.h"

namespace tavrel::core::erase {

// Errors: storage with the store's text.
Expected<procedure_log::DataInventory, CoreError> data_inventory();

// Writes nothing and asks no PIN. Errors: storage.
Expected<procedure_log::EraseReport, CoreError> preview_erase(procedure_log::EraseScope scope);

// Erases `scope` once `pin` and `device_secret` open the vault's PIN slot
// (a wrong PIN is counted towards lock-out). Both are wiped before the call
// returns, on every path. Errors, in order: invalidPinFormat,
// deviceSecretInvalid, wrongPin (attempts left), lockedOut (seconds to
// wait), erasedElsewhere (nothing written), storage.
Expected<procedure_log::EraseReport, CoreError> erase_data(procedure_log::EraseScope scope,
                                                           std::string&& pin,
                                                           Bytes&& device_secret);

}  // namespace tavrel::core::erase
