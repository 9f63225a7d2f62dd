// What a data folder holds on disk: its files' bytes, before and after the
// write-ahead log is folded in, and the documents' stored saves and chunks.
#pragma once

#include <cstdint>

#include "long_history/support.h"

namespace tavrel::core::long_history {

std::uint64_t folder_bytes(const fs::path& dir);

// The data folder's files once the write-ahead log is folded into the
// database, as the next opening would leave them.
std::uint64_t checkpointed_bytes(const fs::path& dir);

// What the documents hold in the database file: the full saves' bytes, the
// chunks' count and bytes, and the pages in use (the file less its free
// pages).
struct StoredDocuments {
  std::int64_t full_bytes = -1, chunks = -1, chunk_bytes = -1, pages = -1;
  std::int64_t bytes() const { return full_bytes + chunk_bytes; }
};

StoredDocuments stored_documents(const fs::path& dir);

}  // namespace tavrel::core::long_history
