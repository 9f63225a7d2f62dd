// The reference holder over a real store file and real sessions: which
// nomenclature is in use, imports and resets, what a first load keeps or
// removes, and handles held across a change.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

#include "ccam/ingest/archive_source.h"
#include "ccam/ingest/ingest_archive.h"
#include "ccam/storage/builtin_snapshot.h"
#include "ccam/storage/nomenclature_snapshot.h"
#include "foundation/errors/core_error.h"
#include "modules/procedure_log/infrastructure/ccam/loaded_reference.h"
#include "modules/procedure_log/infrastructure/ccam/stored_ccam_reference.h"
#include "reference_fixture.h"
#include "rules_fixture.h"

namespace tavrel::core::procedure_log {
namespace {

using core::testing::kLimbActCount;
using core::testing::kShippedActCount;
using core::testing::limb_tables;
using core::testing::ReferenceSession;
using core::testing::run_command;
using core::testing::tables_with_version_on;
using core::testing::zip_tables;

constexpr CalendarDate kImportDay = ccam::make_date(2026, 12, 15);

// The limb archive with a version dated 2026-03-01, zipped once.
const Bytes& later_archive() {
  static const Bytes zip = zip_tables(tables_with_version_on("20260301"));
  return zip;
}

// The limb archive as written: dated like the shipped snapshot.
const Bytes& equal_archive() {
  static const Bytes zip = zip_tables(limb_tables());
  return zip;
}

// A small nomenclature dated after the shipped snapshot.
ccam::Nomenclature later_fixture() {
  ccam::fixture::NomenclatureFixture fixture;
  fixture.version_date(ccam::make_date(2027, 1, 1)).priced("ABCD001", "acte", 1000);
  return fixture.build();
}

CoreError core_error_of(Expected<ReferenceImport, ProcedureLogError> result) {
  EXPECT_FALSE(result.has_value());
  if (result) return CoreError{};
  return core_error_from_procedure_log(std::move(result).error());
}

TEST(ReferenceHolder, FreshSessionUsesTheShippedSnapshot) {
  ReferenceSession session;
  const ReferenceInfo info = session.reference().reference_info();
  EXPECT_EQ(info.label, "CCAM version 81");
  EXPECT_EQ(info.version, 81u);
  EXPECT_EQ(info.version_date, ccam::make_date(2026, 1, 1));
  EXPECT_EQ(info.history_start, ccam::make_date(2025, 1, 1));
  EXPECT_EQ(info.act_count, kShippedActCount);
  EXPECT_TRUE(info.builtin);
  EXPECT_EQ(session.stored_row(), std::nullopt);

  auto reset = session.reference().reset_reference();
  ASSERT_TRUE(reset);
  EXPECT_EQ(*reset, info);
}

TEST(ReferenceHolder, ImportStaysInUseAcrossSessionsUntilReset) {
  ReferenceSession session;
  auto imported = session.reference().import_reference_archive({later_archive()}, kImportDay);
  ASSERT_TRUE(imported) << imported.error().message();
  EXPECT_FALSE(imported->info.builtin);
  EXPECT_EQ(imported->info.label, "CCAM version 81");
  EXPECT_EQ(imported->info.version_date, ccam::make_date(2026, 3, 1));
  EXPECT_EQ(imported->info.act_count, kLimbActCount);
  // Against the shipped snapshot: every limb act is a shipped act with the
  // same label, and the shipped acts of the other codes are gone.
  EXPECT_EQ(imported->added, 0u);
  EXPECT_EQ(imported->removed.size(), kShippedActCount - kLimbActCount);
  EXPECT_TRUE(std::is_sorted(imported->removed.begin(), imported->removed.end()));
  for (const std::string& code : imported->removed) {
    ASSERT_TRUE(code.size() == 7 && code[0] != 'M' && code[0] != 'N') << code;
  }
  EXPECT_EQ(imported->relabelled, std::vector<std::string>{});
  EXPECT_EQ(session.reference().reference_info(), imported->info);

  // The row is sealed: the file does not show the snapshot's magic, and it
  // opens to exactly the snapshot of that import.
  const std::string cli = TAVREL_SQLITE3_PROGRAM;
  ASSERT_FALSE(cli.empty()) << "the sqlite3 command-line tool is needed";
  const std::string head = run_command(
      cli + " -readonly '" + session.core().file().string() +
      "' \"SELECT hex(substr(value, 1, 4)) FROM settings WHERE key = 'reference.ccam'\"");
  ASSERT_EQ(head.size(), 9u) << head;
  EXPECT_NE(head, "4343414D\n");
  auto expected =
      ccam::ingest::ingest_archive({later_archive()}, ccam::ingest::import_cutoff(kImportDay), {});
  ASSERT_TRUE(expected);
  EXPECT_EQ(session.stored_row(), ccam::encode_nomenclature(*expected));

  // Lock and unlock: a new session, a new holder, the same import.
  ASSERT_TRUE(session.core().open());
  EXPECT_EQ(session.reference().reference_info(), imported->info);

  auto reset = session.reference().reset_reference();
  ASSERT_TRUE(reset);
  EXPECT_TRUE(reset->builtin);
  EXPECT_EQ(reset->version_date, ccam::make_date(2026, 1, 1));
  EXPECT_EQ(session.stored_row(), std::nullopt);
  ASSERT_TRUE(session.core().open());
  EXPECT_TRUE(session.reference().reference_info().builtin);
}

TEST(ReferenceHolder, EqualDatedImportIsDroppedAtTheNextSession) {
  ReferenceSession session;
  auto imported = session.reference().import_reference_archive({equal_archive()}, kImportDay);
  ASSERT_TRUE(imported) << imported.error().message();
  EXPECT_FALSE(imported->info.builtin);
  EXPECT_EQ(imported->info.version_date, ccam::make_date(2026, 1, 1));
  EXPECT_FALSE(session.reference().reference_info().builtin);
  EXPECT_NE(session.stored_row(), std::nullopt);

  ASSERT_TRUE(session.core().open());
  EXPECT_TRUE(session.reference().reference_info().builtin);
  EXPECT_EQ(session.stored_row(), std::nullopt);
}

// An inaccessible mapping: any read of it faults.
class UnreadableBytes {
 public:
  explicit UnreadableBytes(std::size_t size) : size_(size) {
    address_ = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    EXPECT_NE(address_, MAP_FAILED);
  }
  ~UnreadableBytes() {
    if (address_ != MAP_FAILED) munmap(address_, size_);
  }
  UnreadableBytes(const UnreadableBytes&) = delete;
  UnreadableBytes& operator=(const UnreadableBytes&) = delete;
  ByteView view() const { return {static_cast<const std::uint8_t*>(address_), size_}; }

