/*
 * Keeps lists inside a flat record map as one id list text plus one sub-key per item field, and
 * reads them back. occurrence_keys ties the two together: readers and writers derive the same item
 * keys from the same id list, so repeated ids keep separate fields. A list writer stores the id
 * list first, then each item's fields, and last has remove_stale_keys drop the sub-keys of items
 * no longer listed. The writes go into the caller's open transaction, so after an error it may
 * hold part of a list.
 */
#include "modules/procedure_log/infrastructure/records/entry_lists.h"

#include <map>
#include <utility>

#include "foundation/crdt/crdt_failure.h"
#include "foundation/crdt/doc_values.h"
#include "foundation/records/record_fields.h"
#include "foundation/records/records_try.h"
#include "foundation/text/white_space.h"
#include "modules/procedure_log/domain/entry_map_keys.h"
#include "modules/procedure_log/domain/modifier_list.h"
#include "modules/procedure_log/domain/stored_names.h"

namespace tavrel::core::procedure_log {

namespace keys = entry_keys;

namespace {

std::string item_key(std::string_view prefix, std::string_view item, std::string_view field) {
  std::string key(prefix);
  key += item;
  key += keys::kFieldSeparator;
  key += field;
  return key;
}

// The same key built in `buffer`, whose capacity the readers reuse from
// one key to the next.
std::string_view item_key_in(std::string& buffer, std::string_view prefix, std::string_view item,
                             std::string_view field) {
  // The returned view points into `buffer` and lasts only until the next call with the same
  // buffer, so a reader must finish with one key before it builds the next.
  buffer.assign(prefix);
  buffer += item;
  buffer += keys::kFieldSeparator;
  buffer += field;
  return buffer;
}

// An empty side gives none, which the writers pass on so that a side stored earlier is removed.
std::optional<std::string_view> side_name(const std::optional<LimbSide>& side) {
  if (!side) return std::nullopt;
  return stored_name(*side);
}

}  // namespace

Expected<std::vector<crypto::Uuid>, DocumentError> read_doc_id_list(const DocMapView& map,
                                                                    std::string_view key) {
  const auto text = read_doc_string_ref(map, key);
  std::vector<crypto::Uuid> ids;
  // An absent key and a text without a valid id both end as an empty list; the caller cannot tell
  // them apart.
  if (!text) return ids;
  for (std::string_view piece : split_words(*text)) {
    // A skipped piece leaves no gap. Sub-keys are found by id and not by position, so the ids
    // after it still match their fields.
    if (auto id = crypto::Uuid::parse(piece)) ids.push_back(*id);
  }
  return ids;
}

Expected<std::optional<crypto::Uuid>, DocumentError> read_doc_id(const DocMapView& map,
                                                                 std::string_view key) {
  return read_doc_parsed(map, key, [](std::string_view text) { return crypto::Uuid::parse(text); });
}

Expected<void, DocumentError> write_doc_id_list(const crdt::Document& doc, crdt::Transaction& tx,
                                                const crdt::ObjId& map, std::string_view key,
                                                const std::vector<crypto::Uuid>& ids) {
  if (ids.empty()) return write_doc_string(doc, tx, map, key, std::nullopt);
  std::string text;
  // A UUID text has 36 characters and the separator one: three ids reserve 111 and use 110.
  text.reserve(ids.size() * 37);
  for (const auto& id : ids) {
    if (!text.empty()) text += keys::kIdListSeparator;
    text += id.to_string();
  }
  return write_doc_string(doc, tx, map, key, std::string_view(text));
}

Expected<void, DocumentError> write_doc_id(const crdt::Document& doc, crdt::Transaction& tx,
                                           const crdt::ObjId& map, std::string_view key,
                                           const std::optional<crypto::Uuid>& id) {
  if (!id) return write_doc_string(doc, tx, map, key, std::nullopt);
  const std::string text = id->to_string();
  return write_doc_string(doc, tx, map, key, std::string_view(text));
}

// For the ids A, B, A the keys are "A", "B" and "A#2". A key depends on the id and its earlier
// repeats, not on the position: moving B to the front changes no key, but removing the first A
// turns the former "A#2" into "A". Readers and writers must therefore both pass the list in its
// stored order.
std::vector<std::string> occurrence_keys(const std::vector<crypto::Uuid>& ids) {
  std::vector<std::string> out;
  out.reserve(ids.size());
  // Occurrence numbers by counting earlier repeats: the lists are short; a
  // long one (only a damaged or forged record) counts through a map instead
  // of in quadratic time.
  constexpr std::size_t kShortList = 32;
  std::map<crypto::Uuid, std::size_t> seen;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    std::size_t count = 1;
    // With 32 ids the inner loop makes 496 comparisons in all, and `seen` stays empty.
    if (ids.size() <= kShortList) {
      for (std::size_t j = 0; j < i; ++j) count += ids[j] == ids[i] ? 1 : 0;
    } else {
      // The map starts a new id at zero, so its first occurrence counts as 1, the same as in the
      // other branch.
      count = ++seen[ids[i]];
    }
    std::string key = ids[i].to_string();
    if (count > 1) {
      key += keys::kOccurrenceSeparator;
      key += std::to_string(count);
    }
    out.push_back(std::move(key));
  }
  return out;
}

