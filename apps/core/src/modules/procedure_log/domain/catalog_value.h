// The rules of one catalog value: cleaning and validation of a label and a
// code, the matching key (what makes two items of one kind duplicates), the
// id derived from kind and key, and the colour proposed for a new tag.
//
// FROZEN: the id context text and the id material (stored kind name, ":",
// matching key) are shared by every device of a user; the same value created
// on two devices gets the same id, so the replicated catalogs converge.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "crypto/uuid.h"
#include "expected/expected.h"
#include "foundation/errors/validation_error.h"
#include "modules/procedure_log/domain/catalog_entry.h"
#include "modules/procedure_log/domain/domain_enumerations.h"

namespace tavrel::core::procedure_log {

// BLAKE3 key-derivation context of catalog item ids: ASCII, 38 characters.
inline constexpr std::string_view kCatalogItemIdContext = "tavrel 2026-12 catalog item id hash v1";
static_assert(kCatalogItemIdContext.size() == 38);

// Label limits in Unicode scalar values, and the code limit.
inline constexpr std::size_t kCodificationLabelLimit = 1000;
inline constexpr std::size_t kCatalogLabelLimit = 200;
inline constexpr std::size_t kCatalogCodeLimit = 24;

// A validated value: the cleaned label and, for codification only, the
// normalised code. Plain value type.
struct CatalogValue {
  CatalogKind kind = CatalogKind::pathology;
  std::string label;
  std::optional<std::string> code;

  friend bool operator==(const CatalogValue&, const CatalogValue&) = default;
};

// `code` split at White_Space, the pieces joined by one space and upper-cased
// by the full Unicode mapping; empty when nothing is left. Invalid UTF-8
// bytes stay as they are. Cannot fail; any thread.
std::string normalize_catalog_code(std::string_view code);

// Cleans and checks, first failure wins: the label is cleaned (none becomes
// empty); kLabelTooLong over 1000 scalar values for codification, 200 for the
// others; codification: kActCodeRequired for an absent or empty normalised
// code, kActCodeTooLong over 24 scalar values (the label may be empty); other
// kinds: kLabelRequired for an empty label, and a given code is dropped.
// Pure; any thread.
Expected<CatalogValue, ValidationError> validate_catalog_entry(
    CatalogKind kind, std::string_view label, const std::optional<std::string>& code);

// The matching key of a value: its code when it has one, otherwise the
// folded label (fold_search_text).
std::string catalog_matching_key(const CatalogValue& value);
// The same for a stored item.
std::string catalog_matching_key(const CatalogEntry& entry);

// The id of a value: the first 16 bytes of BLAKE3 derive_key under
// kCatalogItemIdContext over stored kind name + ":" + matching key, with the
// version 8 and RFC 4122 variant bits set. Pure; any thread.
crypto::Uuid derive_catalog_item_id(const CatalogValue& value);

// The colour least used among `entries` that are tags, not archived and
// coloured, the first in TagColor order on a tie; blue when none is.
TagColor pick_next_tag_color(std::span<const CatalogEntry> entries);

}  // namespace tavrel::core::procedure_log
