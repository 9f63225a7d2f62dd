#include "modules/procedure_log/infrastructure/ccam/stored_ccam_reference.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <limits>
#include <mutex>
#include <shared_mutex>
#include <span>
#include <utility>

#include "ccam/ingest/ingest_archive.h"
#include "ccam/queries/nomenclature_diff.h"
#include "ccam/reminders/reminder_rules.h"
#include "ccam/storage/builtin_snapshot.h"
#include "ccam/storage/nomenclature_snapshot.h"
#include "foundation/records/record_cache.h"
#include "modules/procedure_log/infrastructure/ccam/loaded_reference.h"
#include "modules/procedure_log/infrastructure/ccam/reference_lookups.h"
#include "modules/procedure_log/infrastructure/ccam/reference_pricing.h"

#define TAVREL_REQUIRES(...) TAVREL_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))

namespace tavrel::core::procedure_log {
namespace {

[[noreturn]] void stop(std::string_view message, std::string_view diagnostic) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(message.size()), message.data(),
               static_cast<int>(diagnostic.size()), diagnostic.data());
  std::abort();
}

// The rules compiled into the core; a text that does not parse is a broken
// build, so the process stops.
std::vector<ccam::ReminderRule> bundled_reminder_rules() {
  auto rules = ccam::load_reminder_rules();
  if (!rules) stop(ccam::kBundledRemindersInvalid, rules.error().diagnostic());
  return std::move(*rules);
}

// What a first load found: the nomenclature to use and whether the stored
// value is to be removed (it does not decode, or is not newer than the
// shipped snapshot).
struct LoadOutcome {
  std::shared_ptr<const LoadedReference> handle;
  bool remove_stored = false;
};

// The shipped snapshot decoded; stops the process when it does not decode.
std::shared_ptr<const LoadedReference> decode_shipped() {
  auto shipped = ccam::load_builtin_nomenclature();
  if (!shipped) stop(kBundledSnapshotInvalid, ccam::snapshot_error_message(shipped.error()));
  return make_loaded_reference(std::move(*shipped), true);
}

// `shipped` is the shipped snapshot decoded ahead, or null to decode it here.
LoadOutcome load_nomenclature(const SealedStore& store,
                              std::shared_ptr<const LoadedReference> shipped) {
  if (!shipped) shipped = decode_shipped();
  auto stored = get_sealed_setting(store, kReferenceSnapshotSetting);
  // A failed read (the database, or a value that does not unseal) says
  // nothing about the stored import: it is kept for a later session and the
  // shipped snapshot serves this one.
  if (!stored || !*stored) return {std::move(shipped), false};
  auto decoded = ccam::decode_nomenclature(**stored);
  if (decoded && decoded->version_date() > shipped->nomenclature.version_date()) {
    return {make_loaded_reference(std::move(*decoded), false), false};
  }
  return {std::move(shipped), true};
}

ProcedureLogError import_error(const ccam::ingest::IngestError& error) {
  switch (ccam::ingest::ingest_failure_kind(error)) {
    case ccam::ingest::IngestFailureKind::kIncomplete:
      return ProcedureLogError::reference_file_incomplete(error.missing);
    case ccam::ingest::IngestFailureKind::kTooLarge:
      return ProcedureLogError(ProcedureLogError::Kind::kReferenceFileTooLarge);
    case ccam::ingest::IngestFailureKind::kInvalid:
      break;
  }
  return ProcedureLogError(ProcedureLogError::Kind::kReferenceFileInvalid);
}

ProcedureLogError storage_failure(const StorageError& error) {
  return ProcedureLogError::with_text(ProcedureLogError::Kind::kReferenceFileStorage,
                                      storage_error_text(error));
}

std::vector<std::string> code_texts(const std::vector<ccam::ActCode>& codes) {
  std::vector<std::string> out;
  out.reserve(codes.size());
  for (const ccam::ActCode& code : codes) out.push_back(ccam::act_code_text(code));
  return out;
}

}  // namespace

struct StoredCcamReference::State {
  explicit State(SealedStore sealed) : store(std::move(sealed)), rules(bundled_reminder_rules()) {}

  std::shared_ptr<const LoadedReference> cached() {
    std::shared_lock<std::shared_mutex> lock(cache_lock);
    return cache;
  }

