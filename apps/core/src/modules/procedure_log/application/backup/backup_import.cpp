/*
 * Brings a backup file into the device's stores without replacing what is already there.
 * import_backup_file reads the file, decrypting it if needed, then takes a baseline of the stored
 * data; apply_backup_contents compares the two and returns a plan without touching a store. Only
 * then is the plan written, catalog items before the templates and procedures that refer to them.
 * Backup catalog ids may change on the way, so each reference passes through the id map that
 * CatalogMerge builds. A failed save ends the import, and batches saved before it are not undone
 * here.
 */
#include "modules/procedure_log/application/backup/backup_import.h"

#include <algorithm>
#include <utility>

#include "foundation/text/normalize_nfc.h"
#include "modules/procedure_log/application/backup/backup_catalog_builder.h"
#include "modules/procedure_log/application/backup/backup_file_kind.h"
#include "modules/procedure_log/application/backup/backup_workbook_reading.h"
#include "modules/procedure_log/application/backup/encrypted_backup.h"
#include "modules/procedure_log/application/backup/wiped_buffer.h"
#include "modules/procedure_log/domain/catalog_value.h"
#include "modules/procedure_log/domain/entry_normalisation.h"
#include "modules/procedure_log/domain/entry_templates.h"

namespace tavrel::core::procedure_log {
namespace {

// Fixed part of every record's size estimate.
constexpr std::size_t kRecordEstimateBase = 512;

using IdCounts = std::unordered_map<crypto::Uuid, std::size_t, IdHash>;

// The multiplicity rule over any list whose elements name a backup id
// through `id_of` (a reference into the element).
template <typename T, typename IdOf>
std::vector<T> keep_by_multiplicity(std::vector<T> list, const CatalogIdMap& map, IdOf id_of) {
  // Occurrences are counted per backup id first, because several backup items may have been merged
  // into one target.
  IdCounts counts;
  for (T& element : list) ++counts[id_of(element)];
  IdCounts allowance;
  for (const auto& [id, count] : counts) {
    const auto mapped = map.find(id);
    if (mapped == map.end()) continue;
    std::size_t& allowed = allowance[mapped->second];
    // The target may occur as often as its most frequent source, not as often as all of them
    // together. With A and B both mapped to X, the list A, B, A counts A twice and B once, so X is
    // allowed twice and the third element is dropped.
    allowed = std::max(allowed, count);
  }
  std::vector<T> kept;
  kept.reserve(list.size());
  for (T& element : list) {
    const auto mapped = map.find(id_of(element));
    // An element whose id is not in the map is left out.
    if (mapped == map.end()) continue;
    std::size_t& allowed = allowance[mapped->second];
    if (allowed == 0) continue;
    --allowed;
    // Only the id is rewritten; the element's other fields, such as a surgery's side, stay with
    // it. Earlier elements use up the allowance first, and the order is kept.
    id_of(element) = mapped->second;
    kept.push_back(std::move(element));
  }
  return kept;
}

void remap_list(std::vector<crypto::Uuid>& ids, const CatalogIdMap& map) {
  std::vector<crypto::Uuid> kept;
  kept.reserve(ids.size());
  // There is no multiplicity rule here: two ids merged into one target leave that target in the
  // list twice. Ids outside the map are dropped.
  for (const crypto::Uuid& id : ids) {
    if (const auto mapped = map.find(id); mapped != map.end()) kept.push_back(mapped->second);
  }
  ids = std::move(kept);
}

void remap_optional(std::optional<crypto::Uuid>& id, const CatalogIdMap& map) {
  if (!id) return;
  const auto mapped = map.find(*id);
  // The reference is cleared rather than left with an id that the merge did not place.
  if (mapped == map.end()) {
    id.reset();
  } else {
    id = mapped->second;
  }
}

// Catalog items planned by the merge, with the state the id choice needs.
class CatalogMerge {
 public:
  // device_ stores pointers into `device_items`, so that vector must outlive this object and stay
  // unchanged.
  explicit CatalogMerge(const std::vector<CatalogEntry>& device_items) {
    std::vector<const CatalogEntry*> ordered;
    ordered.reserve(device_items.size());
    for (const CatalogEntry& item : device_items) ordered.push_back(&item);
    // Active before archived, then oldest first, then by id: the item that
    // keeps a key is the one a user would pick.
    std::sort(ordered.begin(), ordered.end(), [](const CatalogEntry* a, const CatalogEntry* b) {
      if (a->archived != b->archived) return !a->archived;
      if (a->created_at != b->created_at) return a->created_at < b->created_at;
      return a->id < b->id;
    });
    for (const CatalogEntry* item : ordered) {
      // try_emplace does not overwrite, so the sort order decides which item keeps a shared key.
      // The others are still recorded by id and can be matched that way.
      keys_.try_emplace(catalog_match_key(*item), item->id);
      device_.emplace(item->id, item);
      in_use_.insert(item->id);
    }
  }

