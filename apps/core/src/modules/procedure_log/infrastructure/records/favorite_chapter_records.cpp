/*
 * Keeps a set of favourite chapters as root keys of one document, with the chapter number in the
 * key itself. chapter_key builds a key and chapter_of reads it back, so the two must agree on the
 * prefix and the decimal form. Reading takes the document's mutex and collects the numbers from
 * the key names; both edits go through run_store_edit, which supplies the document and the
 * transaction.
 */
#include "modules/procedure_log/infrastructure/records/favorite_chapter_records.h"

#include <charconv>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/crdt/doc_values.h"

namespace tavrel::core::procedure_log {

namespace {

// Frozen by the stored data.
constexpr std::string_view kChapterPrefix = "chapter:";

// Writes no leading zeros, so a chapter has exactly one key made here: 12 gives "chapter:12",
// which chapter_of turns back into 12.
std::string chapter_key(std::uint32_t chapter) {
  return std::string(kChapterPrefix) + std::to_string(chapter);
}

// The chapter of `key`: the prefix then one or more decimal digits whose
// value fits 32 bits (leading zeros are read, as the decimal value).
std::optional<std::uint32_t> chapter_of(std::string_view key) {
  if (!key.starts_with(kChapterPrefix)) return std::nullopt;
  key.remove_prefix(kChapterPrefix.size());
  if (key.empty()) return std::nullopt;
  for (char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), value);
  // Rejects a value past 32 bits: "chapter:4294967295" is read, "chapter:4294967296" is not.
  if (error != std::errc() || end != key.data() + key.size()) return std::nullopt;
  return value;
}

class DocumentFavoriteChapterRecords final : public FavoriteChapterRecords {
 public:
  explicit DocumentFavoriteChapterRecords(DocumentHandle handle) : handle_(std::move(handle)) {}

  std::set<std::uint32_t> favorite_chapters() override {
    std::set<std::uint32_t> chapters;
    DocumentLock lock(handle_.state->mutex);
    auto keys = handle_.state->state.document.keys(crdt::ObjId::root());
    if (!keys) return chapters;
    for (const std::string& key : *keys) {
      // Root keys of another shape are skipped, and two keys with the same number, such as
      // "chapter:7" and "chapter:07", give one chapter.
      if (auto chapter = chapter_of(key)) chapters.insert(*chapter);
    }
    return chapters;
  }

  StoreResult<void> set_favorite(std::uint32_t chapter, bool favorite) override {
    return run_store_edit(
        handle_, [chapter, favorite](const crdt::Document& doc, crdt::Transaction& tx) {
          return write_doc_int(doc, tx, crdt::ObjId::root(), chapter_key(chapter),
                               favorite ? std::optional<std::int64_t>(1) : std::nullopt);
        });
  }

  StoreResult<void> add_favorites(const std::vector<std::uint32_t>& chapters) override {
    // The lambda borrows `chapters`, so it must not run after this call returns. The first failing
    // write ends the loop and its error goes to run_store_edit.
    return run_store_edit(
        handle_,
        [&chapters](const crdt::Document& doc,
                    crdt::Transaction& tx) -> Expected<void, DocumentError> {
          for (std::uint32_t chapter : chapters) {
            TAVREL_TRY(write_doc_int(doc, tx, crdt::ObjId::root(), chapter_key(chapter), 1));
          }
          return {};
        });
  }

 private:
  const DocumentHandle handle_;
};

}  // namespace

std::shared_ptr<FavoriteChapterRecords> make_favorite_chapter_records(DocumentHandle handle) {
  return std::make_shared<DocumentFavoriteChapterRecords>(std::move(handle));
}

}  // namespace tavrel::core::procedure_log
