// Reading one procedure from the document `procedure_log.entries`. The
// reader never fails on content: an absent key, a value of another kind or
// an out-of-range number takes its fixed default, a payment that cannot be
// read whole is left out, and a root key that is not a readable procedure
// gives nothing. Only a failure of the CRDT library is an error.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "crdt/document.h"
#include "crypto/uuid.h"
#include "expected/expected.h"
#include "foundation/crdt/doc_map_view.h"
#include "foundation/errors/document_error.h"
#include "modules/procedure_log/domain/attention_key.h"
#include "modules/procedure_log/domain/entry_payment.h"
#include "modules/procedure_log/domain/procedure_entry.h"

namespace tavrel::core::procedure_log {

// The procedure under root key `key`; none when the key is not a UUID (any
// accepted form), its value is not a map, or its `surgery_date` is not a
// real "%Y-%m-%d" date. The caller holds the document's mutex.
Expected<std::optional<ProcedureEntry>, DocumentError> read_entry_document(
    const crdt::Document& doc, std::string_view key);

// The procedure `id` from its entry map (the value under its root key) read
// into `map`; none when its `surgery_date` is not a real "%Y-%m-%d" date.
// The caller holds the document's mutex.
Expected<std::optional<ProcedureEntry>, DocumentError> read_entry_map(const DocMapView& map,
                                                                      const crypto::Uuid& id);

// The payments of an entry map: those with a real date and an amount from 1
// to 100,000,000 cents, sorted by date then id bytes.
Expected<std::vector<EntryPayment>, DocumentError> read_entry_payments(const crdt::Document& doc,
                                                                       const crdt::ObjId& map);
// The dismissed act codes ("dismissed:" keys, trimmed and upper-cased,
// act-code shaped), sorted bytewise, each once.
Expected<std::vector<std::string>, DocumentError> read_dismissed_suggestions(
    const crdt::Document& doc, const crdt::ObjId& map);
// The dismissed to-do items ("attention_dismissed:" keys of the kinds
// coding, follow-up and rule), sorted by their text, each once.
Expected<std::vector<AttentionKey>, DocumentError> read_dismissed_attention(
    const crdt::Document& doc, const crdt::ObjId& map);

}  // namespace tavrel::core::procedure_log