 private:
  std::size_t size_;
  void* address_;
};

Bytes zip_of_many_entries(std::size_t count) {
  std::vector<ccam::tools::ZipEntry> entries;
  for (std::size_t i = 0; i < count; ++i) {
    entries.push_back(ccam::tools::ZipEntry{"e" + std::to_string(i), {'x'}, false, std::nullopt});
  }
  return ccam::tools::write_zip(entries).value_or(Bytes{});
}

TEST(ReferenceHolder, RefusedImportsLeaveTheReferenceAndTheRowAsTheyWere) {
  ReferenceSession session;
  ASSERT_TRUE(session.reference().import_reference_archive({later_archive()}, kImportDay));
  const ReferenceInfo info = session.reference().reference_info();
  const std::optional<Bytes> row = session.stored_row();
  ASSERT_NE(row, std::nullopt);

  const Bytes not_a_zip = {'n', 'o', 't', ' ', 'a', ' ', 'z', 'i', 'p'};
  const Bytes incomplete = zip_tables(limb_tables(), {"R_PHASE.dbf", "R_TB23.dbf"});
  const Bytes many = zip_of_many_entries(4097);
  const UnreadableBytes huge(420u * 1024 * 1024);
  struct Case {
    const char* name;
    std::vector<ByteView> files;
    CoreErrorCode code;
    std::optional<std::string> detail;
  };
  const Case cases[] = {
      {"not a ZIP", {not_a_zip}, CoreErrorCode::invalidReferenceFile, std::nullopt},
      {"two tables missing",
       {incomplete},
       CoreErrorCode::incompleteReferenceFile,
       "R_PHASE, R_TB23"},
      {"4,097 entries", {many}, CoreErrorCode::referenceFileTooLarge, std::nullopt},
      {"420 MiB, never read", {huge.view()}, CoreErrorCode::referenceFileTooLarge, std::nullopt},
      {"older than the one in use",
       {equal_archive()},
       CoreErrorCode::outdatedReferenceFile,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CoreError error =
        core_error_of(session.reference().import_reference_archive(c.files, kImportDay));
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(error.detail, c.detail);
    EXPECT_EQ(session.reference().reference_info(), info);
    EXPECT_EQ(session.stored_row(), row);
  }
}

// Where the bytes of the stored entry `name` begin in `zip` (a ZIP of
// stored entries), found through its local header.
std::size_t stored_entry_data(const Bytes& zip, std::string_view name) {
  const auto u16 = [&](std::size_t at) {
    return std::size_t(zip[at]) | std::size_t(zip[at + 1]) << 8;
  };
  for (std::size_t at = 0; at + 30 <= zip.size(); ++at) {
    if (zip[at] != 'P' || zip[at + 1] != 'K' || zip[at + 2] != 3 || zip[at + 3] != 4) continue;
    const std::size_t name_length = u16(at + 26);
    const std::string_view entry(reinterpret_cast<const char*>(&zip[at + 30]), name_length);
    if (entry == name) return at + 30 + name_length + u16(at + 28);
  }
  ADD_FAILURE() << name << " is not in the archive";
  return 0;
}

// Sets the uncompressed size of every header of `name` (local and central)
// to `size`, leaving the data and its checksum as they are.
void declare_size(Bytes& zip, std::string_view name, std::uint32_t size) {
  const auto u16 = [&](std::size_t at) {
    return std::size_t(zip[at]) | std::size_t(zip[at + 1]) << 8;
  };
  const auto put32 = [&](std::size_t at) {
    for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<std::uint8_t>(size >> (8 * i));
  };
  int changed = 0;
  for (std::size_t at = 0; at + 46 <= zip.size(); ++at) {
    if (zip[at] != 'P' || zip[at + 1] != 'K') continue;
    if (zip[at + 2] == 3 && zip[at + 3] == 4 &&
        std::string_view(reinterpret_cast<const char*>(&zip[at + 30]), u16(at + 26)) == name) {
      put32(at + 22);
      ++changed;
    } else if (zip[at + 2] == 1 && zip[at + 3] == 2 &&
               std::string_view(reinterpret_cast<const char*>(&zip[at + 46]), u16(at + 28)) ==
                   name) {
      put32(at + 24);
      ++changed;
    }
  }
  EXPECT_EQ(changed, 2) << name;
}

std::size_t find_bytes(const Bytes& bytes, std::string_view needle, std::size_t from) {
  const auto it = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(),
                              needle.begin(), needle.end());
  EXPECT_NE(it, bytes.end()) << needle;
  return static_cast<std::size_t>(it - bytes.begin());
}

TEST(ReferenceHolder, TableEntriesThatFailTheirChecksumOrSizeAreRefused) {
  ReferenceSession session;
  const ReferenceInfo shipped = session.reference().reference_info();
  const auto act = session.reference().find_act("NZFA003", kImportDay, std::nullopt);
  ASSERT_TRUE(act);
  const std::string shipped_label = act->label;

  // Dated after the shipped tables, so that each archive would be taken in
  // were its damage not found.
  const Bytes& intact = later_archive();
  Bytes label_changed = intact;
  {
    const std::size_t data = stored_entry_data(label_changed, "R_ACTE.dbf");
    const std::size_t code = find_bytes(label_changed, "NZFA003", data);
    const std::size_t label = find_bytes(label_changed, "sarticulation du genou", code);
    label_changed[label] ^= 0x20;  // 's' becomes 'S'; the entry's checksum is the old one
  }
  Bytes small_changed = intact;
  {
    // Smaller than the read buffer: its one read reaches the entry's end.
    const std::size_t size = limb_tables().at("R_TB23.dbf").size();
    ASSERT_LT(size, ccam::ingest::kTableReadBuffer);
    const std::size_t data = stored_entry_data(small_changed, "R_TB23.dbf");
    small_changed[data + size - 2] ^= 0x01;
  }
  Bytes oversized = intact;
  declare_size(oversized, "R_ACTE.dbf", 2'147'483'648U);

  struct Case {
    const char* name;
    const Bytes* archive;
  };
  const Case cases[] = {
      {"one label byte of R_ACTE", &label_changed},
      {"one byte of a small table", &small_changed},
      {"R_ACTE declared 2 GiB", &oversized},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CoreError error =
        core_error_of(session.reference().import_reference_archive({*c.archive}, kImportDay));
    EXPECT_EQ(error.code, CoreErrorCode::invalidReferenceFile);
    EXPECT_EQ(session.reference().reference_info(), shipped);
    const auto after = session.reference().find_act("NZFA003", kImportDay, std::nullopt);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->label, shipped_label);
  }
}

TEST(ReferenceHolder, ImportThroughAnOutdatedStoreIsAStorageFailure) {
  ReferenceSession session;
  CcamReference& first = session.reference();
  const std::shared_ptr<Session> held = session.core().current();
  const ReferenceInfo info = first.reference_info();
  // Another opening moves the file on: the first session's store is stale.
  ASSERT_TRUE(session.core().open());
  const CoreError error =
      core_error_of(first.import_reference_archive({later_archive()}, kImportDay));
  EXPECT_EQ(error.code, CoreErrorCode::storage);
  EXPECT_EQ(first.reference_info(), info);
  EXPECT_EQ(session.stored_row(), std::nullopt);
  EXPECT_FALSE(first.reset_reference().has_value());
}

Bytes with_byte(Bytes bytes, std::size_t at, std::uint8_t value) {
  bytes[at] = value;
  return bytes;
}

TEST(ReferenceHolder, FirstLoadRemovesStaleStoredValuesAndKeepsUnreadableOnes) {
  const Bytes later = ccam::encode_nomenclature(later_fixture());
  auto shipped = ccam::load_builtin_nomenclature();
  ASSERT_TRUE(shipped);
  const Bytes equal = ccam::encode_nomenclature(*shipped);
  struct Case {
    const char* name;
    Bytes stored;
    bool kept;
  };
  const Case cases[] = {
      {"garbage", {'x', 'y', 'z'}, false},
      {"wrong magic", with_byte(later, 3, 'X'), false},
      {"other format version", with_byte(later, 4, 2), false},
      {"damaged body", Bytes(later.begin(), later.end() - 3), false},
      {"same version date as the shipped snapshot", equal, false},
      {"later version date", later, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReferenceSession session;
    session.put_row(c.stored);
    const ReferenceInfo info = session.reference().reference_info();
    EXPECT_EQ(info.builtin, !c.kept);
    EXPECT_EQ(session.stored_row(), c.kept ? std::optional<Bytes>(c.stored) : std::nullopt);
  }

  // A value that does not unseal is no verdict on the import: it stays.
  ReferenceSession session;
  const SealedStore other_key = session.core().store(0x77);
  ASSERT_TRUE(put_sealed_setting(other_key, kReferenceSnapshotSetting, later));
  EXPECT_TRUE(session.reference().reference_info().builtin);
  auto still = get_sealed_setting(other_key, kReferenceSnapshotSetting);
  ASSERT_TRUE(still);
  EXPECT_EQ(*still, later);
}

// The shipped snapshot decoded ahead, on the holder's own thread, gives the
// nomenclature the first load used to decode itself: byte for byte once
// encoded again, the same act for every code of the shipped tables, and the
// same sheet for acts spread over them (a sheet takes a while to make).
TEST(ReferenceHolder, ShippedSnapshotDecodedAheadEqualsTheFirstLoadsOwnDecoding) {
  ReferenceSession session;
  StoredCcamReference ahead(session.core().store(), ShippedDecoding::kAtOnce);
  StoredCcamReference own(session.core().store());
  const std::shared_ptr<const LoadedReference> a = ahead.current_reference();
  const std::shared_ptr<const LoadedReference> b = own.current_reference();
  EXPECT_EQ(ahead.reference_info(), own.reference_info());
  EXPECT_EQ(a->act_count, kShippedActCount);
  EXPECT_TRUE(a->builtin);
  EXPECT_EQ(ccam::encode_nomenclature(a->nomenclature), ccam::encode_nomenclature(b->nomenclature));
  const CalendarDate date = a->nomenclature.version_date();
  std::size_t compared = 0;
  for (const ccam::Act& act : b->nomenclature.acts()) {
    const std::string code = ccam::act_code_text(act.code);
    ASSERT_EQ(ahead.find_act(code, date, std::nullopt), own.find_act(code, date, std::nullopt))
        << code;
    if (compared++ % 97 == 0) {
      ASSERT_EQ(ahead.act_details(code, date, std::nullopt),
                own.act_details(code, date, std::nullopt))
          << code;
    }
  }
  EXPECT_EQ(compared, b->nomenclature.acts().size());
  EXPECT_GE(compared, kShippedActCount);
}

// A holder that decodes the shipped snapshot ahead still judges the stored
// value at its first load, keeps an import in use until a reset, and
// serves the shipped snapshot again after it.
TEST(ReferenceHolder, DecodingAheadLeavesTheFirstLoadsVerdictAsItWas) {
  const Bytes later = ccam::encode_nomenclature(later_fixture());
  auto shipped = ccam::load_builtin_nomenclature();
  ASSERT_TRUE(shipped);
  const Bytes equal = ccam::encode_nomenclature(*shipped);
  struct Case {
    const char* name;
    std::optional<Bytes> stored;
    bool kept;
  };
  const Case cases[] = {
      {"nothing stored", std::nullopt, false},
      {"garbage", Bytes{'x', 'y', 'z'}, false},
      {"same version date as the shipped snapshot", equal, false},
      {"later version date", later, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReferenceSession session;
    if (c.stored) session.put_row(*c.stored);
    StoredCcamReference holder(session.core().store(), ShippedDecoding::kAtOnce);
    const ReferenceInfo info = holder.reference_info();
    EXPECT_EQ(info.builtin, !c.kept);
    EXPECT_EQ(session.stored_row(), c.kept ? c.stored : std::nullopt);
    if (!c.kept) {
      EXPECT_EQ(info.act_count, kShippedActCount);
    }
  }

  ReferenceSession session;
  StoredCcamReference holder(session.core().store(), ShippedDecoding::kAtOnce);
  const ReferenceInfo first = holder.reference_info();
  auto imported = holder.import_reference_archive({later_archive()}, kImportDay);
  ASSERT_TRUE(imported) << imported.error().message();
  EXPECT_FALSE(holder.reference_info().builtin);
  auto reset = holder.reset_reference();
  ASSERT_TRUE(reset);
  EXPECT_EQ(*reset, first);
  EXPECT_EQ(holder.reference_info(), first);
}

TEST(ReferenceHolder, HandleTakenBeforeAnImportKeepsTheOldNomenclature) {
  ReferenceSession session;
  StoredCcamReference holder(session.core().store());
  const std::shared_ptr<const LoadedReference> before = holder.current_reference();
  ASSERT_TRUE(holder.import_reference_archive({later_archive()}, kImportDay));
  EXPECT_TRUE(before->builtin);
  EXPECT_EQ(before->nomenclature.version_date(), ccam::make_date(2026, 1, 1));
  const std::shared_ptr<const LoadedReference> after = holder.current_reference();
  EXPECT_FALSE(after->builtin);
  EXPECT_EQ(after->nomenclature.version_date(), ccam::make_date(2026, 3, 1));
}

// The shipped nomenclature dated 2026-03-01, as the snapshot of an import of
// the full tables: large enough that decoding it takes a while, which is the
// window a reset can fall into.
const Bytes& later_snapshot() {
  static const Bytes bytes = [] {
    auto shipped = ccam::load_builtin_nomenclature();
    EXPECT_TRUE(shipped);
    if (!shipped) return Bytes{};
    ccam::NomenclatureParts parts;
    parts.version = shipped->version();
    parts.version_date = ccam::make_date(2026, 3, 1);
    parts.history_start = shipped->history_start();
    parts.acts = shipped->acts();
    parts.chapters = shipped->chapters();
    parts.incompatible_pairs.assign(shipped->incompatible_acts().begin(),
                                    shipped->incompatible_acts().end());
    parts.rules = shipped->rules();
    parts.labels = shipped->labels();
    return ccam::encode_nomenclature(ccam::Nomenclature::from_parts(std::move(parts)));
  }();
  return bytes;
}

// A first load that read the stored import before a reset removed it must
// never put it back in the cache once the reset is done. The reset falls at
// a different point of the load in each round.
TEST(ReferenceHolder, FirstLoadRacingAResetNeverRestoresTheImport) {
  ReferenceSession session;
  session.put_row(later_snapshot());
  const auto started = std::chrono::steady_clock::now();
  {
    StoredCcamReference timing(session.core().store());
    (void)timing.reference_info();
  }
  const auto load_time = std::chrono::steady_clock::now() - started;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    session.put_row(later_snapshot());
    StoredCcamReference holder(session.core().store());
    std::thread loader([&] { (void)holder.reference_info(); });
    std::this_thread::sleep_for(load_time * round / 6);
    ASSERT_TRUE(holder.reset_reference());
    loader.join();
    EXPECT_TRUE(holder.reference_info().builtin);
    EXPECT_EQ(session.stored_row(), std::nullopt);
  }
}

// Readers look acts up, search, price and read the companions and the
// reference's label in a loop while an import and a reset run; each of the
// three references in turn serves a full round of every reader.
TEST(ReferenceHolder, LookupsRunCleanlyDuringImportsAndResets) {
  constexpr std::size_t kReaders = 16;
  ReferenceSession session;
  CcamReference& reference = session.reference();
  std::atomic<bool> done{false};
  std::array<std::atomic<std::uint64_t>, kReaders> rounds{};
  std::vector<std::thread> readers;
  for (std::size_t i = 0; i < kReaders; ++i) {
    readers.emplace_back([&reference, &done, &rounds, i] {
      const CalendarDate date = ccam::make_date(2026, 3, 1);
      while (!done.load()) {
        EXPECT_TRUE(reference.find_act("NFFC004", date, std::nullopt).has_value());
        if (i % 4 == 0) (void)reference.search_acts("NFFC", 5, date, std::nullopt);
        if (i % 4 == 1) {
          PricingRequest request;
          request.date = date;
          request.acts.push_back(PricingAct{"NFFC004", {}, {}, {}, {}, {}});
          (void)reference.price_acts(request);
        }
        if (i % 4 == 2) (void)reference.companions({"AHQP002"}, date);
        if (i % 4 == 3) (void)reference.reference_info();
        rounds[i].fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  // Returns once every reader has run a whole round begun after the call.
  const auto every_reader_ran = [&rounds] {
    std::array<std::uint64_t, kReaders> seen{};
    for (std::size_t i = 0; i < kReaders; ++i) seen[i] = rounds[i].load();
    for (std::size_t i = 0; i < kReaders; ++i) {
      while (rounds[i].load() < seen[i] + 2) std::this_thread::yield();
    }
  };
  every_reader_ran();
  EXPECT_TRUE(reference.import_reference_archive({later_archive()}, kImportDay));
  every_reader_ran();
  EXPECT_TRUE(reference.reset_reference());
  every_reader_ran();
  done = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_TRUE(reference.reference_info().builtin);
}

}  // namespace
}  // namespace tavrel::core::procedure_log
