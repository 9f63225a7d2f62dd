/*
 * Finds the .dbf and .txt tables of a ZIP archive held in memory, looking one level into ZIPs
 * inside it, and opens them as size-limited streams. collect_archive must succeed first: it keeps
 * the open archives and maps each table name and kind to an archive number and entry number. The
 * lookups resolve a name through that index, and open_table or read_text_table then opens the
 * entry. Expanded bytes of nested archives and tables alike are deducted from one budget, so what
 * one read uses is gone for the next.
 */
#include "ccam/ingest/archive_source.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "ccam/ingest/cp850.h"

namespace ccam::ingest {
namespace {

// Changes only a to z, whatever the locale, so other bytes of an entry name pass through
// untouched.
std::string ascii_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool ends_with_zip(std::string_view name) {
  return name.size() >= 4 && ascii_lower(name.substr(name.size() - 4)) == ".zip";
}

// A ZIP reader error: an underlying I/O error becomes kIo, a feature the
// reader cannot handle kUnsupportedArchive, anything else kNotAnArchive.
IngestError zip_failure(zip_error_t* error) {
  // Copied at once, because the text belongs to the error object and lasts no longer than it.
  const std::string message = zip_error_strerror(error);
  switch (zip_error_code_zip(error)) {
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
    case ZIP_ER_TELL:
    case ZIP_ER_OPEN:
      return IngestError::io(message);
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_OPNOTSUPP:
    case ZIP_ER_MULTIDISK:
      return IngestError{IngestError::Kind::kUnsupportedArchive, {}, {}, message, {}, 0};
    default:
      return IngestError::of(IngestError::Kind::kNotAnArchive);
  }
}

// A size limit is reported without the entry's name; other read errors carry it together with the
// reader's text.
IngestError entry_io_error(const std::string& name, const IoError& e) {
  if (e.too_large) return IngestError::of(IngestError::Kind::kTooLarge);
  return IngestError::bad_table(name, e.text);
}

// The ZIP reader's text for an entry whose bytes do not add up to the size
// its header declares, which it reports for stored entries only.
std::string inconsistent_entry_text() {
  zip_error_t error;
  zip_error_init(&error);
  zip_error_set(&error, ZIP_ER_INCONS, 0);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// Reads one entry's expanded bytes; every read counts against the entry's
// own limit and the import's shared budget. Exactly reaching a limit is
// allowed; one byte more fails with a size-limit error. The entry must
// expand to exactly the size its header declares, stored or compressed: a
// byte past it fails at once, a shortfall at the end. The declared size is
// only compared, never the room made for the bytes.
class LimitedEntryReader final : public ByteStream {
 public:
  // Takes over `file`, which the destructor closes. The budget is held by reference, so it must
  // outlive the reader.
  LimitedEntryReader(zip_file_t* file, std::optional<std::uint64_t> declared, std::uint64_t limit,
                     std::uint64_t& budget)
      : file_(file), declared_(declared), remaining_(limit), budget_(budget) {}
  ~LimitedEntryReader() override { zip_fclose(file_); }
  LimitedEntryReader(const LimitedEntryReader&) = delete;
  LimitedEntryReader& operator=(const LimitedEntryReader&) = delete;

  tavrel::Expected<std::size_t, IoError> read(std::span<std::uint8_t> buffer) override {
    // An empty request has to return here: a count of 0 from zip_fread means the end of the entry
    // below and would fail the size check midway.
    if (buffer.empty()) return std::size_t{0};
    const zip_int64_t n = zip_fread(file_, buffer.data(), buffer.size());
    if (n < 0) {
      return tavrel::make_unexpected(IoError{false, zip_error_strerror(zip_file_get_error(file_))});
    }
    const auto count = static_cast<std::uint64_t>(n);
    // Both limits are tested before either is reduced, so a refused read charges nothing. With 10
    // bytes remaining, a read of 10 passes and leaves 0, after which only the final read of 0 is
    // accepted.
    if (count > remaining_ || count > budget_) {
      return tavrel::make_unexpected(IoError{true, std::string(kSizeLimitReached)});
    }
    // No overflow: every count before this one fit in a limit.
    const std::uint64_t produced = produced_ + count;
    // For a declared size of 100, reads of 60 and 40 pass and so does the 0 that follows. A 0
    // right after the 60 fails as a shortfall, and 41 instead of 40 fails at once.
    if (declared_ && (produced > *declared_ || (count == 0 && produced != *declared_))) {
      return tavrel::make_unexpected(IoError{false, inconsistent_entry_text()});
    }
    produced_ = produced;
    remaining_ -= count;
    budget_ -= count;
    return static_cast<std::size_t>(count);
  }

 private:
  zip_file_t* const file_;
  const std::optional<std::uint64_t> declared_;
  std::uint64_t produced_ = 0;
  std::uint64_t remaining_;
  std::uint64_t& budget_;
};

// Opens entry `entry` of `za` for reading with decompression, behind the
// limits and the check of its declared size.
tavrel::Expected<std::unique_ptr<LimitedEntryReader>, IngestError> open_limited_entry(
    zip_t* za, std::uint64_t entry, std::uint64_t limit, std::uint64_t& budget) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(za, entry, 0, &st) != 0) {
    return tavrel::make_unexpected(zip_failure(zip_get_error(za)));
  }
  // libzip marks in `valid` which fields it filled in; without a size, the reader skips the
  // comparison and only the limits apply.
  const std::optional<std::uint64_t> declared =
      (st.valid & ZIP_STAT_SIZE) ? std::optional<std::uint64_t>(st.size) : std::nullopt;
  zip_file_t* file = zip_fopen_index(za, entry, 0);
  if (!file) return tavrel::make_unexpected(zip_failure(zip_get_error(za)));
  return std::make_unique<LimitedEntryReader>(file, declared, limit, budget);
}

// A read buffer in front of a stream; read-ahead goes through the inner
// stream's limits like any other read.
class BufferedStream final : public ByteStream {
 public:
  explicit BufferedStream(std::unique_ptr<ByteStream> inner)
      : inner_(std::move(inner)), buffer_(kTableReadBuffer) {}

