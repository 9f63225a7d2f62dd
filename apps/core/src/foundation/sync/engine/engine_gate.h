// Whether the sync engine may run: sync switched on and this device not
// removed from its vault's devices. Read when the engine starts and each
// time it leaves the running state.
#pragma once

#include "foundation/records/device_registry.h"
#include "foundation/storage/sealed_store.h"
#include "foundation/sync/engine_status.h"
#include "tavrel_shared/ids/device_id.h"

namespace tavrel::core {

enum class SyncGate { kRun, kDisabled, kRemoved };

// In order: settings unreadable or not enabled: disabled; "sync.removed"
// present (a read error counts as absent): removed; this device among the
// removed ids of `system`: removed; otherwise run. Changes nothing.
// Thread rules: any thread.
SyncGate evaluate_sync_gate(const SealedStore& store, const DeviceRegistry& devices,
                            const ids::DeviceId& own);

// The phase shown while the gate holds the engine stopped.
SyncPhase gate_phase(SyncGate gate);

// Stores "sync.removed" with an empty value; false when the write failed.
bool store_removed_marker(const SealedStore& store);

}  // namespace tavrel::core