  void merge(const CatalogEntry& item) {
    // The same id counts as the same item only when the kind agrees too. The device item then
    // stays as it is, even if its label differs from the backup's.
    if (const auto same = device_.find(item.id);
        same != device_.end() && same->second->kind == item.kind) {
      map_[item.id] = item.id;
      return;
    }
    const CatalogMatchKey key = catalog_match_key(item);
    // The key may belong to a device item or to one planned earlier in this merge. Either way the
    // target keeps its own label and linked acts.
    if (const auto found = keys_.find(key); found != keys_.end()) {
      map_[item.id] = found->second;
      // planned_ lists only items this merge creates, so the archived flag of a device item is not
      // changed.
      if (const auto planned = planned_.find(found->second); planned != planned_.end()) {
        // Active if any of the merged backup items was active.
        CatalogEntry& kept = created_[planned->second];
        kept.archived = kept.archived && item.archived;
      }
      return;
    }
    CatalogEntry copy = item;
    copy.id = choose_id(item);
    in_use_.insert(copy.id);
    // Registering the key lets a later backup item with the same key join this one instead of
    // being created again.
    keys_.emplace(key, copy.id);
    planned_.emplace(copy.id, created_.size());
    map_[item.id] = copy.id;
    created_.push_back(std::move(copy));
  }

  // The new items, their linked acts rewritten through the map.
  std::vector<CatalogEntry> take_created() {
    // Linked acts are rewritten only now because an item may refer to an act that comes later in
    // the backup and was not yet in the map. Call this once, after the last merge; the map stays
    // usable afterwards.
    for (CatalogEntry& item : created_) {
      item.act_ids = remap_with_multiplicity(item.act_ids, map_);
    }
    return std::move(created_);
  }

  const CatalogIdMap& map() const { return map_; }

 private:
  crypto::Uuid choose_id(const CatalogEntry& item) const {
    // The backup's own id is preferred, which lets a later import match the item by id. It can be
    // taken here by a device item of another kind.
    if (!in_use_.contains(item.id)) return item.id;
    const crypto::Uuid derived =
        derive_catalog_item_id(CatalogValue{item.kind, item.label, item.code});
    if (!in_use_.contains(derived)) return derived;
    // Without a random source the derived id is kept; the save then
    // rewrites that item, which is the one this key stands for anyway.
    const auto fresh = crypto::uuid_v7();
    return fresh ? *fresh : derived;
  }

