// The sync protocol over a Document: with one SyncState per peer, each side
// generates the next message for the peer (or none when the peer needs
// nothing and no answer is awaited) and receives the peer's messages into
// the document. Messages summarise what a side has with Bloom filters, ask
// for missing changes by hash, and carry the changes the peer lacks; a side
// whose shared heads name changes the other no longer has is answered with
// a reset message, after which the exchange starts over from nothing
// shared. Changes that arrive before their dependencies wait in the
// document's queue.
//
// Thread rules: the Document's (the caller serialises calls on one
// document) and the SyncState's (owned by the caller).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "crdt/document.h"
#include "crdt/sync_error.h"
#include "crdt/sync_message.h"
#include "crdt/sync_state.h"
#include "expected/expected.h"

namespace crdt {

// The next message for the peer of `state`, or none; updates `state` (what
// was sent, that an answer is awaited). REQUIRES: no open transaction.
std::optional<SyncMessage> generate_sync_message(const Document& doc, SyncState& state);

// Applies `message` of the peer of `state`: its changes go into `doc` (all
// or nothing) and `state` learns the peer's heads, needs and summaries.
// Errors: kTransactionOpen, kBadChanges (a chunk the document refuses);
// on error `doc` and `state` are unchanged.
tavrel::Expected<void, SyncError> receive_sync_message(Document& doc, SyncState& state,
                                                       const SyncMessage& message);

// The same over encoded messages. Errors: those of decode_sync_message()
// and of receive_sync_message(); on error nothing is changed.
std::optional<std::vector<std::uint8_t>> generate_sync_message_bytes(const Document& doc,
                                                                     SyncState& state);
tavrel::Expected<void, SyncError> receive_sync_message_bytes(Document& doc, SyncState& state,
                                                             std::span<const std::uint8_t> data);

}  // namespace crdt
