// Snapshots of a document for a full save off the edit path: the op set is
// copied with each object's storage shared (the document copies an object
// before it next edits it), the change history as the metadata a save
// writes, without the change chunks, in a few flat arrays.
#include <algorithm>

#include "crdt/document.h"
#include "document_state.h"

namespace crdt {

struct DocumentSnapshot::State {
  OpSet ops;
  std::vector<SavedChange> history;  // referring to the three arrays below
  std::vector<std::uint32_t> deps;
  std::string messages;
  std::vector<std::uint8_t> extra_bytes;
  std::vector<std::uint32_t> heads;  // history indices
};

DocumentSnapshot::DocumentSnapshot(std::shared_ptr<const State> state) : state_(std::move(state)) {}
DocumentSnapshot::~DocumentSnapshot() = default;
DocumentSnapshot::DocumentSnapshot(const DocumentSnapshot&) = default;
DocumentSnapshot& DocumentSnapshot::operator=(const DocumentSnapshot&) = default;
DocumentSnapshot::DocumentSnapshot(DocumentSnapshot&&) noexcept = default;
DocumentSnapshot& DocumentSnapshot::operator=(DocumentSnapshot&&) noexcept = default;

std::vector<std::uint8_t> DocumentSnapshot::save() const {
  return encode_document(state_->ops, std::span<const SavedChange>(state_->history), state_->heads);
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
  // The variable parts first, each in one array, so that the views into
  // them are taken once the arrays are complete.
  std::size_t deps = 0, messages = 0, extra = 0;
  for (const ChangeRecord& c : state_->history_) {
    deps += c.deps.size();
    messages += c.message.size();
    extra += c.extra_bytes.size();
  }
  snap->deps.reserve(deps);
  snap->messages.reserve(messages);
  snap->extra_bytes.reserve(extra);
  for (const ChangeRecord& c : state_->history_) {
    snap->deps.insert(snap->deps.end(), c.deps.begin(), c.deps.end());
    snap->messages += c.message;
    snap->extra_bytes.insert(snap->extra_bytes.end(), c.extra_bytes.begin(), c.extra_bytes.end());
  }
  snap->history.reserve(state_->history_.size());
  std::size_t at_dep = 0, at_message = 0, at_extra = 0;
  for (const ChangeRecord& c : state_->history_) {
    SavedChange& r = snap->history.emplace_back();
    r.hash = c.hash;
    r.actor = c.actor;
    r.seq = c.seq;
    r.start_op = c.start_op;
    r.max_op = c.max_op;
    r.time = c.time;
    r.message = std::string_view(snap->messages).substr(at_message, c.message.size());
    r.deps = std::span<const std::uint32_t>(snap->deps).subspan(at_dep, c.deps.size());
    r.extra_bytes =
        std::span<const std::uint8_t>(snap->extra_bytes).subspan(at_extra, c.extra_bytes.size());
    at_dep += c.deps.size();
    at_message += c.message.size();
    at_extra += c.extra_bytes.size();
  }
  snap->heads = state_->heads_;
  return DocumentSnapshot(std::move(snap));
}

}  // namespace crdt
