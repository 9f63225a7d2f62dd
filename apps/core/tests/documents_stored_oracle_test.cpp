#include <gtest/gtest.h>
#include <stdio.h>

#include <fstream>
#include <string>

#include "documents_fixture.h"
#include "foundation/documents/document_persistence.h"

namespace tavrel::core {
namespace {

using testing::device_actor;
using testing::DeviceStore;
using testing::open_handle;
using testing::put_root_string;
using testing::TempDir;

std::string run_reference(const std::string& file) {
  const std::string cmd = "AUTOMERGE_ENTRY='" + std::string(TAVREL_NODE_MODULES) +
                          "/@automerge/automerge/dist/mjs/entrypoints/fullfat_node.js' node " +
                          std::string(TAVREL_SOURCE_DIR) +
                          "/apps/core/tests/oracle/stored_document.mjs '" + file + "'";
  std::string out;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0);
  return out;
}

// A full save and the chunks after it, as stored, load in the reference
// engine to the same content and heads.
TEST(DocumentsStoredOracle, FullSaveAndChunksLoadInTheReferenceEngine) {
  DeviceStore device;
  constexpr std::string_view kName = "procedure_log.profile";
  auto handle = open_handle(device, kName, device_actor(7));
  ASSERT_TRUE(put_root_string(handle, "a", "première"));
  ASSERT_TRUE(edit_document(
      handle,
      [](const crdt::Document& doc, crdt::Transaction& tx) -> Expected<void, DocumentError> {
        auto record = create_doc_object(tx, crdt::ObjId::root(), DocPlace(std::string_view("rec")),
                                        crdt::ObjType::kMap);
        if (!record) return make_unexpected(std::move(record).error());
        TAVREL_TRY(write_doc_int(doc, tx, *record, "n", 42));
        return write_doc_text(doc, tx, *record, "note", "Genou 🦵 droit");
      }));
  // Past the first full save that replaced chunks, and chunks after it.
  for (int i = 0; i < 66; ++i) ASSERT_TRUE(put_root_string(handle, "a", std::to_string(i)));
  ASSERT_GE(device.chunk_count(kName), 1u);
  ASSERT_LE(device.chunk_count(kName), kMaxDocumentChunksWithWorker);

  auto stored = load_sealed_document(device.store(), kName);
  ASSERT_TRUE(stored);
  ASSERT_TRUE(stored->snapshot);
  Bytes all = *stored->snapshot;
  for (const Bytes& chunk : stored->chunks) all.insert(all.end(), chunk.begin(), chunk.end());
  TempDir scratch;
  const std::string file = (scratch.path() / "stored.bin").string();
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(all.data()), static_cast<std::streamsize>(all.size()));

  std::string heads = "[";
  for (const crdt::ChangeHash& head :
       testing::with_document(handle, [](DocumentState& s) { return s.document.heads(); }))
    heads += (heads.size() > 1 ? ",\"" : "\"") + crdt::to_hex(head) + "\"";
  heads += "]";
  EXPECT_EQ(
      run_reference(file),
      "{\"content\":{\"a\":\"65\",\"rec\":{\"n\":42,\"note\":\"Genou 🦵 droit\"}},\"heads\":" +
          heads + "}");
}

}  // namespace
}  // namespace tavrel::core
