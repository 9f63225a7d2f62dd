/*
 * Checks how uploaded ZIP archives are walked, limited and opened. The archives are built in
 * memory, fed to ArchiveSource through collect_archive, which registers table entries by name, and
 * then read through open_table or read_text_table, where sizes are enforced as the bytes expand.
 * Error cases compare kinds and names, and two tests also watch the peak memory of the process, so
 * that neither a huge expansion nor a false declared size can make the reader allocate for it. The
 * last tests go through ingest_archive, which adds the check of the total input size and of the
 * required tables.
 */
#include "ccam/ingest/ingest_archive.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zip.h>

#include <cstring>
#include <string>
#include <vector>

#include "ccam/ingest/archive_source.h"
#include "ccam/ingest/dbf_table.h"
#include "ingest_fixtures.h"
#include "memory_zip.h"

namespace ccam::ingest {
namespace {

using tools::write_zip;
using tools::ZipEntry;

std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// A deflated entry without a password. The one-byte default content is what the text table test
// reads back.
ZipEntry entry(std::string name, std::string data = "x") {
  return ZipEntry{std::move(name), bytes_of(data), true, std::nullopt};
}

std::vector<std::uint8_t> zip_of(const std::vector<ZipEntry>& entries) {
  auto z = write_zip(entries);
  EXPECT_TRUE(z.has_value());
  // Falls back to an empty archive, so that a failed write is reported once above and the test can
  // go on.
  return z.value_or(std::vector<std::uint8_t>{});
}

IngestError::Kind collect_error(ArchiveSource& source, const std::vector<std::uint8_t>& zip,
                                bool nested = true) {
  auto r = source.collect_archive(zip, nested);
  EXPECT_FALSE(r.has_value());
  // kIo is only a filler for an archive that was wrongly accepted; the failed expectation above
  // has already marked the test.
  return r ? IngestError::Kind::kIo : r.error().kind;
}

// Peak resident memory of the process so far, in KiB.
long peak_rss_kib() {
  // The peak never goes down, so the memory tests compare two readings and can see only growth
  // beyond what was used earlier.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A ZIP whose one entry expands to `size` zero bytes, written through a
// streaming source so that the zeros are never held in memory.
std::vector<std::uint8_t> zeros_zip(const std::string& name, std::uint64_t size) {
  // Allocated on the heap because libzip holds it for as long as the source lives; the FREE
  // command deletes it.
  struct State {
    std::uint64_t size;
    std::uint64_t done = 0;
  };
  // Captures nothing, so that it converts to the plain function pointer libzip takes; the state
  // arrives through user instead.
  auto callback = [](void* user, void* data, zip_uint64_t len,
                     zip_source_cmd_t cmd) -> zip_int64_t {
    auto* s = static_cast<State*>(user);
    switch (cmd) {
      case ZIP_SOURCE_OPEN:
        // Rewinds, so that a source opened a second time starts again from the first byte.
        s->done = 0;
        return 0;
      case ZIP_SOURCE_READ: {
        // Never gives more than is left. Once done equals size this returns 0, which libzip takes
        // as the end of the data.
        const zip_uint64_t n = std::min<zip_uint64_t>(len, s->size - s->done);
        std::memset(data, 0, n);
        s->done += n;
        return static_cast<zip_int64_t>(n);
      }
      case ZIP_SOURCE_CLOSE:
        return 0;
      case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = s->size;
        // A fixed time keeps the archive bytes the same from run to run.
        st->mtime = 1735689600;
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR:
        return 2 * sizeof(int);
      case ZIP_SOURCE_FREE:
        delete s;
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        // Tells libzip which commands are handled here. The list takes a variable number of
        // arguments and must end with -1.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
      default:
        return -1;
    }
  };
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  // The archive takes over one reference to the buffer and drops it on closing. This extra one
  // keeps the buffer alive for reading back, and zip_source_free below releases it.
  zip_source_keep(buffer);
  zip_t* za = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  zip_source_t* zeros = zip_source_function(za, callback, new State{size});
  const zip_int64_t index = zip_file_add(za, name.c_str(), zeros, 0);
  zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
  // The zeros are pulled through the callback and compressed only here, so the buffer holds no
  // archive before this call.
  EXPECT_EQ(zip_close(za), 0);
  std::vector<std::uint8_t> out;
  zip_source_open(buffer);
  // Moves to the end to learn the size, then back to the start to read it all.
  zip_source_seek(buffer, 0, SEEK_END);
  out.resize(static_cast<std::size_t>(zip_source_tell(buffer)));
  zip_source_seek(buffer, 0, SEEK_SET);
  zip_source_read(buffer, out.data(), out.size());
  zip_source_close(buffer);
  zip_source_free(buffer);
  zip_error_fini(&error);
  return out;
}

// Reads a stream to its end; the error of the first failing read.
std::optional<IoError> drain(ByteStream& stream, std::uint64_t* total = nullptr) {
  // One buffer is reused for every read, so draining a large stream adds no memory of its own.
  std::vector<std::uint8_t> buffer(100'000);
  std::uint64_t sum = 0;
  for (;;) {
    auto n = stream.read(buffer);
    if (!n) return n.error();
    // A read of 0 bytes is the end of the stream, not an error. The total is written only after
    // such an end and stays untouched on a failure.
    if (*n == 0) break;
    sum += *n;
  }
  if (total) *total = sum;
  return std::nullopt;
}

// The name is what follows the last slash or backslash, in upper case, without its last extension.
// Only that last extension decides: x.y.Dbf is table X.Y, R_ACTE.dbf.bak is none, and an extension
// on a folder does not count.
TEST(TableFileName, Examples) {
  using R = std::optional<std::pair<std::string, TableFileKind>>;
  EXPECT_EQ(table_file_name("CCAM/R_ACTE.DBF"), R({"R_ACTE", TableFileKind::kDbf}));
  EXPECT_EQ(table_file_name("r_menu.dbf"), R({"R_MENU", TableFileKind::kDbf}));
  EXPECT_EQ(table_file_name("R_ACTE.txt"), R({"R_ACTE", TableFileKind::kTxt}));
  EXPECT_EQ(table_file_name("a\\b/c\\x.y.Dbf"), R({"X.Y", TableFileKind::kDbf}));
  EXPECT_EQ(table_file_name(".dbf"), R({"", TableFileKind::kDbf}));
  EXPECT_EQ(table_file_name("LISEZMOI"), std::nullopt);
  EXPECT_EQ(table_file_name("R_ACTE.dbf.bak"), std::nullopt);
  EXPECT_EQ(table_file_name("R_ACTE."), std::nullopt);
  EXPECT_EQ(table_file_name("dir.dbf/file"), std::nullopt);
}

TEST(ArchiveSource, FindsTablesByUpperCaseNameAndWithoutThePrefix) {
  ArchiveSource source(ImportLimits{});
  const auto zip = zip_of({entry("CCAM/"), entry("CCAM/r_acte.dbf"), entry("MENU.DBF"),
                           entry("R_ACTE.txt"), entry("notes.pdf")});
  ASSERT_TRUE(source.collect_archive(zip, true).has_value());
  EXPECT_TRUE(source.has_table("R_ACTE"));
  EXPECT_TRUE(source.has_table("r_acte"));
  EXPECT_TRUE(source.has_table("R_MENU"));  // served by MENU.DBF
  EXPECT_FALSE(source.has_table("MENU_X"));
  // The pair is the archive's position and the entry's position within it. Entry 1, because the
  // folder CCAM/ takes position 0 although it is no table.
  EXPECT_EQ(source.find_table_entry("R_ACTE", TableFileKind::kDbf),
            (std::make_pair(std::size_t{0}, std::uint64_t{1})));
  auto text = source.read_text_table("r_acte");
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, std::optional<std::string>("x"));
  // R_MENU exists only as a DBF file. A missing text table is a success holding nothing, whereas
  // opening a missing DBF table below is an error.
  auto absent = source.read_text_table("R_MENU");
  ASSERT_TRUE(absent.has_value());
  EXPECT_FALSE(absent->has_value());
  auto missing = source.open_table("R_TB02");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().kind, IngestError::Kind::kMissingTables);
  EXPECT_EQ(missing.error().missing, std::vector<std::string>{"R_TB02"});

  // R_ACTE.DBF wins over ACTE.DBF.
  ArchiveSource both(ImportLimits{});
  ASSERT_TRUE(both.collect_archive(zip_of({entry("ACTE.DBF"), entry("R_ACTE.DBF")}), true));
  // Entry 1 is R_ACTE.DBF. The exact name wins although the short form comes first in the archive.
  EXPECT_EQ(both.find_table_entry("r_acte", TableFileKind::kDbf)->second, 1u);
}

// The limit counts every entry, not just tables: 4096 files of no interest pass and 4097 entries
// fail.
TEST(ArchiveSource, EntryCountLimit) {
  std::vector<ZipEntry> entries;
  for (int i = 0; i < 4096; ++i) entries.push_back(entry("f" + std::to_string(i) + ".bin", ""));
  const auto exactly = zip_of(entries);
  // The entry over the limit is a real table, so the last check can show that a refused archive
  // leaves it unregistered.
  entries.push_back(entry("R_ACTE.DBF"));
  const auto one_more = zip_of(entries);
  ArchiveSource ok(ImportLimits{});
  EXPECT_TRUE(ok.collect_archive(exactly, true).has_value());
  ArchiveSource too_many(ImportLimits{});
  EXPECT_EQ(collect_error(too_many, one_more), IngestError::Kind::kTooManyEntries);
  EXPECT_FALSE(too_many.has_table("R_ACTE"));
}

// The files of a case go one after another into the same source, because a table found twice
// across files shows up only when the second is collected.
TEST(ArchiveSource, WalkErrors) {
  ZipEntry secret = entry("notes.pdf", "secret");
  // Encryption refuses the archive even on an entry that would otherwise be ignored.
  secret.password = "pw";
  struct Case {
    const char* name;
    std::vector<std::vector<std::uint8_t>> files;
    IngestError::Kind kind;
    // The name carried by the error: the entry for encryption, the upper-case table name for a
    // duplicate, and empty when the data is no archive.
    std::string payload;
  };
  const Case cases[] = {
      {"encrypted entry that is no table",
       {zip_of({entry("R_ACTE.DBF"), secret})},
       IngestError::Kind::kEncryptedEntry,
       "notes.pdf"},
      {"same table in one archive twice, in two folders",
       {zip_of({entry("a/LISEZMOI.TXT"), entry("b/lisezmoi.txt")})},
       IngestError::Kind::kDuplicateTable,
       "LISEZMOI"},
      {"same table in two files",
       {zip_of({entry("R_ACTE.DBF")}), zip_of({entry("r_acte.dbf")})},
       IngestError::Kind::kDuplicateTable,
       "R_ACTE"},
      {"same table in a file and a ZIP nested in it",
       {zip_of({entry("R_MENU.DBF"),
                ZipEntry{"inner.ZIP", zip_of({entry("R_MENU.dbf")}), true, std::nullopt}})},
       IngestError::Kind::kDuplicateTable,
       "R_MENU"},
      {"a table file given directly",
       {testing::DbfBuilder({{"A", 1}}).row({"x"}).bytes()},
       IngestError::Kind::kNotAnArchive,
       ""},
      {"a nested entry that is not a ZIP",
       {zip_of({ZipEntry{"inner.zip", bytes_of("not a zip"), true, std::nullopt}})},
       IngestError::Kind::kNotAnArchive,
       ""},
  };
  for (const auto& c : cases) {
    ArchiveSource source(ImportLimits{});
    IngestError error;
    bool failed = false;
    for (const auto& f : c.files) {
      auto r = source.collect_archive(f, true);
      if (!r) {
        error = r.error();
        failed = true;
        // Keeps the first error and leaves the remaining files unread.
        break;
      }
    }
    ASSERT_TRUE(failed) << c.name;
    EXPECT_EQ(error.kind, c.kind) << c.name;
    EXPECT_EQ(error.name, c.payload) << c.name;
  }
}

// A folder has no data to read, so the password on it must not trigger the refusal that an
// encrypted file gets.
TEST(ArchiveSource, FolderIsSkippedEvenWhenEncrypted) {
  ZipEntry folder{"secret/", {}, true, std::string("pw")};
  ArchiveSource source(ImportLimits{});
  ASSERT_TRUE(source.collect_archive(zip_of({folder, entry("R_ACTE.DBF")}), true).has_value());
  EXPECT_TRUE(source.has_table("R_ACTE"));
}

TEST(ArchiveSource, NestsOneLevelOnlyAndKeepsKindsApart) {
  // Builds three levels: outer holds in/inner.zip, which holds deeper.zip, which holds R_TB02.
  const auto deepest = zip_of({entry("R_TB02.DBF")});
  const auto inner = zip_of({entry("R_MENU.DBF"), ZipEntry{"deeper.zip", deepest, true, {}}});
  const auto outer = zip_of(
      {entry("R_ACTE.DBF"), entry("R_ACTE.TXT"), ZipEntry{"in/inner.zip", inner, false, {}}});
  ArchiveSource source(ImportLimits{});
  ASSERT_TRUE(source.collect_archive(outer, true).has_value());
  EXPECT_TRUE(source.has_table("R_ACTE"));
  EXPECT_TRUE(source.has_table("R_MENU"));
  // Archives are numbered in the order they are kept, so the outer one is 0 and the nested one 1.
  EXPECT_EQ(source.find_table_entry("R_MENU", TableFileKind::kDbf)->first, 1u);
  // The third level is passed over without an error, so its table is simply absent.
  EXPECT_FALSE(source.has_table("R_TB02"));
  EXPECT_TRUE(source.find_table_entry("R_ACTE", TableFileKind::kTxt).has_value());

  // Without nesting, the inner archive is not read at all.
  ArchiveSource flat(ImportLimits{});
  ASSERT_TRUE(flat.collect_archive(outer, false).has_value());
  EXPECT_FALSE(flat.has_table("R_MENU"));
}

TEST(ArchiveSource, EntryLimitAndSharedBudgetCountExpandedBytes) {
  const std::string data(5000, 'a');
  // 5000 equal letters deflate to far fewer bytes, so a limit that counted compressed bytes would
  // not trip here.
  const auto zip = zip_of({entry("R_ONE.DBF", data), entry("R_TWO.DBF", data)});
  // A table of exactly the limit is read whole; one byte less of allowance makes the read fail.
  for (const std::uint64_t limit : {std::uint64_t{5000}, std::uint64_t{4999}}) {
    ImportLimits limits;
    limits.max_table_bytes = limit;
    ArchiveSource source(limits);
    ASSERT_TRUE(source.collect_archive(zip, true).has_value());
    // Opening succeeds under both limits, as the size is enforced only while the stream is read.
    auto stream = source.open_table("R_ONE");
    ASSERT_TRUE(stream.has_value());
    std::uint64_t total = 0;
    const auto error = drain(**stream, &total);
    if (limit == 5000) {
      EXPECT_FALSE(error.has_value());
      EXPECT_EQ(total, 5000u);
    } else {
      ASSERT_TRUE(error.has_value());
      EXPECT_TRUE(error->too_large);
      EXPECT_EQ(error->text, "size limit reached");
    }
  }
  ImportLimits limits;
  // The budget is shared by the tables of one source: the first takes 5000 and leaves 4999, one
  // byte too few for the second. Each table alone would fit.
  limits.max_expanded_bytes = 9999;
  ArchiveSource source(limits);
  ASSERT_TRUE(source.collect_archive(zip, true).has_value());
  auto one = source.open_table("R_ONE");
  ASSERT_TRUE(one.has_value());
  EXPECT_FALSE(drain(**one).has_value());
  auto two = source.open_table("R_TWO");
  ASSERT_TRUE(two.has_value());
  const auto error = drain(**two);
  ASSERT_TRUE(error.has_value());
  EXPECT_TRUE(error->too_large);
}

TEST(ArchiveSource, ExpansionPastTheLimitsKeepsMemoryFlat) {
  // 256 MiB of zeros compress to about 256 KiB; neither a table read nor a
  // nested archive may expand them into memory.
  constexpr std::uint64_t kExpanded = 256ULL << 20;
  // Both archives are built before the first memory reading, so that the cost of making them is
  // not charged to the reader.
  const auto table_zip = zeros_zip("R_ACTE.DBF", kExpanded);
  const auto nested_zip = zeros_zip("inner.zip", 64 << 20);
  const long before = peak_rss_kib();

  ImportLimits limits;
  // The table limit of 16 MiB lies well under the 48 MiB allowed below, while holding the whole
  // 256 MiB expansion would far exceed it.
  limits.max_table_bytes = 16 << 20;
  ArchiveSource source(limits);
  ASSERT_TRUE(source.collect_archive(table_zip, true).has_value());
  auto stream = source.open_table("R_ACTE");
  ASSERT_TRUE(stream.has_value());
  const auto error = drain(**stream);
  ASSERT_TRUE(error.has_value());
  EXPECT_TRUE(error->too_large);

  ImportLimits nested_limits;
  // A nested archive is held to the input size limit. The 64 MiB of zeros are no ZIP either, so
  // kTooLarge rather than kNotAnArchive shows that the limit stops the expansion first.
  nested_limits.max_input_bytes = 1 << 20;
  ArchiveSource nested(nested_limits);
  EXPECT_EQ(collect_error(nested, nested_zip), IngestError::Kind::kTooLarge);

  EXPECT_LT(peak_rss_kib() - before, 48 * 1024) << "KiB above the peak before the reads";
}

TEST(ArchiveSource, EntriesWhoseDeclaredSizeIsNotTheirExpandedSizeAreRefused) {
  // One dBase table, one text table and one nested archive, each holding
  // more than 1,000 bytes; their checksums stay those of the real bytes.
  const std::string data(5000, 'a');
  // The table inside is stored, not deflated, to keep this archive above 1,000 bytes; otherwise
  // declaring 1,000 less would fall below zero.
  const std::vector<std::uint8_t> inner =
      zip_of({ZipEntry{"R_MENU.DBF", bytes_of(data), false, std::nullopt}});
  // The text libzip gives for a stored entry whose size is not the declared one.
  const std::string inconsistent = "Zip archive inconsistent";
  struct Case {
    const char* name;
    std::uint32_t fixed;  // the size declared, or 0 for the real size + `delta`
    std::int64_t delta;
    std::uint32_t declared(std::size_t real) const {
      // The sum is done in signed 64 bits so that a negative delta works: 5000 with -1000 declares
      // 4000.
      return fixed != 0 ? fixed
                        : static_cast<std::uint32_t>(static_cast<std::int64_t>(real) + delta);
    }
  };
  const Case cases[] = {
      {"declared 2 GiB", 2'147'483'648U, 0},
      {"declared one byte more", 0, 1},
      {"declared 1,000 bytes less", 0, -1000},
      {"declared as it is", 0, 0},
  };
  const long before = peak_rss_kib();
  // Stored and deflated entries both have to be covered, since their bytes are read in different
  // ways but must end in the same error.
  for (const bool deflate : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(deflate ? "deflated, " : "stored, ") + c.name);
      // True only for the last case, which is the control: it passes through the same rewriting
      // with the real size and must still read cleanly.
      const bool intact = c.declared(data.size()) == data.size();
      auto zip = zip_of({ZipEntry{"R_ACTE.DBF", bytes_of(data), deflate, std::nullopt},
                         ZipEntry{"R_ACTE.TXT", bytes_of(data), deflate, std::nullopt}});
      ASSERT_EQ(tools::set_declared_size(zip, "R_ACTE.DBF", c.declared(data.size())), 2);
      ASSERT_EQ(tools::set_declared_size(zip, "R_ACTE.TXT", c.declared(data.size())), 2);
      ArchiveSource source(ImportLimits{});
      // Collecting succeeds even with a false size, because a table's bytes are not expanded until
      // it is read.
      ASSERT_TRUE(source.collect_archive(zip, true).has_value());

      auto stream = source.open_table("R_ACTE");
      ASSERT_TRUE(stream.has_value());
      std::uint64_t total = 0;
      const auto error = drain(**stream, &total);
      const auto text = source.read_text_table("R_ACTE");
      if (intact) {
        EXPECT_FALSE(error.has_value()) << error->text;
        EXPECT_EQ(total, data.size());
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, std::optional<std::string>(data));
      } else {
        ASSERT_TRUE(error.has_value());
        // A wrong size must not be mistaken for a limit being reached, so the flag stays off and
        // the text is libzip's own.
        EXPECT_FALSE(error->too_large);
        EXPECT_EQ(error->text, inconsistent);
        ASSERT_FALSE(text.has_value());
        // The text reader turns the stream error into kBadTable, adding the table name and keeping
        // the message.
        EXPECT_EQ(text.error().kind, IngestError::Kind::kBadTable);
        EXPECT_EQ(text.error().name, "R_ACTE");
        EXPECT_EQ(text.error().text, inconsistent);
      }

      auto outer = zip_of({ZipEntry{"in/inner.zip", inner, deflate, std::nullopt}});
      ASSERT_EQ(tools::set_declared_size(outer, "in/inner.zip", c.declared(inner.size())), 2);
      ArchiveSource nesting(ImportLimits{});
      // A nested archive has to be expanded while collecting, so here the mismatch surfaces at
      // once, under the entry's full path.
      const auto collected = nesting.collect_archive(outer, true);
      if (intact) {
        EXPECT_TRUE(collected.has_value());
        EXPECT_TRUE(nesting.has_table("R_MENU"));
      } else {
        ASSERT_FALSE(collected.has_value());
        EXPECT_EQ(collected.error().kind, IngestError::Kind::kBadTable);
        EXPECT_EQ(collected.error().name, "in/inner.zip");
        EXPECT_EQ(collected.error().text, inconsistent);
      }
    }
  }
  // A declared size is never the room made for an entry's bytes.
  EXPECT_LT(peak_rss_kib() - before, 48 * 1024) << "KiB above the peak before the reads";
}

