// Snapshots of a document for a full save off the edit path: the op set is
// copied with each object's storage shared (the document copies an object
// before it next edits it), the change history as the metadata a save
// writes, without the change chunks.
#include <algorithm>

#include "crdt/document.h"
#include "document_state.h"

namespace crdt {

struct DocumentSnapshot::State {
  OpSet ops;
  std::vector<ChangeRecord> history;  // without their chunk bytes
  std::vector<std::uint32_t> heads;   // history indices
};

DocumentSnapshot::DocumentSnapshot(std::shared_ptr<const State> state) : state_(std::move(state)) {}
DocumentSnapshot::~DocumentSnapshot() = default;
DocumentSnapshot::DocumentSnapshot(const DocumentSnapshot&) = default;
DocumentSnapshot& DocumentSnapshot::operator=(const DocumentSnapshot&) = default;
DocumentSnapshot::DocumentSnapshot(DocumentSnapshot&&) noexcept = default;
DocumentSnapshot& DocumentSnapshot::operator=(DocumentSnapshot&&) noexcept = default;

std::vector<std::uint8_t> DocumentSnapshot::save() const {
  return encode_document(state_->ops, state_->history, state_->heads);
}

std::vector<ChangeHash> DocumentSnapshot::heads() const {
  std::vector<ChangeHash> out;
  out.reserve(state_->heads.size());
  for (auto h : state_->heads) out.push_back(state_->history[h].hash);
  std::sort(out.begin(), out.end());
  return out;
}

tavrel::Expected<DocumentSnapshot, CrdtError> Document::snapshot() const {
  if (state_->txn_open_) return tavrel::make_unexpected(CrdtError::kTransactionOpen);
  auto snap = std::make_shared<DocumentSnapshot::State>();
  snap->ops = state_->ops_;
  snap->history.reserve(state_->history_.size());
  for (const ChangeRecord& c : state_->history_) {
    ChangeRecord& r = snap->history.emplace_back();
    r.hash = c.hash;
    r.actor = c.actor;
    r.seq = c.seq;
    r.start_op = c.start_op;
    r.max_op = c.max_op;
    r.time = c.time;
    r.message = c.message;
    r.deps = c.deps;
    r.extra_bytes = c.extra_bytes;
  }
  snap->heads = state_->heads_;
  return DocumentSnapshot(std::move(snap));
}

}  // namespace crdt
