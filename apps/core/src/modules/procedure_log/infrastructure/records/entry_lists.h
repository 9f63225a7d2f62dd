// The shared list encodings of record maps: id texts, id list texts (ids
// joined by one space, repeats kept, an empty list never stored), the
// occurrence keys of an id list, the removal of stale item sub-keys, and the
// surgery-type and billed-act lists with their per-item keys. Used by the
// procedure, template and catalog documents.
//
// Reads take a view of the record map read once, writes the document and
// its open transaction; the caller holds the document's mutex. Reads never fail on content (an
// absent key, a value of another kind or an unparsable text reads as
// empty/none); errors are the CRDT kind of DocumentError.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crdt/document.h"
#include "crypto/uuid.h"
#include "expected/expected.h"
#include "foundation/crdt/doc_map_view.h"
#include "foundation/errors/document_error.h"
#include "modules/procedure_log/domain/entry_act.h"
#include "modules/procedure_log/domain/entry_surgery.h"

namespace tavrel::core::procedure_log {

// The ids of the id list text under `key`: split at runs of Unicode white
// space, each piece parsed as a UUID in any accepted form, pieces that do
// not parse skipped, text order and repeats kept.
Expected<std::vector<crypto::Uuid>, DocumentError> read_doc_id_list(const DocMapView& map,
                                                                    std::string_view key);
// The UUID written under `key`; none when absent or unparsable.
Expected<std::optional<crypto::Uuid>, DocumentError> read_doc_id(const DocMapView& map,
                                                                 std::string_view key);
// Writes the ids' lower-case texts joined by one space; an empty list
// removes a string under the key.
Expected<void, DocumentError> write_doc_id_list(const crdt::Document& doc, crdt::Transaction& tx,
                                                const crdt::ObjId& map, std::string_view key,
                                                const std::vector<crypto::Uuid>& ids);
// Writes the id's text, or removes a string under the key.
Expected<void, DocumentError> write_doc_id(const crdt::Document& doc, crdt::Transaction& tx,
                                           const crdt::ObjId& map, std::string_view key,
                                           const std::optional<crypto::Uuid>& id);

// One key per element: the id text for an id's first occurrence, the id
// text, "#" and the occurrence number for the second and later ones.
std::vector<std::string> occurrence_keys(const std::vector<crypto::Uuid>& ids);

// Deletes every key of `map` that begins with `prefix`, whose rest holds a
// ":", and whose item key (the text between the prefix and that first ":")
// is not one of `item_keys`. Keys are collected first, then deleted in key
// order; a prefixed key with no ":" after the prefix stays.
Expected<void, DocumentError> remove_stale_keys(const crdt::Document& doc, crdt::Transaction& tx,
                                                const crdt::ObjId& map, std::string_view prefix,
                                                const std::vector<std::string>& item_keys);

// `surgery_type_id` and the "surgery:<occurrence key>:side" keys.
Expected<std::vector<EntrySurgery>, DocumentError> read_entry_surgeries(const DocMapView& map);
Expected<void, DocumentError> write_entry_surgeries(const crdt::Document& doc,
                                                    crdt::Transaction& tx, const crdt::ObjId& map,
                                                    const std::vector<EntrySurgery>& surgeries);

// `codification_ids` and the "act:<occurrence key>:<field>" keys (activity
// 1-9, phase 0-9, modifiers, association 1-5, side); the modifiers read are
// sorted and each kept once, a text with a bad character reads as none.
Expected<std::vector<EntryAct>, DocumentError> read_entry_acts(const DocMapView& map);
Expected<void, DocumentError> write_entry_acts(const crdt::Document& doc, crdt::Transaction& tx,
                                               const crdt::ObjId& map,
                                               const std::vector<EntryAct>& acts);

}  // namespace tavrel::core::procedure_log
