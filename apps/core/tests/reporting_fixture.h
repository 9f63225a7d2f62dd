// The log of the reporting tests: a process-wide session over a fresh data
// directory whose stored nomenclature is the reporting fixture (see
// report_logs.h), a sector-two billing profile, a redevance of 10 % then
// 12.5 % from 2025-03-15, and the procedures each test stores. Calls go through the bridge's own
// dispatch, as the user interface makes them.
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
#include "ccam/queries/billing_profile.h"
#include "ccam/storage/nomenclature_snapshot.h"
#include "entry_fixture.h"
#include "foundation/storage/sealed_store.h"
#include "interop/core_state.h"
#include "interop/session.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/infrastructure/ccam/stored_ccam_reference.h"
#include "report_logs.h"
#include "rules_fixture.h"
#include "session_fixture.h"

namespace tavrel::core::testing {

using procedure_log::CalendarDate;
using procedure_log::ProcedureEntry;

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
    ASSERT_TRUE(stores.profile->set_billing_profile(reporting_profile()));
  }
  ASSERT_TRUE(stores.profile->set_redevance(reporting_redevance()));
  for (const procedure_log::CatalogEntry& item : items) ASSERT_TRUE(stores.catalogs->save(item));
  for (const ProcedureEntry& entry : procedures) ASSERT_TRUE(stores.procedures->save(entry));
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

}  // namespace tavrel::core::testing
