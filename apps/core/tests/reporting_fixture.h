// The log of the reporting tests: a process-wide session over a fresh data
// directory whose stored nomenclature is a small fixture (act A at 100.00
// until February 2025 and 120.00 after, act B at 50.00, an act that is no
// longer in force and one for adults only), a sector-two billing profile, a
// redevance of 10 % then 12.5 % from 2025-03-15, and the procedures each
// test stores. Calls go through the bridge's own dispatch, as the user
// interface makes them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/reply_writer.h"
#include "bridge_codecs.h"
#include "bridge_port_fixture.h"
#include "entry_fixture.h"
#include "foundation/storage/sealed_store.h"
#include "interop/core_state.h"
#include "interop/session.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/infrastructure/ccam/stored_ccam_reference.h"
#include "queries/billing_profile.h"
#include "rules_fixture.h"
#include "session_fixture.h"
#include "storage/nomenclature_snapshot.h"

namespace tavrel::core::testing {

using procedure_log::CalendarDate;
using procedure_log::ProcedureEntry;

inline constexpr std::uint16_t kReportGrid = 7;

// Catalog ids: codification items of acts A, B, the act absent from the
// nomenclature, the ended act and the adults-only act.
inline const crypto::Uuid kActA = procedure_log::testing::id(1, 0x30);
inline const crypto::Uuid kActB = procedure_log::testing::id(2, 0x30);
inline const crypto::Uuid kActAbsent = procedure_log::testing::id(3, 0x30);
inline const crypto::Uuid kActEnded = procedure_log::testing::id(4, 0x30);
inline const crypto::Uuid kActAdults = procedure_log::testing::id(5, 0x30);

inline ccam::fixture::NomenclatureFixture reporting_nomenclature() {
  using namespace ccam::fixture;
  NomenclatureFixture f;
  f.version_date(ccam::make_date(2027, 1, 1));
  f.chapter(1, std::nullopt, "01");
  VersionSpec before;
  before.label = "acte A";
  before.end = ccam::make_date(2025, 3, 1);
  before.activities = {ActivitySpec{1, "", {PhaseSpec{0, {{kReportGrid, 10000}}}}}};
  VersionSpec after = before;
  after.start = ccam::make_date(2025, 3, 1);
  after.end.reset();
  after.activities = {ActivitySpec{1, "", {PhaseSpec{0, {{kReportGrid, 12000}}}}}};
  f.act("AAAA001", {before, after});
  f.priced("BBBB001", "acte B", 5000, ccam::ActKind::kProcedure, kReportGrid);
  VersionSpec ended;
  ended.end = ccam::make_date(2021, 1, 1);
  ended.activities = {ActivitySpec{1, "", {PhaseSpec{0, {{kReportGrid, 3000}}}}}};
  f.act("ENDS001", {ended});
  VersionSpec adults;
  adults.activities = {ActivitySpec{1, "", {PhaseSpec{0, {{kReportGrid, 4000}}, 18}}}};
  f.act("ADUL001", {adults});
  ccam::RuleTables& r = f.rules();
  r.grid_assignments[{32, ccam::kAllBeneficiariesContext}] = {always<std::uint16_t>(kReportGrid)};
  r.grid_assignments[{42, ccam::kAllBeneficiariesContext}] = {always<std::uint16_t>(kReportGrid)};
  for (std::uint8_t code = 1; code <= 4; ++code) {
    r.association_rates[{official(code), kReportGrid}] = {always<std::uint32_t>(1000)};
  }
  return f;
}

// Installs the core state, checks `before_unlock` while no session is open,
// then opens the session and stores the profile (when `profile`), the
// redevance, the catalog items and `procedures`. Once per process.
template <typename BeforeUnlock>
void open_reporting_log(const std::vector<ProcedureEntry>& procedures,
                        const std::vector<procedure_log::CatalogEntry>& items, bool profile,
                        BeforeUnlock before_unlock) {
  static TempDir* dir = new TempDir();
  std::atexit([] { delete dir; });
  auto opened = open_core_state({dir->path().string(), "linux", "Bloc 1"},
                                std::make_shared<const FixedClock>(), nullptr);
  ASSERT_TRUE(opened);
  CoreState& state = install_core_state(std::move(*opened));
  before_unlock();
  ASSERT_TRUE(open_session(state, master_key(0x11), vault_id(0x22)));
  auto session = current_session();
  ASSERT_TRUE(session);
  ASSERT_TRUE(put_sealed_setting((*session)->store, procedure_log::kReferenceSnapshotSetting,
                                 ccam::encode_nomenclature(reporting_nomenclature().build())));
  const auto& stores = (*session)->services->stores;
  if (profile) {
    ASSERT_TRUE(stores.profile->set_billing_profile({procedure_log::Specialty::surgeryObstetrics,
                                                     procedure_log::ConventionSector::two,
                                                     procedure_log::PracticeOption::none}));
  }
  procedure_log::RedevanceSchedule redevance;
  redevance.base_rate = 1000;
  redevance.changes.emplace(procedure_log::testing::ymd(2025, 3, 15), 1250);
  ASSERT_TRUE(stores.profile->set_redevance(redevance));
  for (const procedure_log::CatalogEntry& item : items) ASSERT_TRUE(stores.catalogs->save(item));
  for (const ProcedureEntry& entry : procedures) ASSERT_TRUE(stores.procedures->save(entry));
}

inline std::vector<procedure_log::CatalogEntry> reporting_acts() {
  using procedure_log::CatalogKind;
  using procedure_log::testing::item;
  return {item(kActA, CatalogKind::codification, "Acte A", "AAAA001"),
          item(kActB, CatalogKind::codification, "Acte B", "BBBB001"),
          item(kActAbsent, CatalogKind::codification, "Absent", "QQQQ999"),
          item(kActEnded, CatalogKind::codification, "Fini", "ENDS001"),
          item(kActAdults, CatalogKind::codification, "Adultes", "ADUL001")};
}

// An asynchronous call as the user interface makes it, its reply awaited up
// to two minutes: a first call loads the nomenclature, which takes long in
// a sanitizer build on a busy machine.
inline std::optional<Message> report_call(std::int32_t id, const Message& request) {
  bridge::store_post_function(&PortQueues::post);
  const std::int64_t port = new_port();
  bridge::dispatch_async(id, port, request_copy(request), static_cast<std::int32_t>(request.size()),
                         static_cast<std::int32_t>(request.size()));
  return PortQueues::instance().next(port, std::chrono::minutes(2));
}

// The bytes `write` produces.
template <typename F>
Message written(F&& write) {
  bridge::ReplyWriter writer;
  write(writer);
  bridge::ReplyBuffer buffer = writer.take();
  return Message(buffer.data(), buffer.data() + buffer.length());
}

// A success reply holding `value` as `encode` writes it.
template <typename T, typename Encode>
Message success_reply(const T& value, Encode encode) {
  return written([&](bridge::ReplyWriter& w) {
    w.write_u8(0);
    encode(w, value);
  });
}

// The error code of a reply, -1 for a success, -2 for a failure reply.
inline int reply_code(const std::optional<Message>& reply) {
  if (!reply || reply->empty()) return -3;
  if ((*reply)[0] == 0) return -1;
  if ((*reply)[0] == 3) return -2;
  std::uint32_t code = 0;
  std::memcpy(&code, reply->data() + 1, 4);
  return static_cast<int>(code);
}

inline core::CalendarDate day(std::int32_t y, std::uint32_t m, std::uint32_t d) {
  return core::CalendarDate{y, m, d};
}

inline ProcedureEntry stored(std::uint8_t n, CalendarDate date, std::int64_t created_ms = 0) {
  ProcedureEntry e;
  e.id = procedure_log::testing::id(n, 0x60);
  e.content.surgery_date = date;
  e.created_at = procedure_log::UtcTime{std::chrono::milliseconds{created_ms}};
  e.updated_at = e.created_at;
  return e;
}

inline procedure_log::EntryAct act(const crypto::Uuid& item) {
  procedure_log::EntryAct a;
  a.codification_id = item;
  return a;
}

}  // namespace tavrel::core::testing