  // The handle dropped is released after the lock.
  void replace_cache(std::shared_ptr<const LoadedReference> next) {
    std::shared_ptr<const LoadedReference> dropped;
    {
      std::unique_lock<std::shared_mutex> lock(cache_lock);
      dropped = std::exchange(cache, std::move(next));
    }
  }

  // The end of a first load that saw generation `seen` before it read the
  // stored value: only when no import or reset ran since and the cache is
  // still empty does it remove a stale stored value and fill the cache.
  std::shared_ptr<const LoadedReference> settle(LoadOutcome outcome, std::uint64_t seen)
      TAVREL_REQUIRES(writes) {
    if (generation.load(std::memory_order_acquire) != seen || cached()) return outcome.handle;
    // The result of the removal does not matter: a value left behind is
    // judged again at the next load.
    if (outcome.remove_stored) (void)remove_sealed_setting(store, kReferenceSnapshotSetting);
    replace_cache(outcome.handle);
    return outcome.handle;
  }

  // The shipped snapshot decoded ahead, waiting for its decoding; null when
  // none was started or an import let it go.
  std::shared_ptr<const LoadedReference> shipped_ahead() {
    std::shared_future<std::shared_ptr<const LoadedReference>> ahead;
    {
      StoreLock lock(ahead_lock);
      ahead = shipped_decoding;
    }
    if (!ahead.valid()) return nullptr;
    try {
      return ahead.get();
    } catch (...) {
      // A decoding that ran out of memory: the first load tries again.
      return nullptr;
    }
  }

  // Lets the shipped snapshot decoded ahead go (an import is in use); the
  // handle is released after the lock, and a running decoding is waited for.
  void drop_shipped_ahead() {
    std::shared_future<std::shared_ptr<const LoadedReference>> dropped;
    StoreLock lock(ahead_lock);
    dropped = std::exchange(shipped_decoding, {});
  }

  // A first load: decoded without any lock held, then settled.
  std::shared_ptr<const LoadedReference> load_and_settle() {
    const std::uint64_t seen = generation.load(std::memory_order_acquire);
    LoadOutcome outcome = load_nomenclature(store, shipped_ahead());
    StoreLock lock(writes);
    return settle(std::move(outcome), seen);
  }

  // current_reference for a caller that holds `writes`.
  std::shared_ptr<const LoadedReference> current_holding_writes() TAVREL_REQUIRES(writes) {
    if (auto handle = cached()) return handle;
    const std::uint64_t seen = generation.load(std::memory_order_acquire);
    return settle(load_nomenclature(store, shipped_ahead()), seen);
  }

  const SealedStore store;
  const std::vector<ccam::ReminderRule> rules;

  std::shared_mutex cache_lock;
  // Empty until the first load; guarded by cache_lock, written only by
  // holders of `writes`.
  std::shared_ptr<const LoadedReference> cache;

  // Taken by imports, resets and the end of a first load; never by a reader
  // of the cache.
  StoreMutex writes;
  // Moved on by every import and reset that changed the stored value, under
  // `writes`, after the store write.
  std::atomic<std::uint64_t> generation{0};

  StoreMutex ahead_lock;
  // The shipped snapshot's decoding started with the holder
  // (ShippedDecoding::kAtOnce); copied out to be waited for.
  std::shared_future<std::shared_ptr<const LoadedReference>> shipped_decoding
      TAVREL_GUARDED_BY(ahead_lock);
};

StoredCcamReference::StoredCcamReference(SealedStore store, ShippedDecoding decoding)
    : state_(std::make_unique<State>(std::move(store))) {
  if (decoding != ShippedDecoding::kAtOnce) return;
  try {
    auto started = std::async(std::launch::async, decode_shipped).share();
    StoreLock lock(state_->ahead_lock);
    state_->shipped_decoding = std::move(started);
  } catch (...) {
    // No thread to be had: the first load decodes it.
  }
}

StoredCcamReference::~StoredCcamReference() = default;

std::shared_ptr<const LoadedReference> StoredCcamReference::current_reference() const {
  if (auto handle = state_->cached()) return handle;
  return state_->load_and_settle();
}

