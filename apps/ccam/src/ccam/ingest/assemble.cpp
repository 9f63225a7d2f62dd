/*
 * Reads the tables of one TableSource in dependency order and joins them into a Nomenclature. Act
 * rows are first reduced to the versions that matter from the cut-off on, held in a map keyed by
 * act code and modification date. Activities, phases, prices, modifiers and associated acts are
 * then hung on that map, with two indexes leading from an activity or phase version back to the
 * modification date of its act version. Once filled, the map is flattened into sorted vectors and
 * combined with chapters, labels and rules. The first error ends the assembly, so a partial result
 * is not returned.
 */
#include "ccam/ingest/assemble.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "ccam/ingest/dbf_table.h"
#include "ccam/ingest/rule_tables.h"
#include "ccam/ingest/table_reading.h"
#include "ccam/ingest/try_assign.h"
#include "tavrel_shared/text/white_space.h"

namespace ccam::ingest {
namespace {

// One converted R_ACTE record. It holds its own texts, because the record it was read from is
// overwritten by the next read. Child tables refer to a version by `code` and `modified`, while
// `effective` and `stated_end` decide its period.
struct ActRow {
  ActCode code;
  Date modified;
  Date effective;
  std::optional<Date> stated_end;
  std::optional<std::uint32_t> chapter;
  ActKind kind;
  std::optional<Sex> sex;
  Reimbursement reimbursement;
  bool agreement;
  std::string short_label;
  std::string long_label;
};

// A phase whose rows are still arriving. A later row for the same phase overwrites the ages, while
// prices accumulate until build_acts sorts them and removes repeated grids.
struct PendingPhase {
  std::vector<PhaseTariff> prices;  // in arrival order
  std::optional<std::uint8_t> age_min;
  std::optional<std::uint8_t> age_max;
};

struct PendingActivity {
  // One bit per modifier, so a repeated modifier row changes nothing.
  std::uint64_t modifiers = 0;
  std::map<PhaseCode, PendingPhase> phases;
  std::set<ActivityKey> associated;
};

// An act version that survived choose_versions. It applies from `start` up to but not including
// `end`, and without an end it stays open. `start` is later than row.effective when the cut-off
// raised it.
struct KeptActVersion {
  ActRow row;
  Date start;
  std::optional<Date> end;
  std::map<ActivityCode, PendingActivity> activities;
};

using ActVersionKey = std::pair<ActCode, Date>;
using ActVersions = std::map<ActVersionKey, KeptActVersion>;

// Finds the pending activity of a kept act version, creating it empty on first use. The act
// version itself must exist, since at() throws for an unknown key.
PendingActivity& activity_entry(ActVersions& versions, const ActCode& code,
                                const Date& act_modified, const ActivityCode& activity) {
  // Every key comes from the activity or phase index, whose values are keys
  // of `versions`.
  KeptActVersion& kept = versions.at({code, act_modified});
  return kept.activities[activity];
}

// Loads all of R_ACTE before any version is chosen, because the end of a version depends on the
// next row of the same act and the version date on the latest row of the table.
tavrel::Expected<std::vector<ActRow>, IngestError> read_acts(TableSource& source) {
  // `c` follows the order of the names listed here, so c[5] is TYPE_COD and c[7] is REMBOU_COD.
  // Inserting a name shifts the indexes after it.
  auto opened = open_table_columns(source, "R_ACTE",
                                   {"COD_ACTE", "DT_MODIF", "DT_EFFET", "DT_FIN", "MENU_COD",
                                    "TYPE_COD", "SEXE", "REMBOU_COD", "ENTENTE", "NOM_COURT"});
  if (!opened) return tavrel::make_unexpected(std::move(opened).error());
  auto& [dbf, c] = *opened;
  CCAM_INGEST_TRY_ASSIGN(long_label_columns, column_group(dbf));
  std::vector<ActRow> rows;
  for (;;) {
    auto record = next_dbf_record(dbf);
    if (!record) return tavrel::make_unexpected(std::move(record).error());
    if (!*record) break;
    const DbfRecord& r = **record;

    // Only a single digit from 0 to 2 passes, which is what makes the later cast from type[0] to
    // ActKind valid.
    const std::string type = dbf_text_field(r, c[5]);
    if (type != "0" && type != "1" && type != "2") {
      return tavrel::make_unexpected(invalid_dbf_value(r, c[5]));
    }
    // Blank and "0" both leave `sex` empty; text other than these, "1" and "2" fails the import.
    const std::string sex_text = dbf_text_field(r, c[6]);
    std::optional<Sex> sex;
    if (sex_text == "1") {
      sex = Sex::kMale;
    } else if (sex_text == "2") {
      sex = Sex::kFemale;
    } else if (!sex_text.empty() && sex_text != "0") {
      return tavrel::make_unexpected(invalid_dbf_value(r, c[6]));
    }
    const std::string reimbursement = dbf_text_field(r, c[7]);
    if (reimbursement != "1" && reimbursement != "2" && reimbursement != "3") {
      return tavrel::make_unexpected(invalid_dbf_value(r, c[7]));
    }
    CCAM_INGEST_TRY_ASSIGN(code, act_code_field(r, c[0]));
    CCAM_INGEST_TRY_ASSIGN(modified, read_required_dbf_date(r, c[1]));
    CCAM_INGEST_TRY_ASSIGN(effective, read_required_dbf_date(r, c[2]));
    CCAM_INGEST_TRY_ASSIGN(stated_end, dbf_date_field(r, c[3]));
    CCAM_INGEST_TRY_ASSIGN(chapter, optional_u32_field(r, c[4]));
    CCAM_INGEST_TRY_ASSIGN(agreement, entente_field(r, c[8]));
    // Table codes become enum values by arithmetic: type "2" gives value 2, but reimbursement
    // codes count from 1, so "1" gives 0 and "3" gives 2. Reordering either enum would change what
    // the codes mean.
    rows.push_back(ActRow{code, modified, effective, stated_end, chapter,
                          static_cast<ActKind>(type[0] - '0'), sex,
                          static_cast<Reimbursement>(reimbursement[0] - '1'), agreement,
                          dbf_text_field(r, c[9]), dbf_joined_text(r, long_label_columns)});
  }
  return rows;
}

// Chooses the versions of every act that still matter from `cutoff` on.
ActVersions choose_versions(std::vector<ActRow> rows, const Date& cutoff) {
  // Each act is resolved on its own. Within a group the rows keep their table order, which the
  // stable sort uses to settle full ties.
  std::map<ActCode, std::vector<ActRow>> groups;
  for (auto& row : rows) {
    const ActCode code = row.code;
    groups[code].push_back(std::move(row));
  }
  ActVersions versions;
  for (auto& [code, group] : groups) {
    // Among rows that take effect on the same day, the last modified is sorted last and is the one
    // kept. If both dates agree, the row later in the table is kept.
    std::stable_sort(group.begin(), group.end(), [](const ActRow& a, const ActRow& b) {
      return a.effective != b.effective ? a.effective < b.effective : a.modified < b.modified;
    });
    // Of rows with equal effective dates, the last after the sort stays.
    std::vector<ActRow> remaining;
    for (std::size_t i = 0; i < group.size(); ++i) {
      if (i + 1 < group.size() && group[i + 1].effective == group[i].effective) continue;
      remaining.push_back(std::move(group[i]));
    }
    for (std::size_t i = 0; i < remaining.size(); ++i) {
      ActRow& row = remaining[i];
      // A version ends where the next one begins, or at its own stated end if that is earlier.
      // Versions effective 2020-01-01 and 2022-01-01 without stated ends give the first an end of
      // 2022-01-01 and leave the second open.
      std::optional<Date> end;
      if (i + 1 < remaining.size()) {
        end = remaining[i + 1].effective;
        if (row.stated_end && *row.stated_end < *end) end = row.stated_end;
      } else {
        end = row.stated_end;
      }
      // With a cut-off of 2021-01-01 the first version of that example starts on 2021-01-01. With
      // a cut-off of 2022-01-01 its start equals its exclusive end, so the period is empty and the
      // version is dropped.
      const Date start = std::max(row.effective, cutoff);
      if (end && !(start < *end)) continue;
      // The key is built before `row` is moved away. If two remaining rows of an act share a
      // modification date, the one effective later replaces the other.
      const ActVersionKey key{row.code, row.modified};
      versions.insert_or_assign(key, KeptActVersion{std::move(row), start, end, {}});
    }
  }
  return versions;
}

// Attaches activities to the kept act versions. The returned index maps act, activity and the
// row's own modification date to the modification date of the act version, which the later tables
// need to reach the right entry of `versions`.
tavrel::Expected<ActivityIndex, IngestError> read_activities(TableSource& source,
                                                             ActVersions& versions) {
  ActivityIndex index;
  auto opened = open_table_columns(source, "R_ACTE_IVITE",
                                   {"ACTE_COD", "ACDT_MODIF", "ACTIV_COD", "DT_MODIF"});
  if (!opened) return tavrel::make_unexpected(std::move(opened).error());
  auto& [dbf, c] = *opened;
  for (;;) {
    auto record = next_dbf_record(dbf);
    if (!record) return tavrel::make_unexpected(std::move(record).error());
    if (!*record) break;
    const DbfRecord& r = **record;
    // Every field is converted, even for a row that is then dropped.
    CCAM_INGEST_TRY_ASSIGN(code, act_code_field(r, c[0]));
    CCAM_INGEST_TRY_ASSIGN(act_modified, read_required_dbf_date(r, c[1]));
    auto activity = parse_activity_code(dbf_text_field(r, c[2]));
    if (!activity) return tavrel::make_unexpected(invalid_dbf_value(r, c[2]));
    CCAM_INGEST_TRY_ASSIGN(modified, read_required_dbf_date(r, c[3]));
    if (!versions.contains({code, act_modified})) continue;
    activity_entry(versions, code, act_modified, *activity);
    index.insert_or_assign(ActivityVersionKey{code, *activity, modified}, act_modified);
  }
  return index;
}

// Needs the index of read_activities to tell which phase rows belong to a kept version. Its own
// index does the same service for the base prices, one level further down.
tavrel::Expected<PhaseIndex, IngestError> read_phases(TableSource& source, ActVersions& versions,
                                                      const ActivityIndex& activities) {
  PhaseIndex index;
  auto opened =
      open_table_columns(source, "R_ACTE_IVITE_PHASE",
                         {"AA_COD", "AADT_MODIF", "PHASE_COD", "DT_MODIF", "AGE_MIN", "AGE_MAX"});
  if (!opened) return tavrel::make_unexpected(std::move(opened).error());
  auto& [dbf, c] = *opened;
  for (;;) {
    auto record = next_dbf_record(dbf);
    if (!record) return tavrel::make_unexpected(std::move(record).error());
    if (!*record) break;
    const DbfRecord& r = **record;
    CCAM_INGEST_TRY_ASSIGN(key, parse_activity_key(dbf_text_field(r, c[0]), r.table, c[0].name));
    CCAM_INGEST_TRY_ASSIGN(activity_modified, read_required_dbf_date(r, c[1]));
    const auto found =
        activities.find(ActivityVersionKey{key.act, key.activity, activity_modified});
    // Rows of dropped activity versions leave here, before their phase, date and ages are
    // converted, so a bad value in those fields matters only for a row that is kept.
    if (found == activities.end()) continue;
    CCAM_INGEST_TRY_ASSIGN(phase, phase_code_field(r, c[2]));
    CCAM_INGEST_TRY_ASSIGN(modified, read_required_dbf_date(r, c[3]));
    CCAM_INGEST_TRY_ASSIGN(age_min, optional_count_field(r, c[4]));
    CCAM_INGEST_TRY_ASSIGN(age_max, optional_count_field(r, c[5]));
    const Date act_modified = found->second;
    PendingPhase& pending =
        activity_entry(versions, key.act, act_modified, key.activity).phases[phase];
    // Several phase versions can fall on one pending phase. The row read last sets both ages, but
    // each version date gets its own index entry, so prices that name any of them still find the
    // phase.
    pending.age_min = age_min;
    pending.age_max = age_max;
    index.insert_or_assign(PhaseVersionKey{key.act, key.activity, phase, modified}, act_modified);
  }
  return index;
}

// Hands out the same SharedText for equal texts, so a label repeated across versions or acts is
// shared.
class LabelInterner {
 public:
  SharedText intern(std::string&& text) {
    auto it = texts_.find(text);
    if (it != texts_.end()) return it->second;
    // Made while `text` still holds its characters, since the next line moves them into the map as
    // the key.
    SharedText shared = make_shared_text(text);
    texts_.emplace(std::move(text), shared);
    return shared;
  }