  // Refills only once the buffer is used up, so a call may return less than asked: with 10 bytes
  // left, a request for 64 gets 10. Callers must take only 0 as the end.
  tavrel::Expected<std::size_t, IoError> read(std::span<std::uint8_t> out) override {
    if (out.empty()) return std::size_t{0};
    if (begin_ == end_) {
      auto n = inner_->read(buffer_);
      if (!n) return tavrel::make_unexpected(std::move(n).error());
      begin_ = 0;
      end_ = *n;
      if (end_ == 0) return std::size_t{0};
    }
    const std::size_t n = std::min(out.size(), end_ - begin_);
    std::memcpy(out.data(), buffer_.data() + begin_, n);
    begin_ += n;
    return n;
  }

 private:
  std::unique_ptr<ByteStream> inner_;
  std::vector<std::uint8_t> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

// Reads a stream to its end, `chunk` bytes at a time (growth follows the
// bytes actually read, never a size the archive announces).
tavrel::Expected<std::vector<std::uint8_t>, IoError> read_all(ByteStream& stream) {
  std::vector<std::uint8_t> out;
  constexpr std::size_t kChunk = 64 * 1024;
  for (;;) {
    const std::size_t old = out.size();
    out.resize(old + kChunk);
    auto n = stream.read(std::span<std::uint8_t>(out).subspan(old));
    if (!n) return tavrel::make_unexpected(std::move(n).error());
    // Cuts the room back to the bytes received: 65536 held plus 100 read gives 65636. The last
    // read, of 0, removes the whole added chunk before returning.
    out.resize(old + *n);
    if (*n == 0) return out;
  }
}

}  // namespace

// Accepts both slash styles and splits at the last dot, so "data\r_x.dbf" gives "R_X" as kDbf and
// "a.b.txt" gives "A.B" as kTxt. A name without an extension, or ending in a dot, gives none.
std::optional<std::pair<std::string, TableFileKind>> table_file_name(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  const std::string_view component =
      slash == std::string_view::npos ? name : name.substr(slash + 1);
  const std::size_t dot = component.rfind('.');
  if (dot == std::string_view::npos || dot + 1 == component.size()) return std::nullopt;
  const std::string extension = ascii_lower(component.substr(dot + 1));
  TableFileKind kind;
  if (extension == "dbf") {
    kind = TableFileKind::kDbf;
  } else if (extension == "txt") {
    kind = TableFileKind::kTxt;
  } else {
    return std::nullopt;
  }
  return std::make_pair(ascii_upper(component.substr(0, dot)), kind);
}

struct ArchiveSource::Archive {
  zip_t* zip = nullptr;
  // zip_discard closes the archive without writing anything back; the handle is still null if
  // opening failed.
  ~Archive() {
    if (zip) zip_discard(zip);
  }
};

ArchiveSource::ArchiveSource(const ImportLimits& limits)
    : budget_(limits.max_expanded_bytes),
      max_input_bytes_(limits.max_input_bytes),
      max_entries_(limits.max_entries),
      max_table_bytes_(limits.max_table_bytes) {}

// Defined here, where Archive is a complete type and its destructor can be called.
ArchiveSource::~ArchiveSource() = default;

// Indexes one archive; `nested` says whether ZIPs inside it are opened too. The caller must keep
// `bytes` alive as long as the archive is open. After an error the index may already name an
// archive that was not stored, so the source must not be used for lookups.
tavrel::Expected<void, IngestError> ArchiveSource::collect_archive(
    std::span<const std::uint8_t> bytes, bool nested) {
  auto archive = std::make_unique<Archive>();
  {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the bytes; it reads them in place rather than from a copy.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
      zip_error_fini(&error);
      return tavrel::make_unexpected(IngestError::of(IngestError::Kind::kNotAnArchive));
    }
    archive->zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!archive->zip) {
      // zip_open_from_source takes over the source only on success, so after a failure it must be
      // freed here.
      zip_source_free(source);
      return tavrel::make_unexpected(IngestError::of(IngestError::Kind::kNotAnArchive));
    }
  }
  zip_t* const za = archive->zip;
  const zip_int64_t count = zip_get_num_entries(za, 0);
  if (count < 0) return tavrel::make_unexpected(IngestError::of(IngestError::Kind::kNotAnArchive));
  // The limit applies to each archive separately and counts its directories and ignored files too.
  if (static_cast<std::uint64_t>(count) > max_entries_) {
    return tavrel::make_unexpected(IngestError::of(IngestError::Kind::kTooManyEntries));
  }

  // The position this archive will take in archives_. It stays right because nested archives are
  // added only after this one: the outer gets 0, the first nested one 1.
  const std::size_t number = archives_.size();
  std::vector<std::pair<std::uint64_t, std::string>> nested_entries;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) != 0) {
      return tavrel::make_unexpected(zip_failure(zip_get_error(za)));
    }
    const std::string name = (st.valid & ZIP_STAT_NAME) && st.name ? st.name : "";
    if (!name.empty() && (name.back() == '/' || name.back() == '\\')) continue;
    // Tested before the entry's type is known, so one encrypted file refuses the import even if it
    // is no table.
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
      return tavrel::make_unexpected(IngestError::named(IngestError::Kind::kEncryptedEntry, name));
    }
    if (ends_with_zip(name)) {
      // The recursive call passes false, so a ZIP within a nested ZIP is skipped without an error.
      if (nested) nested_entries.emplace_back(static_cast<std::uint64_t>(i), name);
      continue;
    }
    auto table = table_file_name(name);
    if (!table) continue;
    // Folders are not part of the key and the index spans all archives, so the same table in two
    // folders, or in an outer and a nested archive, is a duplicate. A .dbf and a .txt of one name
    // can coexist.
    if (index_.contains(*table)) {
      return tavrel::make_unexpected(
          IngestError::named(IngestError::Kind::kDuplicateTable, table->first));
    }
    index_.emplace(std::move(*table), std::make_pair(number, static_cast<std::uint64_t>(i)));
  }

  std::vector<std::unique_ptr<std::vector<std::uint8_t>>> expanded;
  for (const auto& [entry, name] : nested_entries) {
    // A nested archive is held to the same size limit as an input file, and its expansion also
    // draws on the shared budget.
    auto reader = open_limited_entry(za, entry, max_input_bytes_, budget_);
    if (!reader) return tavrel::make_unexpected(std::move(reader).error());
    auto bytes_read = read_all(**reader);
    if (!bytes_read) return tavrel::make_unexpected(entry_io_error(name, bytes_read.error()));
    expanded.push_back(std::make_unique<std::vector<std::uint8_t>>(std::move(*bytes_read)));
  }
  archives_.push_back(std::move(archive));
  for (auto& buffer : expanded) {
    // The span stays valid through the move below, which hands over only the pointer.
    // nested_buffers_ then keeps the bytes in place for libzip, even when that list grows.
    const std::span<const std::uint8_t> nested_bytes(*buffer);
    nested_buffers_.push_back(std::move(buffer));
    if (auto r = collect_archive(nested_bytes, false); !r) return r;
  }
  return {};
}