ReferenceInfo StoredCcamReference::reference_info() const {
  return reference_label(*current_reference());
}

std::vector<ReferenceAct> StoredCcamReference::search_acts(
    std::string_view query, std::size_t limit, CalendarDate date,
    const std::optional<BillingProfile>& profile) const {
  return search_reference_acts(*current_reference(), query, limit, date, profile);
}

std::optional<ReferenceAct> StoredCcamReference::find_act(
    std::string_view code, CalendarDate date, const std::optional<BillingProfile>& profile) const {
  return find_reference_act(*current_reference(), code, date, profile);
}

std::optional<ReferenceActDetails> StoredCcamReference::act_details(
    std::string_view code, CalendarDate date, const std::optional<BillingProfile>& profile) const {
  return reference_act_details(*current_reference(), code, date, profile);
}

std::optional<ReferenceChapterListing> StoredCcamReference::chapter_listing(
    std::optional<std::uint32_t> id, CalendarDate date,
    const std::optional<BillingProfile>& profile) const {
  return reference_chapter_listing(*current_reference(), id, date, profile);
}

std::vector<ReferenceChapter> StoredCcamReference::chapters(const std::vector<std::uint32_t>& ids,
                                                            CalendarDate date) const {
  return reference_chapters(*current_reference(), ids, date);
}

std::optional<TariffGrid> StoredCcamReference::tariff_grid(const BillingProfile& profile,
                                                           CalendarDate date) const {
  return reference_tariff_grid(*current_reference(), profile, date);
}

std::shared_ptr<const void> StoredCcamReference::nomenclature_in_use() const {
  return current_reference();
}

PricingResult StoredCcamReference::price_acts(const PricingRequest& request) const {
  return price_coded_acts(*current_reference(), state_->rules, request);
}

std::vector<CompanionAct> StoredCcamReference::companions(const std::vector<std::string>& codes,
                                                          CalendarDate date) const {
  return reference_companions(*current_reference(), codes, date);
}

Expected<ReferenceImport, ProcedureLogError> StoredCcamReference::import_reference_archive(
    const std::vector<ByteView>& files, CalendarDate date) {
  const std::vector<std::span<const std::uint8_t>> inputs(files.begin(), files.end());
  auto imported = ccam::ingest::ingest_archive(inputs, ccam::ingest::import_cutoff(date),
                                               ccam::ingest::ImportLimits{});
  if (!imported) return make_unexpected(import_error(imported.error()));

  State& state = *state_;
  StoreLock lock(state.writes);
  const std::shared_ptr<const LoadedReference> in_use = state.current_holding_writes();
  if (imported->version_date() < in_use->nomenclature.version_date()) {
    return make_unexpected(ProcedureLogError(ProcedureLogError::Kind::kReferenceFileOutdated));
  }
  const ccam::NomenclatureDiff diff = ccam::diff_nomenclatures(in_use->nomenclature, *imported);
  const std::vector<std::uint8_t> snapshot = ccam::encode_nomenclature(*imported);
  auto stored = put_sealed_setting(state.store, kReferenceSnapshotSetting, snapshot);
  if (!stored) return make_unexpected(storage_failure(stored.error()));
  state.generation.fetch_add(1, std::memory_order_release);

  std::shared_ptr<const LoadedReference> next = make_loaded_reference(std::move(*imported), false);
  state.replace_cache(next);
  state.drop_shipped_ahead();
  ReferenceImport result;
  result.info = reference_label(*next);
  result.added = static_cast<std::uint32_t>(
      std::min<std::size_t>(diff.added.size(), std::numeric_limits<std::uint32_t>::max()));
  result.removed = code_texts(diff.removed);
  result.relabelled = code_texts(diff.relabelled);
  return result;
}

Expected<ReferenceInfo, ProcedureLogError> StoredCcamReference::reset_reference() {
  State& state = *state_;
  StoreLock lock(state.writes);
  auto removed = remove_sealed_setting(state.store, kReferenceSnapshotSetting);
  if (!removed) return make_unexpected(storage_failure(removed.error()));
  state.generation.fetch_add(1, std::memory_order_release);
  state.replace_cache(nullptr);
  return reference_label(*state.current_holding_writes());
}

}  // namespace tavrel::core::procedure_log
