// The reference holder: the one CcamReference of a session. It decides which
// nomenclature is in use (the snapshot shipped inside the core, or a newer
// official archive the user imported, stored sealed under
// kReferenceSnapshotSetting), loads it on first use, shares it through a
// cache, replaces it on import and returns to the shipped one on reset.
//
// Locks: the cache is a reader-writer lock over one shared handle, held only
// to copy or swap the handle; decoding, storage and ingestion run outside
// it. Imports, resets and the step where a first load fills the cache share
// one mutex of their own that readers never take: imports and resets are
// serialised, and a load that read the stored snapshot before an import or a
// reset neither caches its result nor removes the stored value.
//
// The shipped snapshot's decoding does not depend on the store: a holder
// may start it at once on a thread of its own (at the session's opening,
// beside the documents' load), and a first load then takes that handle, waiting for it
// if need be, instead of decoding the snapshot itself; it still reads the
// stored import and decides as above.
//
// Thread rules: any thread may call any operation at any time.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "foundation/storage/sealed_store.h"
#include "modules/procedure_log/application/ccam_reference.h"

namespace tavrel::core::procedure_log {

struct LoadedReference;

// The sealed setting holding the snapshot of the last imported archive
// (frozen: the stored key text).
inline constexpr std::string_view kReferenceSnapshotSetting = "reference.ccam";

// The message with which an operation stops when the snapshot shipped inside
// the core does not decode (a broken build).
inline constexpr std::string_view kBundledSnapshotInvalid = "the bundled CCAM snapshot is valid";

// When a holder decodes the shipped snapshot: in its first load, or at once
// on a thread of its own.
enum class ShippedDecoding : std::uint8_t { kInFirstLoad, kAtOnce };

class StoredCcamReference final : public CcamReference {
 public:
  // A holder over `store` (the session's store clone) with an empty cache.
  // Parses the reminder rules compiled into the core; stops the process with
  // "the bundled reminders are valid" and the diagnostic when they do not
  // parse. With kAtOnce it starts decoding the shipped snapshot on a thread
  // of its own (in the first load after all when no thread can be had);
  // otherwise it decodes no nomenclature yet.
  explicit StoredCcamReference(SealedStore store,
                               ShippedDecoding decoding = ShippedDecoding::kInFirstLoad);
  // Waits for a decoding still running on its own thread.
  ~StoredCcamReference() override;

  StoredCcamReference(const StoredCcamReference&) = delete;
  StoredCcamReference& operator=(const StoredCcamReference&) = delete;

  // The nomenclature in use: the cached handle, or, on first use, the shipped
  // snapshot and the stored one decoded (without any lock held) and the
  // newer kept. A stored value that does not decode, or is not strictly newer
  // than the shipped snapshot, is removed; one that cannot be read is kept
  // and the shipped snapshot used. Never fails; stops the process with
  // kBundledSnapshotInvalid when the shipped snapshot does not decode. The
  // handle stays valid, unchanged, as long as the caller keeps it.
  std::shared_ptr<const LoadedReference> current_reference() const;

  ReferenceInfo reference_info() const override;
  std::shared_ptr<const void> nomenclature_in_use() const override;
  std::vector<ReferenceAct> search_acts(
      std::string_view query, std::size_t limit, CalendarDate date,
      const std::optional<BillingProfile>& profile) const override;
  std::optional<ReferenceAct> find_act(std::string_view code, CalendarDate date,
                                       const std::optional<BillingProfile>& profile) const override;
  std::optional<ReferenceActDetails> act_details(
      std::string_view code, CalendarDate date,
      const std::optional<BillingProfile>& profile) const override;
  std::optional<ReferenceChapterListing> chapter_listing(
      std::optional<std::uint32_t> id, CalendarDate date,
      const std::optional<BillingProfile>& profile) const override;
  std::vector<ReferenceChapter> chapters(const std::vector<std::uint32_t>& ids,
                                         CalendarDate date) const override;
  std::optional<TariffGrid> tariff_grid(const BillingProfile& profile,
                                        CalendarDate date) const override;
  PricingResult price_acts(const PricingRequest& request) const override;
  std::vector<CompanionAct> companions(const std::vector<std::string>& codes,
                                       CalendarDate date) const override;
  Expected<ReferenceImport, ProcedureLogError> import_reference_archive(
      const std::vector<ByteView>& files, CalendarDate date) override;
  Expected<ReferenceInfo, ProcedureLogError> reset_reference() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tavrel::core::procedure_log