// Works on whole items: for an unlisted item each field goes, even one the writers here do not
// know, while an unknown field of a listed item stays.
Expected<void, DocumentError> remove_stale_keys(const crdt::Document& doc, crdt::Transaction& tx,
                                                const crdt::ObjId& map, std::string_view prefix,
                                                const std::vector<std::string>& item_keys) {
  auto listed = doc.keys(map);
  if (!listed) return make_unexpected(document_error_from_crdt(listed.error()));
  std::vector<std::string> stale;
  for (const std::string& key : *listed) {
    if (!std::string_view(key).starts_with(prefix)) continue;
    const std::string_view rest = std::string_view(key).substr(prefix.size());
    const auto colon = rest.find(keys::kFieldSeparator);
    if (colon == std::string_view::npos) continue;
    // With the prefix "act:", the key "act:A#2:phase" gives the item "A#2", which is kept only
    // while the id list holds A at least twice.
    const std::string_view item = rest.substr(0, colon);
    bool known = false;
    for (const auto& wanted : item_keys) {
      if (wanted == item) {
        known = true;
        break;
      }
    }
    if (!known) stale.push_back(key);
  }
  for (const auto& key : stale) {
    if (auto removed = tx.remove(map, key); !removed) {
      return make_unexpected(document_error_from_crdt(removed.error()));
    }
  }
  return {};
}

// The id list alone decides which surgeries exist and in what order. A side key of an unlisted id
// is ignored, and a listed id without a readable side still gives a surgery.
Expected<std::vector<EntrySurgery>, DocumentError> read_entry_surgeries(const DocMapView& map) {
  RECORDS_TRY_ASSIGN(auto ids, read_doc_id_list(map, keys::kSurgeryTypeId));
  const auto item_keys = occurrence_keys(ids);
  std::vector<EntrySurgery> out;
  out.reserve(ids.size());
  std::string key;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    RECORDS_TRY_ASSIGN(
        auto side,
        read_doc_parsed(map, item_key_in(key, keys::kSurgeryPrefix, item_keys[i], keys::kSideField),
                        parse_limb_side));
    out.push_back(EntrySurgery{ids[i], side});
  }
  return out;
}

Expected<void, DocumentError> write_entry_surgeries(const crdt::Document& doc,
                                                    crdt::Transaction& tx, const crdt::ObjId& map,
                                                    const std::vector<EntrySurgery>& surgeries) {
  // Gathered in the order of `surgeries`, because the loop below pairs item_keys[i] with
  // surgeries[i].
  std::vector<crypto::Uuid> ids;
  ids.reserve(surgeries.size());
  for (const auto& surgery : surgeries) ids.push_back(surgery.surgery_type_id);
  TAVREL_TRY(write_doc_id_list(doc, tx, map, keys::kSurgeryTypeId, ids));
  const auto item_keys = occurrence_keys(ids);
  for (std::size_t i = 0; i < surgeries.size(); ++i) {
    TAVREL_TRY(write_doc_string(doc, tx, map,
                                item_key(keys::kSurgeryPrefix, item_keys[i], keys::kSideField),
                                side_name(surgeries[i].side)));
  }
  // Needs the keys of the new list: going from A, A to A removes "surgery:A#2:side", and an empty
  // list removes the sub-keys of every item.
  return remove_stale_keys(doc, tx, map, keys::kSurgeryPrefix, item_keys);
}

