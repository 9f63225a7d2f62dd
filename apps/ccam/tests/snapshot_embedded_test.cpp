// The snapshot built into the library from the shared CCAM tables (version
// 81, rebuilt from CNAM's exports), checked against the figures of the
// tables' own description and against an independent reading of R_ACTE.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "ccam/storage/builtin_snapshot.h"
#include "ccam/storage/nomenclature_snapshot.h"

namespace ccam {
namespace {

namespace fs = std::filesystem;

// Looked up when the test runs, while the snapshot was fixed at build time. Tables that appear or
// vanish between the two make the first test below fail.
bool tables_present() { return fs::is_directory(CCAM_ARCHIVE_DIR); }

// A file that cannot be opened gives an empty vector, not an error, so callers have to check the
// size.
std::vector<std::uint8_t> read_file(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Decodes once, on first use, and the tests share the result by const reference. A failed decode
// aborts the whole run, because a function that returns a reference has nothing to return and
// cannot use ASSERT.
const Nomenclature& shipped() {
  static const Nomenclature n = [] {
    auto decoded = load_builtin_nomenclature();
    if (!decoded) std::abort();
    return std::move(*decoded);
  }();
  return n;
}

// The parse result is dereferenced unchecked, so the text must be a well-formed act code.
ActCode code(const char* t) { return *parse_act_code(t); }

// Walks activity, phase and tariff and gives the amount of the first match. A missing level gives
// -1, which differs from the amounts expected in this file, all of them positive, so a missing
// tariff shows up as a failed comparison.
std::int64_t tariff(const ActVersion& v, unsigned activity, unsigned phase, std::uint16_t grid) {
  for (const auto& a : v.activities) {
    if (a.code.value() != activity) continue;
    for (const auto& p : a.phases) {
      if (p.code.value() != phase) continue;
      for (const auto& t : p.tariffs) {
        if (t.grid == grid) return t.amount;
      }
    }
  }
  return -1;
}

TEST(EmbeddedSnapshot, IsBuiltFromTheTablesWhenTheyArePresent) {
  if (!tables_present()) {
    // Built without the tables: the empty nomenclature of 33 bytes.
    EXPECT_FALSE(builtin_snapshot_from_tables());
    // 33 bytes are 6 of magic and format version, 1 for the absent version, 4 for each of the two
    // dates and 1 zero count for each of the 18 content lists.
    EXPECT_EQ(builtin_snapshot_bytes().size(), 33u);
    EXPECT_TRUE(shipped().acts().empty());
    return;
  }
  EXPECT_TRUE(builtin_snapshot_from_tables());
  EXPECT_FALSE(shipped().acts().empty())
      << "the CCAM tables exist at " << CCAM_ARCHIVE_DIR << " but the embedded snapshot is empty";
}

TEST(EmbeddedSnapshot, DecodeThenEncodeIsByteIdentical) {
  const auto bytes = builtin_snapshot_bytes();
  const auto encoded = encode_nomenclature(shipped());
  // The sizes must agree before the comparison, since std::equal with three iterators reads as
  // many embedded bytes as there are encoded ones.
  ASSERT_EQ(encoded.size(), bytes.size());
  EXPECT_TRUE(std::equal(encoded.begin(), encoded.end(), bytes.begin()));
}

TEST(EmbeddedSnapshot, AFreshImportInANewProcessGivesTheEmbeddedBytes) {
  if (!tables_present()) GTEST_SKIP() << "no CCAM tables at " << CCAM_ARCHIVE_DIR;
  // The process id keeps test processes running at the same time from writing to the same file.
  const fs::path out =
      fs::temp_directory_path() / ("ccam_snapshot_" + std::to_string(::getpid()) + ".bin");
  // The paths stand in single quotes so that the shell keeps spaces in them. The tool's standard
  // output is discarded; the result is read from the --bin file.
  const std::string command = std::string("'") + CCAM_SNAPSHOT_TOOL + "' --tables '" +
                              CCAM_ARCHIVE_DIR + "' --date " + CCAM_SNAPSHOT_IMPORT_DATE +
                              " --bin '" + out.string() + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const auto fresh = read_file(out);
  // Removed before the comparisons, so a mismatch leaves no file behind.
  fs::remove(out);
  const auto embedded = builtin_snapshot_bytes();
  ASSERT_EQ(fresh.size(), embedded.size());
  EXPECT_TRUE(std::equal(fresh.begin(), fresh.end(), embedded.begin()));
}

TEST(EmbeddedSnapshot, CountsOfTheTables) {
  if (!tables_present()) GTEST_SKIP() << "no CCAM tables at " << CCAM_ARCHIVE_DIR;
  const Nomenclature& n = shipped();
  EXPECT_EQ(n.version(), std::optional<std::uint32_t>(81));
  EXPECT_EQ(n.version_date(), make_date(2026, 1, 1));
  EXPECT_EQ(n.history_start(), make_date(2025, 1, 1));
  EXPECT_EQ(n.acts().size(), 8266u);
  std::size_t versions = 0;
  std::size_t in_force = 0;
  // Counts tariffs per grid over every version of every act, not just the versions in force.
  std::map<std::uint16_t, std::size_t> priced_phases;
  for (const auto& act : n.acts()) {
    versions += act.versions.size();
    if (act.version_at(n.version_date())) ++in_force;
    for (const auto& v : act.versions) {
      for (const auto& a : v.activities) {
        for (const auto& p : a.phases) {
          for (const auto& t : p.tariffs) ++priced_phases[t.grid];
        }
      }
    }
  }
  EXPECT_EQ(versions, 19861u);
  // Nine of the 8266 acts have no version in force on the version date, yet they stay in the
  // nomenclature with their earlier or later versions.
  EXPECT_EQ(in_force, 8257u);
  // The size is settled before the loop because operator[] would add a missing grid with a count
  // of 0. With 14 entries and a non-zero count for each of 3 to 16, no other grid can be present.
  ASSERT_EQ(priced_phases.size(), 14u);
  for (std::uint16_t grid = 3; grid <= 16; ++grid) EXPECT_EQ(priced_phases[grid], 33499u) << grid;

  EXPECT_EQ(n.chapters().size(), 1724u);
  std::map<std::size_t, std::size_t> by_depth;
  for (const auto& [id, c] : n.chapters()) {
    // The depth is the number of dots plus one: "01" is at depth 1 and "01.02" at depth 2. The
    // four depths expected below add up to the 1724 chapters.
    ++by_depth[static_cast<std::size_t>(std::count(c.code.begin(), c.code.end(), '.')) + 1];
  }
  EXPECT_EQ(by_depth, (std::map<std::size_t, std::size_t>{{1, 19}, {2, 91}, {3, 566}, {4, 1048}}));
  // Every act's chapter resolves.
  for (const auto& act : n.acts()) {
    for (const auto& v : act.versions) {
      ASSERT_TRUE(v.chapter && n.chapters().contains(*v.chapter)) << act.code.text();
    }
  }
  EXPECT_TRUE(n.incompatible_acts().empty());
  EXPECT_EQ(n.labels().grid_labels.size(), 14u);
  EXPECT_EQ(n.labels().activity_labels.size(), 5u);
  EXPECT_EQ(*n.labels().activity_labels.at(*activity_code(4)), "anesth\u00E9sie");
  EXPECT_EQ(*n.labels().phase_labels.at(*phase_code(0)), "Phase par defaut");
}

// Every rule and label table of the shipped archive reaches the
// nomenclature: the sizes of the import check, and a few rows of each.
TEST(EmbeddedSnapshot, RuleAndLabelTablesReachTheNomenclature) {
  if (!tables_present()) GTEST_SKIP() << "no CCAM tables at " << CCAM_ARCHIVE_DIR;
  const Nomenclature& n = shipped();
  const RuleTables& rules = n.rules();
  // size() on a rule table counts its keys, while this counts the dated rows under them. The
  // modifier combinations have 159 keys and 312 rows, so some keys hold more than one row.
  const auto entries = [](const auto& table) {
    std::size_t count = 0;
    for (const auto& [key, rows] : table) count += rows.size();
    return count;
  };
  EXPECT_EQ(rules.association_rates.size(), 70u);
  EXPECT_EQ(rules.complementary_rates.size(), 14u);
  EXPECT_EQ(rules.modifier_age_limits.size(), 3u);
  EXPECT_EQ(rules.modifier_combinations.size(), 159u);
  EXPECT_EQ(entries(rules.modifier_combinations), 312u);
  EXPECT_EQ(rules.modifier_once_per_claim.size(), 29u);
  EXPECT_EQ(rules.modifier_rates.size(), 286u);
  EXPECT_EQ(entries(rules.modifier_rates), 289u);
  EXPECT_EQ(rules.max_modifiers.size(), 1u);
  EXPECT_EQ(rules.grid_assignments.size(), 36u);

  // Reads the value of a key that must have exactly one row. The lambda returns a value and so
  // cannot use ASSERT; an empty list is reported by the EXPECT and then gives a zero value instead
  // of calling front() on nothing. For J, where 0 is the expected value, only the row count would
  // reveal an empty list.
  const auto single = [](const auto& rows) {
    EXPECT_EQ(rows.size(), 1u);
    return rows.empty() ? decltype(rows.front().value){} : rows.front().value;
  };
  EXPECT_EQ(single(rules.max_modifiers), 4u);
  EXPECT_EQ(single(rules.association_rates.at({*association_code(2), 3})), 500u);
  EXPECT_EQ(single(rules.association_rates.at({*association_code(3), 16})), 750u);
  EXPECT_EQ(single(rules.complementary_rates.at(3)), 1000u);
  EXPECT_EQ(single(rules.grid_assignments.at({32, 1})), 3u);
  EXPECT_EQ(single(rules.grid_assignments.at({52, 1})), 7u);
  EXPECT_FALSE(rules.grid_assignments.contains({47, 1})) << "a non-contracted context";
  EXPECT_EQ(single(rules.modifier_once_per_claim.at(*modifier_code(U'F'))), 1u);
  EXPECT_EQ(single(rules.modifier_once_per_claim.at(*modifier_code(U'J'))), 0u);
  // K in a sector-1 surgeon's grid: +25 % through 2025, +30 % from 2026.
  const auto& k = rules.modifier_rates.at({*modifier_code(U'K'), 3});
  // Stops here if a row is missing, since k[1] is read below. Rates are in thousandths of the
  // price: 1250 is the +25 % and 1300 the +30 %.
  ASSERT_EQ(k.size(), 2u);
  EXPECT_EQ(k[0].rate, 1250u);
  EXPECT_EQ(k[0].start, make_date(2025, 2, 1));
  EXPECT_EQ(k[1].rate, 1300u);
  EXPECT_EQ(k[1].start, make_date(2026, 1, 1));
  EXPECT_FALSE(k[1].label->empty());
  EXPECT_EQ(rules.modifier_rates.at({*modifier_code(U'F'), 3}).front().amount, 4000);

  const LabelTables& labels = n.labels();
  EXPECT_EQ(labels.practitioner_context_labels.size(), 41u);
  EXPECT_EQ(*labels.practitioner_context_labels.at(32),
            "Secteur 1, Chirurgie ou gyn\u00E9cologie-obst\u00E9trique");
  EXPECT_EQ(labels.modifier_labels.size(), 28u);
  EXPECT_TRUE(labels.beneficiary_context_labels.empty());
  for (std::uint16_t grid = 3; grid <= 16; ++grid) {
    ASSERT_TRUE(labels.grid_labels.contains(grid)) << grid;
    EXPECT_FALSE(labels.grid_labels.at(grid)->empty()) << grid;
  }
}

TEST(EmbeddedSnapshot, SpotChecksOfTariffs) {
  if (!tables_present()) GTEST_SKIP() << "no CCAM tables at " << CCAM_ARCHIVE_DIR;
  const Nomenclature& n = shipped();
  const Date current = make_date(2026, 1, 1);
  // Two amounts are enough for 14 grids: grid3 holds for 3, 5, 7, 9, 11, 15 and 16, and grid4 for
  // 4, 6, 8, 10, 12, 13 and 14. LMSA003 has the same amount in both families.
  struct Case {
    const char* act;
    unsigned activity;
    unsigned phase;
    std::int64_t grid3;
    std::int64_t grid4;
  };
  const Case cases[] = {
      {"NFFC004", 1, 0, 19953, 18595}, {"HHFA016", 1, 0, 19584, 18784},
      {"LMSA003", 1, 1, 33595, 33595}, {"LMSA003", 4, 1, 40886, 40886},
      {"DEFA002", 2, 0, 12415, 10981},
  };
  for (const auto& c : cases) {
    const ActVersion* v = n.act_at(code(c.act), current);
    ASSERT_NE(v, nullptr) << c.act;
    EXPECT_EQ(tariff(*v, c.activity, c.phase, 3), c.grid3) << c.act << " " << c.activity;
    EXPECT_EQ(tariff(*v, c.activity, c.phase, 4), c.grid4) << c.act << " " << c.activity;
    // Grids of one family carry the same amount.
    for (std::uint16_t g : {5, 7, 9, 11, 15, 16}) {
      EXPECT_EQ(tariff(*v, c.activity, c.phase, g), c.grid3) << c.act << " grid " << g;
    }
    for (std::uint16_t g : {6, 8, 10, 12, 13, 14}) {
      EXPECT_EQ(tariff(*v, c.activity, c.phase, g), c.grid4) << c.act << " grid " << g;
    }
  }
  std::vector<unsigned> lmsa_phases;
  // The act is dereferenced without a check because the loop above has already stopped the test if
  // LMSA003 or DEFA002 has no version on this date.
  for (const auto& p : n.act_at(code("LMSA003"), current)->activities[0].phases) {
    lmsa_phases.push_back(p.code.value());
  }
  EXPECT_EQ(lmsa_phases.size(), 3u);
  std::vector<unsigned> defa_activities;
  for (const auto& a : n.act_at(code("DEFA002"), current)->activities) {
    defa_activities.push_back(a.code.value());
  }
  EXPECT_EQ(defa_activities, (std::vector<unsigned>{1, 2, 4, 5}));

  const Act* nffc = n.find_act(code("NFFC004"));
  ASSERT_NE(nffc, nullptr);
  ASSERT_EQ(nffc->versions.size(), 3u);
  const Date starts[] = {make_date(2025, 1, 1), make_date(2025, 2, 1), make_date(2026, 1, 1)};
  const std::int64_t amounts[] = {19143, 19548, 19953};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(nffc->versions[i].start, starts[i]);
    EXPECT_EQ(tariff(nffc->versions[i], 1, 0, 3), amounts[i]);
    // A version is already in force on its own start date. The addresses are compared, so the
    // lookup has to return the element of this very act and not an equal one.
    EXPECT_EQ(nffc->version_at(starts[i]), &nffc->versions[i]);
  }
  const Act* jqgd = n.find_act(code("JQGD010"));
  ASSERT_NE(jqgd, nullptr);
  EXPECT_EQ(jqgd->versions.size(), 1u);  // unchanged since version 67
}

// R_ACTE read with a reader of its own (and iconv for code page 850):
// (code, DT_EFFET) -> the long label over NOM_LONG and NOM_LONG0.
std::map<std::pair<std::string, std::string>, std::string> independent_labels() {
  // A dBASE file is a 32-byte header, one 32-byte descriptor per column and then records of fixed
  // width. It is parsed by hand here so that a mistake in the importer cannot repeat itself in the
  // expected labels.
  const auto file = read_file(fs::path(CCAM_ARCHIVE_DIR) / "R_ACTE.dbf");
  std::map<std::pair<std::string, std::string>, std::string> out;
  // A missing or truncated file gives an empty map, which the caller's check of the count turns
  // into a failure.
  if (file.size() < 32) return out;
  // Numbers are little-endian. The top byte is widened to unsigned before the shift so that a
  // value of 128 or more does not reach the sign bit of int.
  const std::uint32_t records =
      file[4] | (file[5] << 8) | (file[6] << 16) | (static_cast<std::uint32_t>(file[7]) << 24);
  // The header length also locates the first record. Bytes 0x21 0x01 give 0x0121 = 289, which is
  // 32 + 8 * 32 + 1 for a table of eight columns and the end mark.
  const std::size_t header = file[8] | (file[9] << 8);
  const std::size_t record = file[10] | (file[11] << 8);
  std::map<std::string, std::pair<std::size_t, std::size_t>> fields;
  // Byte 0 of each record is the deletion flag, so the first column starts at 1. The descriptors
  // carry only lengths here, and the offsets come from adding them up in file order.
  std::size_t offset = 1;
  for (std::size_t d = 32; d + 32 <= header && file[d] != 0x0D; d += 32) {
    std::string name(reinterpret_cast<const char*>(&file[d]));
    // A name is padded with NULs to 11 bytes. One that fills them all would run on into the next
    // descriptor bytes, hence the cut.
    name = name.substr(0, 11);
    fields[name] = {offset, file[d + 16]};
    offset += file[d + 16];
  }
  auto field = [&](const std::uint8_t* rec, const char* name) {
    const auto [at, length] = fields.at(name);
    return std::string(reinterpret_cast<const char*>(rec + at), length);
  };
  auto trim = [](std::string s) {
    const auto b = s.find_first_not_of(' ');
    const auto e = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
  };
  iconv_t cd = iconv_open("UTF-8", "CP850");
  for (std::uint32_t i = 0; i < records; ++i) {
    const std::uint8_t* rec = &file[header + i * record];
    // An asterisk marks a record that is deleted but still takes up its place in the file.
    if (rec[0] == '*') continue;
    // Joined before trimming: a space that falls at the end of NOM_LONG belongs between two words,
    // and trimming each part would glue them together.
    std::string raw = field(rec, "NOM_LONG") + field(rec, "NOM_LONG0");
    // A code page 850 character is one byte and takes at most three in UTF-8, so the buffer cannot
    // run out. iconv lowers out_left as it writes, and the resize below keeps just the written
    // part.
    std::string utf8(raw.size() * 3 + 1, '\0');
    char* in = raw.data();
    char* outp = utf8.data();
    std::size_t in_left = raw.size();
    std::size_t out_left = utf8.size();
    iconv(cd, &in, &in_left, &outp, &out_left);
    utf8.resize(utf8.size() - out_left);
    out[{trim(field(rec, "COD_ACTE")), trim(field(rec, "DT_EFFET"))}] = trim(utf8);
  }
  iconv_close(cd);
  return out;
}

TEST(EmbeddedSnapshot, LabelsEqualAnIndependentReadingOfTheActTable) {
  if (!tables_present()) GTEST_SKIP() << "no CCAM tables at " << CCAM_ARCHIVE_DIR;
  const auto labels = independent_labels();
  // Records with the same code and date would overwrite each other in the map. The full count,
  // equal to the number of versions in the nomenclature, shows that none did.
  ASSERT_EQ(labels.size(), 19861u);
  const Nomenclature& n = shipped();
  std::size_t checked = 0;
  for (const auto& [key, label] : labels) {
    const Act* act = n.find_act(code(key.first.c_str()));
    ASSERT_NE(act, nullptr) << key.first;
    // The date is a yyyymmdd number: 20250201 gives 2025, then 202502 % 100 = 2, then 1.
    const int number = std::stoi(key.second);
    Date start = make_date(number / 10000, static_cast<unsigned>(number / 100 % 100),
                           static_cast<unsigned>(number % 100));
    // The nomenclature's history begins at history_start, so a record that took effect earlier is
    // looked for under that date: 20200101 becomes 2025-01-01.
    start = std::max(start, n.history_start());
    const auto it = std::find_if(act->versions.begin(), act->versions.end(),
                                 [&](const ActVersion& v) { return v.start == start; });
    ASSERT_NE(it, act->versions.end()) << key.first << " " << key.second;
    EXPECT_EQ(*it->label, label) << key.first << " " << key.second;
    ++checked;
  }
  EXPECT_EQ(checked, 19861u);
}

}  // namespace
}  // namespace ccam