 private:
  std::unordered_map<std::string, SharedText> texts_;
};

// Consumes the pending map level by level. Activities, phases and associated acts come out in the
// order of their map or set, so only prices and versions need sorting.
std::vector<Act> build_acts(ActVersions versions) {
  LabelInterner labels;
  std::map<ActCode, std::vector<ActVersion>> by_code;
  for (auto& [key, kept] : versions) {
    std::vector<Activity> activities;
    activities.reserve(kept.activities.size());
    for (auto& [code, pending] : kept.activities) {
      std::vector<Phase> phases;
      phases.reserve(pending.phases.size());
      for (auto& [phase_code, p] : pending.phases) {
        // The sort is stable, so the first price to arrive for a grid survives unique. Prices
        // arriving as grid 2 at 100, grid 1 at 50 and grid 2 at 120 become grid 1 at 50 and grid 2
        // at 100.
        std::stable_sort(
            p.prices.begin(), p.prices.end(),
            [](const PhaseTariff& a, const PhaseTariff& b) { return a.grid < b.grid; });
        p.prices.erase(std::unique(p.prices.begin(), p.prices.end(),
                                   [](const PhaseTariff& a, const PhaseTariff& b) {
                                     return a.grid == b.grid;
                                   }),
                       p.prices.end());
        phases.push_back(Phase{phase_code, p.age_min, p.age_max, std::move(p.prices)});
      }
      std::vector<AssociatedAct> associated;
      associated.reserve(pending.associated.size());
      for (const auto& a : pending.associated)
        associated.push_back(AssociatedAct{a.act, a.activity});
      activities.push_back(Activity{code, ModifierSet::from_bits(pending.modifiers),
                                    std::move(phases), std::move(associated)});
    }
    ActRow& row = kept.row;
    by_code[row.code].push_back(
        ActVersion{kept.start, kept.end, labels.intern(std::move(row.long_label)),
                   labels.intern(std::move(row.short_label)), row.kind, row.chapter, row.sex,
                   row.reimbursement, row.agreement, std::move(activities)});
  }
  std::vector<Act> acts;
  acts.reserve(by_code.size());
  for (auto& [code, list] : by_code) {
    // The pending map was ordered by modification date, which need not follow the start dates.
    std::stable_sort(list.begin(), list.end(),
                     [](const ActVersion& a, const ActVersion& b) { return a.start < b.start; });
    acts.push_back(Act{code, std::move(list)});
  }
  return acts;
}

// Picks one label per modifier from all its rates: the non-empty label with the latest start. On
// equal starts the rate visited last wins.
std::map<ModifierCode, SharedText> build_modifier_labels(
    const std::map<ModifierGridKey, std::vector<ModifierRate>>& rates) {
  std::map<ModifierCode, std::pair<Date, SharedText>> chosen;
  for (const auto& [key, list] : rates) {
    for (const auto& rate : list) {
      if (rate.label->empty()) continue;
      auto it = chosen.find(key.first);
      if (it == chosen.end()) {
        chosen.emplace(key.first, std::make_pair(rate.start, rate.label));
      } else if (!(rate.start < it->second.first)) {
        it->second = {rate.start, rate.label};
      }
    }
  }
  std::map<ModifierCode, SharedText> labels;
  for (auto& [m, entry] : chosen) labels.emplace(m, std::move(entry.second));
  return labels;
}

}  // namespace

std::map<std::uint32_t, Chapter> build_chapters(std::vector<ChapterRow> rows) {
  std::unordered_map<std::uint32_t, const ChapterRow*> index;
  // The index points into `rows`, which must stay unchanged while it is in use. For a repeated
  // code it holds the last row.
  for (const auto& row : rows) index.insert_or_assign(row.code, &row);
  std::map<std::uint32_t, Chapter> chapters;
  for (const auto& row : rows) {
    if (row.parent_code == 0 || !index.contains(row.parent_code)) continue;
    // Walks up to the root, collecting ranks from the row upwards; the root's own rank is left
    // out. A row of rank 12 under a row of rank 3 under a root collects 12, 3 and gets the path
    // "03.12". An ancestor whose parent is unknown ends the walk as a root would.
    std::vector<std::uint32_t> ranks;
    const ChapterRow* current = &row;
    std::uint32_t p = row.parent_code;
    bool loop = false;
    while (p != 0) {
      const auto it = index.find(p);
      if (it == index.end()) break;
      // A walk without a loop passes each row at most once, so collecting more ranks than there
      // are rows proves a loop.
      if (ranks.size() > rows.size()) {
        loop = true;
        break;
      }
      ranks.push_back(current->rank);
      current = it->second;
      p = current->parent_code;
    }
    if (loop) continue;
    std::string path;
    for (auto it = ranks.rbegin(); it != ranks.rend(); ++it) {
      if (!path.empty()) path += '.';
      std::string rank = std::to_string(*it);
      if (rank.size() < 2) rank.insert(0, 2 - rank.size(), '0');
      path += rank;
    }
    std::optional<std::uint32_t> parent;
    const ChapterRow* parent_row = index.at(row.parent_code);
    // The parent counts as a chapter only if it has a known parent itself. Directly below a root
    // the field stays empty.
    if (parent_row->parent_code != 0 && index.contains(parent_row->parent_code)) {
      parent = row.parent_code;
    }
    // Of two rows with one id, the later is kept.
    chapters.insert_or_assign(
        row.code, Chapter{row.code, parent, std::move(path), make_shared_text(row.label)});
  }
  return chapters;
}

std::optional<std::uint32_t> parse_version_number(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::size_t first = text->find('\n');
  if (first == std::string::npos) return std::nullopt;
  const std::size_t second = text->find('\n', first + 1);
  // Takes the text between the first two line feeds, or up to the end if there is no second one. A
  // second line of 7510 gives version 75, as the integer division drops the last two digits.
  const std::string_view line = std::string_view(*text).substr(
      first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  if (line.empty()) return std::nullopt;
  const auto value = parse_unsigned(tavrel::text::trim_white_space(line), 0xFFFFFFFFULL);
  if (!value) return std::nullopt;
  return static_cast<std::uint32_t>(*value / 100);
}

// An act counts once, however many of its versions cover the date.
std::uint64_t count_acts_in_force(const std::vector<Act>& acts, const Date& date) {
  std::uint64_t count = 0;
  for (const auto& act : acts) {
    if (std::any_of(act.versions.begin(), act.versions.end(),
                    [&](const ActVersion& v) { return is_in_force(v, date); })) {
      ++count;
    }
  }
  return count;
}

tavrel::Expected<Nomenclature, IngestError> assemble_nomenclature(TableSource& source,
                                                                  const Date& cutoff) {
  {
    // Collects all absent tables before failing, so that one error names them together.
    std::vector<std::string> missing;
    for (const auto name : kRequiredTables) {
      if (!source.has_table(name)) missing.emplace_back(name);
    }
    if (!missing.empty()) {
      return tavrel::make_unexpected(
          IngestError{IngestError::Kind::kMissingTables, {}, {}, {}, std::move(missing), 0});
    }
  }

  CCAM_INGEST_TRY_ASSIGN(act_rows, read_acts(source));
  if (act_rows.empty()) {
    return tavrel::make_unexpected(IngestError{IngestError::Kind::kTooFewActs, {}, {}, {}, {}, 0});
  }
  // Taken over all act rows before choose_versions consumes them, so rows it drops still count
  // towards the version date.
  Date version_date = act_rows.front().effective;
  for (const auto& row : act_rows) version_date = std::max(version_date, row.effective);
  ActVersions versions = choose_versions(std::move(act_rows), cutoff);

  CCAM_INGEST_TRY_ASSIGN(activity_index, read_activities(source, versions));
  CCAM_INGEST_TRY_ASSIGN(phase_index, read_phases(source, versions, activity_index));
  {
    CCAM_INGEST_TRY_ASSIGN(prices, read_base_prices(source, phase_index));
    for (const auto& p : prices) {
      // at() relies on read_base_prices returning only prices whose phase version is in the index
      // it was given; another key would throw. The modifier and association lookups below rest on
      // the same rule.
      const Date act_modified = phase_index.at(
          PhaseVersionKey{p.activity.act, p.activity.activity, p.phase, p.version_date});
      activity_entry(versions, p.activity.act, act_modified, p.activity.activity)
          .phases[p.phase]
          .prices.push_back(PhaseTariff{p.grid, p.amount_cents});
    }
  }
  {
    CCAM_INGEST_TRY_ASSIGN(modifiers, read_activity_modifiers(source, activity_index));
    for (const auto& m : modifiers) {
      const Date act_modified = activity_index.at(
          ActivityVersionKey{m.activity.act, m.activity.activity, m.version_date});
      // bit() must be below 64 for the shift to be defined. A modifier with bit 3 adds the value
      // 8.
      activity_entry(versions, m.activity.act, act_modified, m.activity.activity).modifiers |=
          std::uint64_t{1} << m.modifier.bit();
    }
  }
  {
    CCAM_INGEST_TRY_ASSIGN(associations, read_associations(source, activity_index));
    for (const auto& a : associations) {
      const Date act_modified = activity_index.at(
          ActivityVersionKey{a.activity.act, a.activity.activity, a.version_date});
      activity_entry(versions, a.activity.act, act_modified, a.activity.activity)
          .associated.insert(a.associated);
    }
  }

  // Gathered before build_acts consumes `versions`. A pair is kept only if both its acts are still
  // present.
  std::set<ActCode> kept_act_codes;
  for (const auto& [key, kept] : versions) kept_act_codes.insert(key.first);
  NomenclatureParts parts;
  {
    CCAM_INGEST_TRY_ASSIGN(pairs, read_incompatibilities(source));
    for (const auto& p : pairs) {
      if (kept_act_codes.contains(p.act) && kept_act_codes.contains(p.incompatible_act)) {
        parts.incompatible_pairs.emplace_back(p.act, p.incompatible_act);
      }
    }
  }
  {
    CCAM_INGEST_TRY_ASSIGN(chapter_rows, read_chapters(source));
    parts.chapters = build_chapters(std::move(chapter_rows));
  }
  CCAM_INGEST_TRY_ASSIGN(labels, read_reference_labels(source));
  CCAM_INGEST_TRY_ASSIGN(rules, read_rule_tables(source));
  // Must come before `rules` is moved into `parts`.
  labels.modifier_labels = build_modifier_labels(rules.modifier_rates);
  CCAM_INGEST_TRY_ASSIGN(version_text, source.read_text_table("R_ACTE"));

  parts.version = parse_version_number(version_text);
  parts.version_date = version_date;
  parts.history_start = cutoff;
  parts.acts = build_acts(std::move(versions));
  parts.rules = std::move(rules);
  parts.labels = std::move(labels);
  Nomenclature nomenclature = Nomenclature::from_parts(std::move(parts));
  // Counted on the finished nomenclature at its version date, so acts whose versions have all
  // ended by then do not help reach the minimum.
  const std::uint64_t in_force = count_acts_in_force(nomenclature.acts(), version_date);
  if (in_force < kMinimumActsInForce) {
    return tavrel::make_unexpected(
        IngestError{IngestError::Kind::kTooFewActs, {}, {}, {}, {}, in_force});
  }
  return nomenclature;
}

}  // namespace ccam::ingest