  std::unordered_map<CatalogMatchKey, crypto::Uuid, CatalogMatchKeyHash> keys_;
  std::unordered_map<crypto::Uuid, const CatalogEntry*, IdHash> device_;
  std::unordered_set<crypto::Uuid, IdHash> in_use_;
  std::unordered_map<crypto::Uuid, std::size_t, IdHash> planned_;
  std::vector<CatalogEntry> created_;
  CatalogIdMap map_;
};

std::size_t text_bytes(const EntryContent& c) {
  // Only the free texts are measured; lists and other fields are left to kRecordEstimateBase.
  return c.last_name.size() + c.first_name.size() + c.notes.size() + c.follow_up_notes.size() +
         c.adverse_event_description.size();
}

ProcedureLogError storage_failure(std::string text) {
  return ProcedureLogError::with_text(ProcedureLogError::Kind::kStorage, std::move(text));
}

// Writes `records` batch by batch with `save`, stopping at the first failure.
template <typename Record, typename Save>
Expected<void, ProcedureLogError> write_batches(const std::vector<Record>& records, Save save) {
  std::vector<std::size_t> estimates;
  estimates.reserve(records.size());
  for (const Record& record : records) estimates.push_back(import_size_estimate(record));
  // The ranges are half-open positions in `estimates`, which runs parallel to `records`. An empty
  // list gives no range, so `save` is not called.
  for (const auto& [begin, end] : split_import_batches(estimates)) {
    const std::vector<Record> batch(records.begin() + static_cast<std::ptrdiff_t>(begin),
                                    records.begin() + static_cast<std::ptrdiff_t>(end));
    if (auto saved = save(batch); !saved) {
      return make_unexpected(storage_failure(std::move(saved).error()));
    }
  }
  return {};
}

Expected<ImportBaseline, ProcedureLogError> read_baseline(const BackupService& service) {
  ImportBaseline baseline;
  auto catalogs = service.catalogs->all();
  if (!catalogs) return make_unexpected(storage_failure(std::move(catalogs).error()));
  // The baseline takes its own copy, which CatalogMerge can then point into.
  baseline.catalog_items = **catalogs;
  auto procedures = service.procedures->all();
  if (!procedures) return make_unexpected(storage_failure(std::move(procedures).error()));
  for (const ProcedureEntry& entry : **procedures) baseline.procedure_ids.insert(entry.id);
  auto templates = service.templates->all();
  if (!templates) return make_unexpected(storage_failure(std::move(templates).error()));
  for (const TemplateEntry& entry : *templates) baseline.template_ids.insert(entry.id);
  auto profile = service.profile->billing_profile();
  if (!profile) return make_unexpected(storage_failure(std::move(profile).error()));
  baseline.billing_profile_set = profile->has_value();
  auto redevance = service.profile->redevance();
  if (!redevance) return make_unexpected(storage_failure(std::move(redevance).error()));
  // The store returns a schedule even when nothing was entered, so a zero base rate without
  // changes is read as not set.
  baseline.redevance_set = redevance->base_rate != 0 || !redevance->changes.empty();
  auto engagement = service.profile->optam_engagement();
  if (!engagement) return make_unexpected(storage_failure(std::move(engagement).error()));
  baseline.engagement_set = !engagement->steps.empty();
  auto delay = service.profile->payment_delay_days();
  if (!delay) return make_unexpected(storage_failure(std::move(delay).error()));
  // A stored delay equal to the default counts as not set, so the backup's value may replace it.
  baseline.payment_delay_set = *delay != kDefaultPaymentDelayDays;
  baseline.favorite_chapters = service.favorites->favorite_chapters();
  return baseline;
}

Expected<BackupContents, ProcedureLogError> read_backup_file(const BackupService& service,
                                                             ByteView file,
                                                             std::optional<std::string>& password) {
  const UtcTime now = std::chrono::time_point_cast<std::chrono::nanoseconds>(service.clock->now());
  const auto kind = backup_file_kind(file);
  if (!kind) {
    return make_unexpected(ProcedureLogError::backup(
        BackupError(BackupError::Kind::kInvalidFile, std::string(kUnknownFileTypeText))));
  }
  if (*kind == BackupFileKind::workbook) {
    auto contents = read_backup_workbook(file, now);
    if (!contents) return make_unexpected(ProcedureLogError::backup(std::move(contents).error()));
    return std::move(*contents);
  }
  // Only an encrypted file needs a password, and a missing one is reported before any decryption
  // is tried.
  if (!password) {
    return make_unexpected(
        ProcedureLogError::backup(BackupError(BackupError::Kind::kInvalidInput)));
  }
  // Normalising gives the same bytes for the same password whether "é" was typed as one character
  // or as a letter with a combining accent.
  std::string normalized = text::normalize_nfc(*password);
  auto plaintext = read_encrypted_backup(file, normalized);
  // The wipe comes before the result is tested, so the failure path clears the copy too.
  wipe_buffer(normalized);
  if (!plaintext) {
    return make_unexpected(ProcedureLogError::backup(backup_error_from_crypto(plaintext.error())));
  }
  auto contents = read_backup_workbook(*plaintext, now);
  // The decrypted workbook is cleared as soon as it has been parsed, also when parsing failed.
  wipe_buffer(*plaintext);
  if (!contents) return make_unexpected(ProcedureLogError::backup(std::move(contents).error()));
  return std::move(*contents);
}

}  // namespace

std::vector<crypto::Uuid> remap_with_multiplicity(const std::vector<crypto::Uuid>& ids,
                                                  const CatalogIdMap& map) {
  // The accessor returns a reference because keep_by_multiplicity writes the new id through it.
  // `ids` itself is copied and stays unchanged.
  return keep_by_multiplicity(ids, map, [](crypto::Uuid& id) -> crypto::Uuid& { return id; });
}

EntryContent remap_catalog_references(EntryContent content, const CatalogIdMap& map) {
  remap_list(content.tags, map);
  remap_list(content.pathologies, map);
  content.surgery_types =
      keep_by_multiplicity(std::move(content.surgery_types), map,
                           [](EntrySurgery& s) -> crypto::Uuid& { return s.surgery_type_id; });
  remap_optional(content.laboratory, map);
  remap_optional(content.adverse_event_type, map);
  content.acts = keep_by_multiplicity(
      std::move(content.acts), map, [](EntryAct& a) -> crypto::Uuid& { return a.codification_id; });
  // Normalising comes last, since remapping can remove references or make two of them equal.
  return normalize_procedure_input(std::move(content));
}

ImportPlan apply_backup_contents(BackupContents contents, const ImportBaseline& baseline) {
  ImportPlan plan;
  CatalogMerge merge(baseline.catalog_items);
  // The whole catalog is merged before any record is remapped; with a partial map, references to
  // items still to come would be dropped.
  for (const CatalogEntry& item : contents.catalog_items) merge.merge(item);
  plan.catalog_items = merge.take_created();
  const CatalogIdMap& map = merge.map();

  plan.procedures.reserve(contents.procedures.size());
  for (BackupProcedure& procedure : contents.procedures) {
    // A procedure the device already has is skipped even if the backup's content differs. Skipped
    // templates, below, are not counted.
    if (baseline.procedure_ids.contains(procedure.id)) {
      ++plan.skipped_procedures;
      continue;
    }
    plan.procedures.push_back(
        ProcedureEntry{procedure.id, remap_catalog_references(std::move(procedure.content), map),
                       procedure.created_at, procedure.updated_at, std::nullopt});
  }
  plan.templates.reserve(contents.templates.size());
  for (TemplateEntry& entry : contents.templates) {
    if (baseline.template_ids.contains(entry.id)) continue;
    // The template is turned into an entry and back so that it shares the remapping used for
    // procedures. kEpochDate only fills the date an entry requires, and the id, name and creation
    // time are set again from the backup.
    TemplateEntry remapped =
        template_from_entry(remap_catalog_references(entry_from_template(entry, kEpochDate), map));
    remapped.id = entry.id;
    remapped.name = std::move(entry.name);
    remapped.created_at = entry.created_at;
    plan.templates.push_back(std::move(remapped));
  }

  // Each setting is taken whole or not at all: a value already set on the device wins, and the two
  // are not mixed.
  if (contents.billing_profile && !baseline.billing_profile_set) {
    plan.billing_profile = contents.billing_profile;
  }
  if (contents.redevance && !baseline.redevance_set) plan.redevance = std::move(contents.redevance);
  if (contents.engagement && !baseline.engagement_set) {
    plan.engagement = std::move(contents.engagement);
  }
  if (contents.payment_delay_days && !baseline.payment_delay_set) {
    plan.payment_delay_days = contents.payment_delay_days;
  }
  // Favourites are joined instead: the chapters the device lacks are added, in ascending order
  // because they come from a std::set.
  for (std::uint32_t chapter : contents.favorite_chapters) {
    if (!baseline.favorite_chapters.contains(chapter)) plan.favorite_chapters.push_back(chapter);
  }
  return plan;
}

std::size_t import_size_estimate(const ProcedureEntry& entry) {
  return text_bytes(entry.content) + kRecordEstimateBase;
}
std::size_t import_size_estimate(const CatalogEntry& item) {
  return item.label.size() + kRecordEstimateBase;
}
std::size_t import_size_estimate(const TemplateEntry& entry) {
  return entry.name.size() + kRecordEstimateBase;
}

std::vector<std::pair<std::size_t, std::size_t>> split_import_batches(
    const std::vector<std::size_t>& estimates) {
  std::vector<std::pair<std::size_t, std::size_t>> batches;
  std::size_t begin = 0;
  std::size_t running = 0;
  for (std::size_t i = 0; i < estimates.size(); ++i) {
    const std::size_t count = i - begin;
    // A batch closes before the record that would exceed a limit. If the byte limit were 1000,
    // estimates of 600, 600 and 300 would give [0, 1) and [1, 3). Testing count > 0 prevents empty
    // batches and lets a record above the limit form a batch alone.
    if (count > 0 && (count >= kMaxBatchRecords || running + estimates[i] > kMaxBatchBytes)) {
      batches.emplace_back(begin, i);
      begin = i;
      running = 0;
    }
    running += estimates[i];
  }
  // The last batch is still open when the loop ends; for an empty input there is none.
  if (begin < estimates.size()) batches.emplace_back(begin, estimates.size());
  return batches;
}

Expected<BackupImportReport, ProcedureLogError> import_backup_file(
    const BackupService& service, ByteView file, std::optional<std::string> password) {
  auto contents = read_backup_file(service, file, password);
  // This copy of the password is wiped before the result is tested, so a failed read clears it as
  // well.
  if (password) wipe_buffer(*password);
  if (!contents) return make_unexpected(std::move(contents).error());
  auto baseline = read_baseline(service);
  if (!baseline) return make_unexpected(std::move(baseline).error());
  // The plan is complete before the first write, so an unreadable file or a failed baseline leaves
  // the stores untouched.
  const ImportPlan plan = apply_backup_contents(std::move(*contents), *baseline);

  TAVREL_TRY(write_batches(plan.catalog_items, [&](const std::vector<CatalogEntry>& batch) {
    return service.catalogs->save_all(batch);
  }));
  TAVREL_TRY(write_batches(plan.templates, [&](const std::vector<TemplateEntry>& batch) {
    return service.templates->save_all(batch);
  }));
  TAVREL_TRY(write_batches(plan.procedures, [&](const std::vector<ProcedureEntry>& batch) {
    return service.procedures->save_all(batch);
  }));
  // Converts a store result to this function's error type, so that TAVREL_TRY can return it.
  const auto stored = [](StoreResult<void> result) -> Expected<void, ProcedureLogError> {
    if (!result) return make_unexpected(storage_failure(std::move(result).error()));
    return {};
  };
  if (plan.billing_profile)
    TAVREL_TRY(stored(service.profile->set_billing_profile(*plan.billing_profile)));
  if (plan.engagement) TAVREL_TRY(stored(service.profile->set_optam_engagement(*plan.engagement)));
  if (plan.redevance) TAVREL_TRY(stored(service.profile->set_redevance(*plan.redevance)));
  if (plan.payment_delay_days) {
    TAVREL_TRY(stored(service.profile->set_payment_delay_days(*plan.payment_delay_days)));
  }
  if (!plan.favorite_chapters.empty()) {
    TAVREL_TRY(stored(service.favorites->add_favorites(plan.favorite_chapters)));
  }
  BackupImportReport report;
  // The counts come from the plan, which is correct here because this point is reached only after
  // every write succeeded.
  report.procedures_added = plan.procedures.size();
  report.procedures_skipped = plan.skipped_procedures;
  report.templates_added = plan.templates.size();
  report.catalog_items_added = plan.catalog_items.size();
  report.billing_profile_imported = plan.billing_profile.has_value();
  return report;
}

}  // namespace tavrel::core::procedure_log
