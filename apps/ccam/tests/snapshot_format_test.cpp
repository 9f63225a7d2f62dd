/*
 * Pins down the binary snapshot format of the nomenclature from both sides. Byte strings built by
 * hand are decoded to see which are accepted and which error the others give, and a nomenclature
 * with entries in every table is encoded, decoded and encoded again. The hand-built ones share a
 * skeleton of header, version, two dates and 18 counted lists, in which one list or the version is
 * swapped. Damaged input has to end in an error without large allocations.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "ccam/storage/nomenclature_snapshot.h"

namespace ccam {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = CcamSnapshotError::Kind;

// The left operand is taken by value and extended, so the constants below stay untouched. A braced
// list cannot be an operand of +, which is why the calls spell out Bytes{...}.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes text_bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The magic is followed by the format version in two bytes, low byte first: 0x01 0x00 is 1, and
// 0x00 0x01 is 256.
const Bytes kHeader = {'C', 'C', 'A', 'M', 0x01, 0x00};
// Each byte carries seven bits, lowest group first, and its top bit says that more follow: 117 +
// 123 * 128 + 83 * 16384 + 9 * 2097152 = 20250101.
const Bytes k2025 = {0xF5, 0xFB, 0xD3, 0x09};  // 20250101 as varint32

// A snapshot of the empty nomenclature (no version, dates 2025-01-01) with
// the content list `index` (0 = text table ... 17 = modifier labels)
// replaced by `list`, and `version` in place of the absent version.
Bytes snapshot_with(int index = -1, const Bytes& list = {}, const Bytes& version = {0x00}) {
  Bytes out = kHeader + version + k2025 + k2025;
  // A zero byte is the count of an empty list. With index -1 no list matches and all 18 stay
  // empty.
  for (int i = 0; i < 18; ++i) out = out + (i == index ? list : Bytes{0x00});
  return out;
}

// Gives nullopt for bytes that decode, so accepted and rejected inputs can stand in one table of
// cases.
std::optional<CcamSnapshotError> decode_error(const Bytes& bytes) {
  auto n = decode_nomenclature(bytes);
  if (n) return std::nullopt;
  return n.error();
}

Nomenclature empty_nomenclature() {
  NomenclatureParts parts;
  parts.version_date = make_date(2025, 1, 1);
  parts.history_start = make_date(2025, 1, 1);
  return Nomenclature::from_parts(std::move(parts));
}

TEST(SnapshotEncode, EmptyNomenclatureIs33Bytes) {
  const Bytes expected = snapshot_with();
  ASSERT_EQ(expected.size(), 33u);
  // The expected bytes do not come from the encoder, so this fixes the format itself. A round trip
  // alone would miss a change made to encoder and decoder alike.
  EXPECT_EQ(encode_nomenclature(empty_nomenclature()), expected);
}

TEST(SnapshotDecode, BadSnapshotsGiveTheirErrors) {
  const Bytes valid = snapshot_with();
  Bytes longer = valid;
  // A trailing byte is an error too: the decoder has to use up its input exactly.
  longer.push_back(0);
  const Bytes shorter(valid.begin(), valid.end() - 1);
  struct Case {
    const char* name;
    Bytes bytes;
    std::optional<CcamSnapshotError> error;
  };
  // The second member is 0 except for an unsupported format, where it holds the version number
  // that was read.
  const CcamSnapshotError not_a_snapshot{Kind::kNotASnapshot, 0};
  const CcamSnapshotError corrupted{Kind::kCorrupted, 0};
  // The varint cases sit on the limits of each width. In a varint32 the fifth byte supplies bits
  // 28 to 31, so 0x0F is its largest value and 0x10 would set bit 32; in a varint16 the third byte
  // supplies bits 14 and 15, so 3 is the largest. Padding with zero groups is accepted up to five
  // bytes. The max_modifiers value is a plain byte, since 200 as a varint would announce another
  // byte.
  const Case cases[] = {
      {"empty", {}, not_a_snapshot},
      {"3 bytes", {'C', 'C', 'A'}, not_a_snapshot},
      {"magic alone", text_bytes("CCAM"), not_a_snapshot},
      {"magic and one byte", text_bytes("CCAM") + Bytes{1}, not_a_snapshot},
      {"wrong magic", text_bytes("CCAX") + Bytes(40, 0), not_a_snapshot},
      {"format version 2", text_bytes("CCAM") + Bytes{0x02, 0x00},
       CcamSnapshotError{Kind::kUnsupportedFormat, 2}},
      {"format version 256", text_bytes("CCAM") + Bytes{0x00, 0x01} + valid,
       CcamSnapshotError{Kind::kUnsupportedFormat, 256}},
      {"header alone", kHeader, corrupted},
      {"one byte more", longer, corrupted},
      {"one byte less", shorter, corrupted},
      {"option tag 2 for the version", snapshot_with(-1, {}, {0x02, 0x01}), corrupted},
      {"varint32 of five bytes holding 0",
       snapshot_with(-1, {}, {0x01, 0x80, 0x80, 0x80, 0x80, 0x00}), std::nullopt},
      {"varint32 of six bytes", snapshot_with(-1, {}, {0x01, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}),
       corrupted},
      {"varint32 whose fifth byte is 0x10",
       snapshot_with(-1, {}, {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x10}), corrupted},
      {"varint32 whose fifth byte is 0x0F",
       snapshot_with(-1, {}, {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), std::nullopt},
      {"max_modifiers value 200", snapshot_with(8, Bytes{0x01} + k2025 + Bytes{0x00, 200}),
       std::nullopt},
      {"once-per-claim value 2",
       snapshot_with(7, Bytes{0x01, 0x01, 'A', 0x01} + k2025 + Bytes{0x00, 0x02}), corrupted},
      {"once-per-claim value 1",
       snapshot_with(7, Bytes{0x01, 0x01, 'A', 0x01} + k2025 + Bytes{0x00, 0x01}), std::nullopt},
      {"varint16 whose third byte is 4", snapshot_with(12, {0x01, 0x80, 0x80, 0x04, 0x00}),
       corrupted},
      {"varint16 whose third byte is 3 (text reference out of the empty table)",
       snapshot_with(12, {0x01, 0x80, 0x80, 0x03, 0x00}), corrupted},
      {"character field of length 0", snapshot_with(17, {0x01, 0x00, 0x00}), corrupted},
      {"character field of length 5",
       snapshot_with(17, Bytes{0x01, 0x05} + text_bytes("AAAAA") + Bytes{0x00}), corrupted},
      {"character field that is no UTF-8", snapshot_with(17, {0x01, 0x01, 0xC3, 0x00}), corrupted},
      {"text that is no UTF-8", snapshot_with(0, {0x01, 0x02, 0xC3, 0x28}), corrupted},
      {"text longer than the input", snapshot_with(0, {0x01, 0x7F, 'a'}), corrupted},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode_error(c.bytes), c.error) << c.name;
  }
}

TEST(SnapshotDecode, CharacterFieldTakesItsFirstCharacter) {
  // Text table {"x"}, modifier label "AB" -> 'A'.
  Bytes bytes = kHeader + Bytes{0x00} + k2025 + k2025 + Bytes{0x01, 0x01, 'x'};
  // Lists 1 to 16 stay empty, so that the bytes added next land in list 17: one entry, a key of
  // two bytes, and text number 0, the "x".
  for (int i = 1; i < 17; ++i) bytes.push_back(0);
  bytes = bytes + Bytes{0x01, 0x02, 'A', 'B', 0x00};
  auto n = decode_nomenclature(bytes);
  ASSERT_TRUE(n.has_value());
  EXPECT_EQ(*n->labels().modifier_labels.at(*modifier_code(U'A')), "x");
  const auto grid =
      decode_nomenclature(snapshot_with(-1, {}, {0x01, 0x80, 0x80, 0x80, 0x80, 0x00}));
  ASSERT_TRUE(grid.has_value());
  // A version of 0 is not the same as no version: the tag byte 0x01 says that a value follows,
  // even a zero.
  EXPECT_EQ(grid->version(), std::optional<std::uint32_t>(0));
}

TEST(SnapshotDecode, ForgedCountDoesNotAllocate) {
  // A text table announcing 2^40 texts, then a few bytes.
  const Bytes forged = kHeader + Bytes{0x00} + k2025 + k2025 +
                       Bytes{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x20, 0x01, 'a', 0x01, 'b'};
  // ru_maxrss is the peak of resident memory, in kilobytes on Linux, so the limit below is 16 MiB.
  // A peak never falls, so memory freed again before the second reading still counts. Only four
  // bytes follow the forged count.
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(decode_error(forged), (CcamSnapshotError{Kind::kCorrupted, 0}));
  }
  // A count of chapters just below the bytes left reserves at most 1 MiB.
  const Bytes many = kHeader + Bytes{0x00} + k2025 + k2025 + Bytes{0x00, 0x10} + Bytes(15, 0);
  EXPECT_EQ(decode_error(many), (CcamSnapshotError{Kind::kCorrupted, 0}));
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 * 1024);
}

// Fills every rule and label table with at least one entry, so that a table left out by the
// encoder or decoder can be noticed. Values that could be confused are chosen on purpose distinct,
// such as the two ends of the age limits.
Nomenclature rich_nomenclature() {
  NomenclatureParts parts;
  parts.version = 81;
  parts.version_date = make_date(2026, 1, 1);
  parts.history_start = make_date(2025, 1, 1);
  const auto label = make_shared_text("Ablation d'une l\u00E9sion");
  const auto other = make_shared_text("");
  Phase phase{*phase_code(0), 18, std::nullopt, {}};
  // Twenty grids share one amount, grid 64 has a negative one, and grid 900 repeats the shared
  // amount. That makes 22 tariffs, which the encoding has to split into two forms and join again.
  for (std::uint16_t g = 0; g < 20; ++g) phase.tariffs.push_back({g, 19953});
  phase.tariffs.push_back({64, -5});
  phase.tariffs.push_back({900, 19953});
  Activity activity{*activity_code(1),
                    ModifierSet::from_bits(0b1011),
                    {phase},
                    {{*parse_act_code("AAFA002"), *activity_code(4)}}};
  ActVersion v{
      make_date(2025, 1, 1), make_date(2026, 1, 1),       label, other,     ActKind::kProcedure, 7u,
      Sex::kFemale,          Reimbursement::kConditional, true,  {activity}};
  // The second version starts on the day the first one ends, so an end date is the first day no
  // longer covered. The copy shares its label pointers with the first version.
  ActVersion w = v;
  w.start = make_date(2026, 1, 1);
  w.end.reset();
  w.sex.reset();
  parts.acts.push_back(Act{*parse_act_code("AAFA001"), {v, w}});
  parts.acts.push_back(Act{*parse_act_code("AAFA002"), {w}});
  parts.chapters[7] = Chapter{7, std::nullopt, "01", label};
  parts.incompatible_pairs = {{*parse_act_code("AAFA002"), *parse_act_code("AAFA001")}};
  const auto F = *modifier_code(U'F');
  parts.rules.modifier_rates[{F, 3}] = {
      {make_date(2025, 1, 1), std::nullopt, make_shared_text("Urgence"), 1000, 2515}};
  parts.rules.modifier_combinations[{F, *modifier_code(U'A')}] = {{make_date(2025, 1, 1), {}}};
  parts.rules.modifier_age_limits[F] = {
      {make_date(2025, 1, 1), {}, AgeBound{3, 2}, AgeBound{80, 2}}};
  parts.rules.modifier_once_per_claim[F] = {{make_date(2025, 1, 1), {}, 1}};
  parts.rules.max_modifiers = {{make_date(2025, 1, 1), {}, 4}};
  parts.rules.association_rates[{*association_code(2), 3}] = {{make_date(2025, 1, 1), {}, 500}};
  parts.rules.complementary_rates[3] = {{make_date(2025, 1, 1), {}, 1000}};
  parts.rules.grid_assignments[{32, 1}] = {{make_date(2025, 1, 1), {}, 3}};
  parts.labels.grid_labels[3] = make_shared_text("Secteur 1");
  // Differs from the grid label only in its capital letter and must remain a text of its own.
  // "Urgence", by contrast, is created twice, for the rate and for the modifier label, and is
  // stored once.
  parts.labels.practitioner_context_labels[32] = make_shared_text("secteur 1");
  parts.labels.beneficiary_context_labels[1] = make_shared_text("tous");
  parts.labels.activity_labels[*activity_code(1)] = make_shared_text("1\u00B0 activit\u00E9");
  parts.labels.phase_labels[*phase_code(0)] = make_shared_text("Phase par defaut");
  parts.labels.modifier_labels[F] = make_shared_text("Urgence");
  return Nomenclature::from_parts(std::move(parts));
}

TEST(SnapshotRoundTrip, EveryFieldSurvivesAndBytesAreStable) {
  const Nomenclature n = rich_nomenclature();
  const Bytes bytes = encode_nomenclature(n);
  EXPECT_EQ(encode_nomenclature(n), bytes);  // deterministic
  auto decoded = decode_nomenclature(bytes);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(encode_nomenclature(*decoded), bytes);

  // Equal bytes after a second encoding do not prove that nothing was lost, since a field the
  // encoder skips would be absent both times. The values are therefore compared one by one.
  const Act& act = decoded->acts()[0];
  ASSERT_EQ(act.versions.size(), 2u);
  const ActVersion& v = act.versions[0];
  EXPECT_EQ(*v.label, "Ablation d'une l\u00E9sion");
  EXPECT_EQ(v.end, make_date(2026, 1, 1));
  EXPECT_EQ(v.kind, ActKind::kProcedure);
  EXPECT_EQ(v.chapter, std::optional<std::uint32_t>(7));
  EXPECT_EQ(v.sex, std::optional<Sex>(Sex::kFemale));
  EXPECT_EQ(act.versions[1].sex, std::nullopt);
  EXPECT_EQ(v.reimbursement, Reimbursement::kConditional);
  EXPECT_TRUE(v.prior_agreement);
  EXPECT_EQ(v.activities[0].phases[0].tariffs.size(), 22u);
  EXPECT_EQ(v.activities[0].phases[0].min_age, std::optional<std::uint8_t>(18));
  EXPECT_EQ(v.activities[0].associated_acts[0].activity.value(), 4);
  EXPECT_EQ(decoded->rules().modifier_age_limits.at(*modifier_code(U'F'))[0].max->value, 80);
  // The label shared by the chapter and both versions is one text.
  EXPECT_EQ(v.label.get(), decoded->chapters().at(7).label.get());

  // Decodes the same bytes only as far as the stored lists, where the text table and the grouped
  // tariffs can still be seen.
  auto content = decode_snapshot_content(bytes);
  ASSERT_TRUE(content.has_value());
  // Texts in first-use order, each once.
  EXPECT_EQ(content->texts, (std::vector<std::string>{
                                "Ablation d'une l\u00E9sion", "", "Urgence", "Secteur 1",
                                "secteur 1", "tous", "1\u00B0 activit\u00E9", "Phase par defaut"}));
  // Grids 0 to 19 with one amount make one grouped item; grid 64 and above
  // are the other tariffs, even with an amount of a grouped item.
  const auto& phase = content->acts[0].versions[0].activities[0].phases[0];
  ASSERT_EQ(phase.grouped.size(), 1u);
  EXPECT_EQ(phase.grouped[0].amount, 19953);
  // Bit g stands for grid g, so grids 0 to 19 set the 20 lowest bits: 2^20 - 1 = 0xFFFFF.
  EXPECT_EQ(phase.grouped[0].grids, 0xFFFFFu);
  ASSERT_EQ(phase.other.size(), 2u);
  EXPECT_EQ(phase.other[0].grid, 64);
  EXPECT_EQ(phase.other[0].amount, -5);
  EXPECT_EQ(content->version, std::optional<std::uint32_t>(81));
}

}  // namespace
}  // namespace ccam