// Tries the exact name first, then the name without "R_": a request for "R_X" can find "X", but a
// request for "X" does not find "R_X".
std::optional<std::pair<std::size_t, std::uint64_t>> ArchiveSource::find_table_entry(
    std::string_view name, TableFileKind kind) const {
  const std::string upper = ascii_upper(name);
  if (auto it = index_.find({upper, kind}); it != index_.end()) return it->second;
  if (upper.starts_with("R_")) {
    if (auto it = index_.find({upper.substr(2), kind}); it != index_.end()) return it->second;
  }
  return std::nullopt;
}

// Gives the names as indexed, in upper case, without the "R_" fallback applied.
std::vector<std::pair<std::string, TableFileKind>> ArchiveSource::indexed_tables() const {
  std::vector<std::pair<std::string, TableFileKind>> out;
  out.reserve(index_.size());
  for (const auto& [key, location] : index_) out.push_back(key);
  return out;
}

bool ArchiveSource::has_table(std::string_view name) const {
  return find_table_entry(name, TableFileKind::kDbf).has_value();
}

// The stream uses the archive handle and the budget of this object, so it must not outlive it.
tavrel::Expected<std::unique_ptr<ByteStream>, IngestError> ArchiveSource::open_entry(
    std::size_t archive, std::uint64_t entry, std::uint64_t limit) {
  auto reader = open_limited_entry(archives_[archive]->zip, entry, limit, budget_);
  if (!reader) return tavrel::make_unexpected(std::move(reader).error());
  return std::unique_ptr<ByteStream>(std::move(*reader));
}

