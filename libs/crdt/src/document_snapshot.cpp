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
  SavedHistory history;  // referring to the three arrays below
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
  return encode_document(state_->ops, state_->history, state_->heads);
}

std::vector<ChangeHash> DocumentSnapshot::heads() const {
  std::vector<ChangeHash> out;
  out.reserve(state_->heads.size());
  for (auto h : state_->heads) out.push_back(state_->history.hash(h));
  std::sort(out.begin(), out.end());
  return out;
}

tavrel::Expected<DocumentSnapshot, CrdtError> Document::snapshot() const {
  if (state_->txn_open_) return tavrel::make_unexpected(CrdtError::kTransactionOpen);
  auto snap = std::make_shared<DocumentSnapshot::State>();
  snap->ops = state_->ops_;
  const ChangeHistory& history = state_->history_;
  const std::size_t n = history.size();
  // The variable parts first, each in one array, so that the views into
  // them are taken once the arrays are complete.
  std::size_t deps = 0, messages = 0, extra = 0;
  for (std::size_t i = 0; i < n; ++i) {
    deps += history.deps(i).size();
    messages += history.message(i).size();
    extra += history.extra_bytes(i).size();
  }
  snap->deps.reserve(deps);
  snap->messages.reserve(messages);
  snap->extra_bytes.reserve(extra);
  for (std::size_t i = 0; i < n; ++i) {
    const auto d = history.deps(i);
    const auto x = history.extra_bytes(i);
    snap->deps.insert(snap->deps.end(), d.begin(), d.end());
    snap->messages += history.message(i);
    snap->extra_bytes.insert(snap->extra_bytes.end(), x.begin(), x.end());
  }
  snap->history.changes.reserve(n);
  std::size_t at_dep = 0, at_message = 0, at_extra = 0;
  for (std::size_t i = 0; i < n; ++i) {
    SavedChange& r = snap->history.changes.emplace_back();
    const std::size_t nd = history.deps(i).size();
    const std::size_t nm = history.message(i).size();
    const std::size_t nx = history.extra_bytes(i).size();
    r.hash = history.hash(i);
    r.actor = history.actor(i);
    r.seq = history.seq(i);
    r.start_op = history.start_op(i);
    r.max_op = history.max_op(i);
    r.time = history.time(i);
    r.message = std::string_view(snap->messages).substr(at_message, nm);
    r.deps = std::span<const std::uint32_t>(snap->deps).subspan(at_dep, nd);
    r.extra_bytes = std::span<const std::uint8_t>(snap->extra_bytes).subspan(at_extra, nx);
    at_dep += nd;
    at_message += nm;
    at_extra += nx;
  }
  snap->heads = state_->heads_;
  return DocumentSnapshot(std::move(snap));
}

}  // namespace crdt