// As with surgeries, an id in the list is enough for an act to exist. A field that is absent or
// unusable stays unset and does not cost the act its other fields.
Expected<std::vector<EntryAct>, DocumentError> read_entry_acts(const DocMapView& map) {
  RECORDS_TRY_ASSIGN(auto ids, read_doc_id_list(map, keys::kCodificationIds));
  const auto item_keys = occurrence_keys(ids);
  std::vector<EntryAct> out;
  out.reserve(ids.size());
  std::string key;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const std::string& item = item_keys[i];
    EntryAct act;
    act.codification_id = ids[i];
    RECORDS_TRY_ASSIGN(
        auto activity,
        read_doc_int_in(map, item_key_in(key, keys::kActPrefix, item, keys::kActivityField), 1, 9));
    // The range 1 to 9 asked for above fits a byte, so the cast loses nothing.
    if (activity) act.activity = static_cast<std::uint8_t>(*activity);
    // Phase 0 is a real value, so the range starts at 0 and an absent phase stays unset instead of
    // becoming 0.
    RECORDS_TRY_ASSIGN(
        auto phase,
        read_doc_int_in(map, item_key_in(key, keys::kActPrefix, item, keys::kPhaseField), 0, 9));
    if (phase) act.phase = static_cast<std::uint8_t>(*phase);
    RECORDS_TRY_ASSIGN(
        auto modifiers,
        read_doc_parsed(map, item_key_in(key, keys::kActPrefix, item, keys::kModifiersField),
                        [](std::string_view text) -> std::optional<ModifierList> {
                          // The parse error is dropped and becomes none, so a bad text costs the
                          // act its modifiers but does not fail the read of the record.
                          auto parsed = parse_modifier_list(text);
                          if (!parsed) return std::nullopt;
                          return std::move(parsed).value();
                        }));
    if (modifiers) act.modifiers = sorted_modifiers(std::move(*modifiers));
    RECORDS_TRY_ASSIGN(auto association, read_doc_int(map, item_key_in(key, keys::kActPrefix, item,
                                                                       keys::kAssociationField)));
    // The read above sets no range; which codes stand for an association is left to
    // association_from_stored_code.
    if (association) act.association = association_from_stored_code(*association);
    RECORDS_TRY_ASSIGN(
        act.side, read_doc_parsed(map, item_key_in(key, keys::kActPrefix, item, keys::kSideField),
                                  parse_limb_side));
    out.push_back(std::move(act));
  }
  return out;
}

// Each field goes to its writer even when it is empty. Skipping an empty one would leave in place
// what an earlier act stored under the same item key, and the next read would give it to this act.
Expected<void, DocumentError> write_entry_acts(const crdt::Document& doc, crdt::Transaction& tx,
                                               const crdt::ObjId& map,
                                               const std::vector<EntryAct>& acts) {
  std::vector<crypto::Uuid> ids;
  ids.reserve(acts.size());
  for (const auto& act : acts) ids.push_back(act.codification_id);
  TAVREL_TRY(write_doc_id_list(doc, tx, map, keys::kCodificationIds, ids));
  const auto item_keys = occurrence_keys(ids);
  for (std::size_t i = 0; i < acts.size(); ++i) {
    const EntryAct& act = acts[i];
    const std::string& item = item_keys[i];
    // Widens an optional byte to the optional 64-bit number the writer takes; an unset value stays
    // unset and does not turn into 0.
    auto small = [](const std::optional<std::uint8_t>& v) {
      return v ? std::optional<std::int64_t>(*v) : std::nullopt;
    };
    TAVREL_TRY(write_doc_int(doc, tx, map, item_key(keys::kActPrefix, item, keys::kActivityField),
                             small(act.activity)));
    TAVREL_TRY(write_doc_int(doc, tx, map, item_key(keys::kActPrefix, item, keys::kPhaseField),
                             small(act.phase)));
    const std::string modifiers = modifier_text(act.modifiers);
    // No modifiers means no stored text, not an empty one. The view points into the local
    // `modifiers`, which must outlive this call.
    TAVREL_TRY(write_doc_string(
        doc, tx, map, item_key(keys::kActPrefix, item, keys::kModifiersField),
        modifiers.empty() ? std::nullopt : std::optional<std::string_view>(modifiers)));
    TAVREL_TRY(write_doc_int(
        doc, tx, map, item_key(keys::kActPrefix, item, keys::kAssociationField),
        act.association ? std::optional<std::int64_t>(association_stored_code(*act.association))
                        : std::nullopt));
    TAVREL_TRY(write_doc_string(doc, tx, map, item_key(keys::kActPrefix, item, keys::kSideField),
                                side_name(act.side)));
  }
  return remove_stale_keys(doc, tx, map, keys::kActPrefix, item_keys);
}

}  // namespace tavrel::core::procedure_log
