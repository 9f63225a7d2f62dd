// The favourite nomenclature chapters in the document
// `procedure_log.favorites`: one root key "chapter:<id in decimal>" per
// favourite, holding the integer 1 (the value is never examined on
// reading), so marking different chapters on two devices never conflicts.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "foundation/documents/document_handle.h"
#include "foundation/records/record_edits.h"

namespace tavrel::core::procedure_log {

// Thread rules: any thread. Errors are texts.
class FavoriteChapterRecords {
 public:
  virtual ~FavoriteChapterRecords() = default;
  // The chapter ids of every well-formed key. Never fails (a failure of the
  // library reads as the keys seen so far).
  virtual std::set<std::uint32_t> favorite_chapters() = 0;
  // Favourite: the integer 1 under the key; not: removes an integer there.
  virtual StoreResult<void> set_favorite(std::uint32_t chapter, bool favorite) = 0;
  // Marks every listed chapter, in one change; only adds.
  virtual StoreResult<void> add_favorites(const std::vector<std::uint32_t>& chapters) = 0;
};

std::shared_ptr<FavoriteChapterRecords> make_favorite_chapter_records(DocumentHandle handle);

}  // namespace tavrel::core::procedure_log