TEST(IngestArchive, InputSizeIsCheckedBeforeAnythingIsOpened) {
  const std::vector<std::uint8_t> garbage(1000, 'g');
  ImportLimits limits;
  limits.max_input_bytes = 2000;
  // The sizes are added up: 1000 + 1000 meets the limit of 2000 and is allowed, while 1000 + 1001
  // below is one byte over.
  const auto at_limit = ingest_archive({garbage, garbage}, make_date(2025, 1, 1), limits);
  ASSERT_FALSE(at_limit.has_value());
  EXPECT_EQ(at_limit.error().kind, IngestError::Kind::kNotAnArchive);  // opened: at the limit
  const std::vector<std::uint8_t> one_more(1001, 'g');
  const auto over = ingest_archive({garbage, one_more}, make_date(2025, 1, 1), limits);
  ASSERT_FALSE(over.has_value());
  // The same garbage now gives kTooLarge instead of kNotAnArchive, which shows that the size check
  // comes before any attempt to open.
  EXPECT_EQ(over.error().kind, IngestError::Kind::kTooLarge);
  EXPECT_EQ(ingest_failure_kind(over.error()), IngestFailureKind::kTooLarge);
}

TEST(IngestArchive, OneZipAndOneNonZipIsInvalidInEitherOrder) {
  const auto zip = zip_of({entry("R_ACTE.DBF")});
  // Starts with the ZIP signature, so a check of the first bytes alone would let it through.
  const std::vector<std::uint8_t> other = bytes_of("PK\x03\x04 but not really");
  // The spans only point at the two vectors above, which must outlive the calls.
  for (const auto& files : {std::vector<std::span<const std::uint8_t>>{zip, other},
                            std::vector<std::span<const std::uint8_t>>{other, zip}}) {
    const auto r = ingest_archive(files, make_date(2025, 1, 1), ImportLimits{});
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, IngestError::Kind::kNotAnArchive);
    EXPECT_EQ(ingest_failure_kind(r.error()), IngestFailureKind::kInvalid);
  }
}

