// The folded search texts of stored procedures kept between calls
// (entry_memo.h): the text a journal search runs over is made of the
// procedure's content and the labels of the catalog items it refers to, so
// a kept text is used only for the same content under the same catalogs
// (the list the catalog store hands out while its document's heads do not
// move). A change of the catalogs drops every kept text.
// Thread rules: any thread; several calls at a time.
#pragma once

#include <string>

#include "modules/procedure_log/application/entry_memo.h"
#include "modules/procedure_log/infrastructure/records/catalog_records.h"

namespace tavrel::core::procedure_log {

// The catalogs every search text of one call is made with; held so that its
// identity cannot be taken by another list while kept.
struct SearchTextBasis {
  CatalogRecords::List catalogs;

  bool usable() const { return catalogs != nullptr; }
  bool same_as(const SearchTextBasis& other) const { return catalogs == other.catalogs; }
};

using SearchTextMemo = EntryMemo<SearchTextBasis, std::string>;

}  // namespace tavrel::core::procedure_log
