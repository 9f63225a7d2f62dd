// After an erase, the stored entries document read by the reference engine
// (@automerge/automerge) holds no change that names an erased patient: the
// rebuild leaves no history behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "api/erase.h"
#include "foundation/storage/sealed_store.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "vault_fixture.h"

namespace tavrel::core::procedure_log {
namespace {

// Every string value of the stored history of `name`, as the reference
// engine decodes it.
std::string stored_history(const Session& session, std::string_view name) {
  // A failed load is recorded as a test failure and gives an empty string, so the caller's own
  // check on the text runs next.
  auto stored = load_sealed_document(session.store, name);
  EXPECT_TRUE(stored);
  if (!stored) return {};
  // The snapshot must come first and the chunks after it in their stored order, as the file is
  // read as one stream. A document without a snapshot starts from empty bytes.
  Bytes all = stored->snapshot.value_or(Bytes{});
  for (const Bytes& chunk : stored->chunks) all.insert(all.end(), chunk.begin(), chunk.end());
  core::testing::TempDir scratch;
  const std::string file = (scratch.path() / "stored.bin").string();
  // The stream is a temporary, destroyed at the end of this statement. That flushes and closes the
  // file before node opens it.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(all.data()), static_cast<std::streamsize>(all.size()));
  const std::string cmd = "AUTOMERGE_ENTRY='" + std::string(TAVREL_NODE_MODULES) +
                          "/@automerge/automerge/dist/mjs/entrypoints/fullfat_node.js' node " +
                          std::string(TAVREL_SOURCE_DIR) +
                          "/apps/core/tests/oracle/document_history.mjs '" + file + "'";
  std::string out;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  // A non-zero exit fails the test although the text read so far is still returned. Without this
  // check, a script that died without output would satisfy the searches made after the erase.
  EXPECT_EQ(pclose(pipe), 0);
  return out;
}

TEST(EraseHistoryOracle, NoChangeNamesAnErasedPatient) {
  auto created = core::testing::fresh_vault();
  ASSERT_TRUE(created);
  const auto session = core::testing::installed_session();
  ASSERT_TRUE(session);
  const auto& procedures = session->services->stores.procedures;
  // Each entry is saved twice under one id, so the first name survives only in the document's
  // history and the second is the current value.
  for (int i = 0; i < 3; ++i) {
    ProcedureEntry entry;
    entry.id = *::crypto::uuid_v7();
    entry.content.surgery_date = std::chrono::year{2025} / 1 / 1;
    entry.content.last_name = "Oubliée-" + std::to_string(i);
    ASSERT_TRUE(procedures->save(entry));
    entry.content.last_name = "Zéphyrine-" + std::to_string(i);
    ASSERT_TRUE(procedures->save(entry));
  }
  const std::string before = stored_history(*session, "procedure_log.entries");
  // The replaced name has to show up here, or its absence after the erase would prove nothing.
  ASSERT_NE(before.find("Oubliée-1"), std::string::npos) << before;

  const auto erased =
      erase::erase_data(EraseScope{true, false, {}, false}, std::string(core::testing::kPin),
                        core::testing::bytes_of(created->device_secret));
  ASSERT_TRUE(erased) << core::testing::failure_of(erased);
  // Six saves over three ids count as three procedures.
  EXPECT_EQ(erased->procedures, 3u);
  const std::string after = stored_history(*session, "procedure_log.entries");
  EXPECT_EQ(after.find("Oubliée"), std::string::npos) << after;
  EXPECT_EQ(after.find("Zéphyrine"), std::string::npos) << after;
}

}  // namespace
}  // namespace tavrel::core::procedure_log