tavrel::Expected<std::unique_ptr<ByteStream>, IngestError> ArchiveSource::open_table(
    std::string_view name) {
  const auto found = find_table_entry(name, TableFileKind::kDbf);
  if (!found) {
    return tavrel::make_unexpected(
        IngestError{IngestError::Kind::kMissingTables, {}, {}, {}, {std::string(name)}, 0});
  }
  // Opening charges nothing; reading does. Each opening starts with a fresh table limit, but
  // reading a table twice draws on the budget twice.
  auto entry = open_entry(found->first, found->second, max_table_bytes_);
  if (!entry) return entry;
  return std::unique_ptr<ByteStream>(std::make_unique<BufferedStream>(std::move(*entry)));
}

tavrel::Expected<std::optional<std::string>, IngestError> ArchiveSource::read_text_table(
    std::string_view name) {
  const auto found = find_table_entry(name, TableFileKind::kTxt);
  // A missing text table is no error: it gives an empty optional, while a missing .dbf in
  // open_table fails.
  if (!found) return std::optional<std::string>();
  auto entry = open_entry(found->first, found->second, max_table_bytes_);
  if (!entry) return tavrel::make_unexpected(std::move(entry).error());
  auto bytes = read_all(**entry);
  if (!bytes) return tavrel::make_unexpected(entry_io_error(std::string(name), bytes.error()));
  // The limits were applied to the raw bytes, before this decoding.
  return std::optional<std::string>(decode_cp850(*bytes));
}

}  // namespace ccam::ingest