TEST(IngestArchive, NoFileAtAllNamesEveryRequiredTable) {
  const auto r = ingest_archive({}, make_date(2025, 1, 1), ImportLimits{});
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind, IngestError::Kind::kMissingTables);
  // With no archive there is nothing to find, so the whole list of required tables comes back at
  // once rather than just the first missing one.
  EXPECT_EQ(r.error().missing.size(), 21u);
  EXPECT_EQ(r.error().missing.front(), "R_ACTE");
  EXPECT_EQ(r.error().missing.back(), "R_TB23");
  EXPECT_EQ(ingest_failure_kind(r.error()), IngestFailureKind::kIncomplete);
}

TEST(IngestArchive, ImportCutoffIsTheFirstOfJanuaryOfTheYearBefore) {
  EXPECT_EQ(import_cutoff(make_date(2026, 1, 1)), make_date(2025, 1, 1));
  EXPECT_EQ(import_cutoff(make_date(2026, 12, 31)), make_date(2025, 1, 1));
  // The earliest year the type can hold has no year before it, so the date must come back
  // unchanged instead of wrapping around.
  const Date first = Date{std::chrono::year::min(), std::chrono::March, std::chrono::day{3}};
  EXPECT_EQ(import_cutoff(first), first);
}

}  // namespace
}  // namespace ccam::ingest
