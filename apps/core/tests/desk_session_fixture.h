// Test helpers for the reporting operations: the process-wide core state
// over a fresh data directory, an unlocked session whose stored
// nomenclature is a small fixture, a clock the test sets, and verbs to
// store procedures and catalog items the way the user interface does.
//
// The nomenclature: act A (AAAA001) costs 100.00 € until 2025-02-28 and
// 120.00 € from 2025-03-01; act B (BBBB001) costs 50.00 € and allows the
// modifier F ("Férié", ×1.2); both in one grid for every billing profile. Catalog items:
// codifications A, B and an act unknown to the nomenclature (ZZZZ999).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/catalog.h"
#include "api/procedure_log.h"
#include "ccam/queries/billing_profile.h"
#include "ccam/storage/nomenclature_snapshot.h"
#include "crypto/uuid.h"
#include "foundation/storage/sealed_store.h"
#include "interop/core_state.h"
#include "interop/session.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/infrastructure/ccam/stored_ccam_reference.h"
#include "report_logs.h"
#include "rules_fixture.h"
#include "session_fixture.h"

namespace tavrel::core::testing {

// Starts on 2026-12-15; now() is 10:00 UTC of today().
class DeskClock final : public Clock {
 public:
  std::chrono::system_clock::time_point now() const override {
    return std::chrono::sys_days{today()} + std::chrono::hours{10};
  }
  std::chrono::year_month_day today() const override {
    return std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{days_.load()}}};
  }
  void set_today(std::chrono::year_month_day day) {
    days_ = std::chrono::sys_days{day}.time_since_epoch().count();
  }

 private:
  std::atomic<int> days_{static_cast<int>(
      std::chrono::sys_days{std::chrono::year{2026} / 12 / 15}.time_since_epoch().count())};
};

// The one session of the test program, made on first use.
class DeskSession {
 public:
  static DeskSession& get() {
    static DeskSession* session = new DeskSession();
    return *session;
  }

  DeskClock& clock() { return *clock_; }
  std::shared_ptr<Session> session() const { return *current_session(); }
  const procedure_log::ProcedureLogServices& services() const { return *session()->services; }

  // Item ids (UUID text) of the codifications.
  const std::string& act_a() const { return act_a_; }
  const std::string& act_b() const { return act_b_; }
  const std::string& act_unknown() const { return act_unknown_; }

  // Stores `profile`, or removes every profile setting (the engagement
  // too) for none.
  void set_profile(std::optional<procedure_log::BillingProfile> profile) {
    auto& records = *services().stores.profile;
    ASSERT_TRUE(profile ? records.set_billing_profile(*profile) : records.clear());
  }

  // Removes every procedure record.
  void clear_log() {
    auto all = services().stores.procedures->all();
    ASSERT_TRUE(all);
    std::vector<crypto::Uuid> ids;
    for (const auto& entry : **all) ids.push_back(entry.id);
    ASSERT_TRUE(services().stores.procedures->delete_all(ids));
  }

  // Saves `input` under a fresh id through the journal's operation; gives
  // the id.
  std::string save(procedure_log::ProcedureInput input) {
    const std::string id = fresh_id();
    auto saved = procedure_log_api::save_procedure(id, std::move(input));
    EXPECT_TRUE(saved) << static_cast<int>(saved.error().code);
    return id;
  }

  static std::string fresh_id() { return ::crypto::uuid_v7()->to_string(); }

  std::string item(procedure_log::CatalogKind kind, const std::string& label,
                   std::optional<std::string> code = std::nullopt) {
    auto made = catalog::ensure_catalog_item(kind, label, code);
    EXPECT_TRUE(made);
    return made ? made->id : std::string();
  }

 private:
  DeskSession() {
    // Made here, not at static initialisation: every case of a gathered test
    // program runs in a process of its own, and most never open a desk.
    dir_ = new TempDir();
    std::atexit([] { delete dir_; });
    auto opened = open_core_state({dir_->path().string(), "linux", "Bloc 2"}, clock_, nullptr);
    EXPECT_TRUE(opened);
    CoreState& state = install_core_state(std::move(*opened));
    EXPECT_TRUE(open_session(state, master_key(0x11), vault_id(0x22)));
    EXPECT_TRUE(put_sealed_setting(session()->store, procedure_log::kReferenceSnapshotSetting,
                                   ccam::encode_nomenclature(desk_nomenclature())));
    act_a_ = item(procedure_log::CatalogKind::codification, "Prothèse A", "AAAA001");
    act_b_ = item(procedure_log::CatalogKind::codification, "", "BBBB001");
    act_unknown_ = item(procedure_log::CatalogKind::codification, "Inconnu", "ZZZZ999");
  }

  static inline TempDir* dir_ = nullptr;
  std::shared_ptr<DeskClock> clock_ = std::make_shared<DeskClock>();
  std::string act_a_, act_b_, act_unknown_;
};

inline procedure_log::BilledActInput billed(const std::string& act_id) {
  procedure_log::BilledActInput act;
  act.act_id = act_id;
  return act;
}

inline procedure_log::ProcedureInput procedure_on(
    CalendarDate day, std::vector<procedure_log::BilledActInput> acts = {},
    std::optional<std::int64_t> over_fee = std::nullopt) {
  procedure_log::ProcedureInput input;
  input.surgery_date = day;
  input.acts = std::move(acts);
  input.over_fee = over_fee;
  return input;
}

}  // namespace tavrel::core::testing
