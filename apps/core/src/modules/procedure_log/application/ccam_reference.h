// The one interface through which the procedure-log services ask about the
// CCAM nomenclature in use: its summary, the lookups, the pricing of coded
// acts, and the replacement of the shipped nomenclature by an imported
// official archive (and back).
//
// Every operation but the reset takes the nomenclature in use at its start
// and answers from it until it returns, whatever an import or a reset does
// meanwhile. Every date is a calendar date; every result is a new value
// owned by the caller.
//
// Thread rules: any thread may call any operation at any time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expected/expected.h"
#include "foundation/bytes.h"
#include "modules/procedure_log/domain/billing_profile.h"
#include "modules/procedure_log/domain/calendar_date.h"
#include "modules/procedure_log/domain/pricing_records.h"
#include "modules/procedure_log/domain/reference_records.h"
#include "modules/procedure_log/errors/procedure_log_error.h"

namespace tavrel::core::procedure_log {

class CcamReference {
 public:
  virtual ~CcamReference() = default;

  // The summary of the nomenclature in use.
  virtual ReferenceInfo reference_info() const = 0;

  // A token of the nomenclature in use: the same object as long as the
  // same nomenclature is in use, another one after an import or a reset.
  // Holding it keeps it from naming another nomenclature later. Null when
  // the reference cannot tell (values derived from it are then never
  // kept).
  virtual std::shared_ptr<const void> nomenclature_in_use() const { return nullptr; }

  // The acts the search finds for `query` (text or act code), best first, at
  // most `limit` (0 gives none), each priced for `profile`.
  virtual std::vector<ReferenceAct> search_acts(
      std::string_view query, std::size_t limit, CalendarDate date,
      const std::optional<BillingProfile>& profile) const = 0;

  // The act of `code` (trimmed, letters upper-cased) in its version in force
  // at `date`; none when the text is no act code, the act is unknown or no
  // version is in force.
  virtual std::optional<ReferenceAct> find_act(
      std::string_view code, CalendarDate date,
      const std::optional<BillingProfile>& profile) const = 0;

  // The sheet of the act; none in the cases where find_act gives none.
  virtual std::optional<ReferenceActDetails> act_details(
      std::string_view code, CalendarDate date,
      const std::optional<BillingProfile>& profile) const = 0;

  // The chapter `id` (the root without one) with its path, sub-chapters and
  // acts; none when no chapter has `id`.
  virtual std::optional<ReferenceChapterListing> chapter_listing(
      std::optional<std::uint32_t> id, CalendarDate date,
      const std::optional<BillingProfile>& profile) const = 0;

  // The chapters of `ids` holding acts at `date`, each once, in chapter code
  // order.
  virtual std::vector<ReferenceChapter> chapters(const std::vector<std::uint32_t>& ids,
                                                 CalendarDate date) const = 0;

  // The grid in force at `date` for the profile; none when it has none.
  virtual std::optional<TariffGrid> tariff_grid(const BillingProfile& profile,
                                                CalendarDate date) const = 0;

  // Prices and checks the coded acts. Never fails: every problem is an issue
  // of a line or of the set.
  virtual PricingResult price_acts(const PricingRequest& request) const = 0;

  // The acts usually coded with the act codes among `codes` (other texts are
  // skipped), strongest first, each in force at `date`.
  virtual std::vector<CompanionAct> companions(const std::vector<std::string>& codes,
                                               CalendarDate date) const = 0;

  // Reads `files` (borrowed for the call) as the official CCAM archive, with
  // the history starting 1 January of the year before `date`, and makes it
  // the nomenclature in use, stored for the next sessions.
  // Errors (ProcedureLogError kinds): kReferenceFileTooLarge (the files
  // together above 400 MiB, checked before anything is read, or more than
  // 4,096 entries in one archive), kReferenceFileIncomplete (the missing
  // tables), kReferenceFileInvalid, kReferenceFileOutdated (its version date
  // is earlier than the one in use), kReferenceFileStorage (the snapshot
  // could not be stored). On failure the nomenclature in use and the stored
  // snapshot stay as they were.
  virtual Expected<ReferenceImport, ProcedureLogError> import_reference_archive(
      const std::vector<ByteView>& files, CalendarDate date) = 0;

  // Drops the imported nomenclature and returns to the shipped one.
  // Errors: kReferenceFileStorage when the stored snapshot could not be
  // removed; everything stays as it was then.
  virtual Expected<ReferenceInfo, ProcedureLogError> reset_reference() = 0;
};

}  // namespace tavrel::core::procedure_log
