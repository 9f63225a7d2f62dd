// The CRDT engine's interface for the documents layer and the sync engine,
// in one include:
// - documents: Document (new, load of a full save and of incremental saves,
//   full and incremental save, actor id, heads, change lookup by hash, the
//   change list with actor, sequence number and op counter range, root keys,
//   typed reads, list length) and Transaction (put, put object, insert,
//   delete, text splice, commit, roll back); update_text() for a text update
//   by grapheme difference;
// - sync: a fresh SyncState per peer (value-initialised), its persisted form
//   (encode_sync_state / decode_sync_state), what it knows of the peer
//   (knows_their_heads, last_announced_heads), decoding a message apart from
//   receiving it (decode_sync_message), receiving one and generating the
//   next (receive_sync_message*, generate_sync_message*);
// - failures: CrdtError and SyncError with their fixed messages
//   (crdt_error_message, sync_error_message).
//
// Thread rules: those of each piece (a Document and a SyncState are used
// by one caller at a time).
#pragma once

#include "crdt/crdt_error.h"
#include "crdt/document.h"
#include "crdt/ids.h"
#include "crdt/sync.h"
#include "crdt/sync_error.h"
#include "crdt/sync_message.h"
#include "crdt/sync_state.h"
#include "crdt/text_update.h"
#include "crdt/value.h"
