#include "list_runs.h"

#include "op_limits.h"

namespace crdt {

namespace {

// Bytes of the code point a byte leads. A compact element's value is one
// code point by this measure, so its run's bytes split back the same way.
std::size_t lead_length(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 0x80 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
}

// Byte offset of element `off` in a compact run.
std::size_t byte_offset(const ListRun& run, std::uint32_t off) {
  if (run.text.size() == run.len) return off;  // one byte each
  std::size_t at = 0;
  for (std::uint32_t k = 0; k < off; ++k) at += lead_length(run.text[at]);
  return at;
}

bool fits(const Id& id) { return id.ctr <= kMaxCounter; }

// Whether `b` continues `a` as one run.
bool continues(const ListRun& a, const ListRun& b) {
  if (!a.compact() || !b.compact() || a.actor != b.actor) return false;
  if (std::uint64_t{a.len} + b.len > kMaxRunLength) return false;
  const std::uint64_t next = std::uint64_t{a.ctr} + a.len;
  if (b.ctr != next || b.ref_actor != a.actor || b.ref_ctr != next - 1) return false;
  if ((a.succ_ctr == 0) != (b.succ_ctr == 0)) return false;
  return a.succ_ctr == 0 ||
         (b.succ_actor == a.succ_actor && b.succ_ctr == std::uint64_t{a.succ_ctr} + a.len);
}

// The compact form of `e`, when it has one.
bool compact_form(const Element& e, ListRun& out) {
  if (e.ops.size() != 1) return false;
  const OpRec& op = e.ops[0];
  if (op.action != Action::kSet || op.value.kind != ScalarKind::kString) return false;
  const std::string& v = op.value.text;
  if (v.empty() || v.size() != lead_length(v[0])) return false;
  if (op.succ.size() > 1 || op.increments != 0 || op.hidden_by != op.succ.size()) return false;
  if (!fits(e.id) || !fits(e.ref) || e.id.ctr == 0) return false;
  if (!op.succ.empty() && (!fits(op.succ[0]) || op.succ[0].ctr == 0)) return false;
  out.ctr = static_cast<std::uint32_t>(e.id.ctr);
  out.actor = e.id.actor;
  out.ref_ctr = static_cast<std::uint32_t>(e.ref.ctr);
  out.ref_actor = e.ref.ctr == 0 ? 0 : e.ref.actor;
  out.succ_ctr = op.succ.empty() ? 0 : static_cast<std::uint32_t>(op.succ[0].ctr);
  out.succ_actor = op.succ.empty() ? 0 : op.succ[0].actor;
  out.len = 1;
  out.text = v;
  out.detail.reset();
  return true;
}

ListRun detail_run(Element e) {
  ListRun run;
  run.detail = std::make_unique<Element>(std::move(e));
  return run;
}

// Splits the compact run `r` so that its element `off` (0 < off < len)
// starts a run of its own.
void split(ListRuns& runs, std::size_t r, std::uint32_t off) {
  ListRun tail;
  {
    const ListRun& head = runs[r];
    tail.ctr = head.ctr + off;
    tail.actor = head.actor;
    tail.ref_ctr = head.ctr + off - 1;
    tail.ref_actor = head.actor;
    tail.succ_ctr = head.succ_ctr == 0 ? 0 : head.succ_ctr + off;
    tail.succ_actor = head.succ_actor;
    tail.len = head.len - off;
    tail.text = head.text.substr(byte_offset(head, off));
  }
  ListRun& head = runs[r];
  head.text.resize(head.text.size() - tail.text.size());
  head.text.shrink_to_fit();
  head.len = off;
  runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(r + 1), std::move(tail));
}

// Merges run `r + 1` into run `r` when it continues it.
bool merge_next(ListRuns& runs, std::size_t r) {
  if (r + 1 >= runs.size() || !continues(runs[r], runs[r + 1])) return false;
  runs[r].text += runs[r + 1].text;
  runs[r].len += runs[r + 1].len;
  runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(r + 1));
  return true;
}

}  // namespace

bool run_contains(const ListRun& run, const Id& id) {
  if (!run.compact()) return run.detail->id == id;
  return run.actor == id.actor && id.ctr >= run.ctr && id.ctr - run.ctr < run.len;
}

Id elem_id(const ListRun& run, std::uint32_t off) {
  if (!run.compact()) return run.detail->id;
  return Id{std::uint64_t{run.ctr} + off, run.actor};
}

Id elem_ref(const ListRun& run, std::uint32_t off) {
  if (!run.compact()) return run.detail->ref;
  if (off > 0) return Id{std::uint64_t{run.ctr} + off - 1, run.actor};
  return run.ref_ctr == 0 ? Id{} : Id{run.ref_ctr, run.ref_actor};
}

std::string_view elem_text(const ListRun& run, std::uint32_t off) {
  const std::size_t at = byte_offset(run, off);
  return std::string_view(run.text).substr(at, lead_length(run.text[at]));
}

bool elem_visible(const ListRun& run, std::uint32_t off) {
  (void)off;
  if (!run.compact()) return run.detail->visible();
  return run.succ_ctr == 0;
}

std::size_t run_visible(const ListRun& run) {
  if (!run.compact()) return run.detail->visible() ? 1 : 0;
  return run.succ_ctr == 0 ? run.len : 0;
}

std::span<const OpRec> elem_ops_view(const ListRun& run, std::uint32_t off, OpRec& scratch) {
  if (!run.compact()) return run.detail->ops;
  scratch.id = elem_id(run, off);
  scratch.action = Action::kSet;
  scratch.value.kind = ScalarKind::kString;
  scratch.value.text.assign(elem_text(run, off));
  scratch.increments = 0;
  scratch.succ = IdList();
  scratch.hidden_by = 0;
  if (run.succ_ctr != 0) {
    scratch.succ.push_back(Id{std::uint64_t{run.succ_ctr} + off, run.succ_actor});
    scratch.hidden_by = 1;
  }
  return std::span<const OpRec>(&scratch, 1);
}

std::vector<OpRec> elem_ops(const ListRun& run, std::uint32_t off) {
  OpRec scratch;
  const auto ops = elem_ops_view(run, off, scratch);
  return std::vector<OpRec>(ops.begin(), ops.end());
}

ElemPos insert_element(ListRuns& runs, ElemPos at, Element e) {
  if (at.run < runs.size() && at.off > 0) {
    if (at.off < runs[at.run].len) split(runs, at.run, at.off);
    ++at.run;
    at.off = 0;
  }
  ListRun run;
  if (!compact_form(e, run)) run = detail_run(std::move(e));
  // Typing: the element continues the run before it.
  if (at.run > 0 && continues(runs[at.run - 1], run)) {
    ListRun& prev = runs[at.run - 1];
    prev.text += run.text;
    const std::uint32_t off = prev.len++;
    merge_next(runs, at.run - 1);
    return ElemPos{at.run - 1, off};
  }
  runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(at.run), std::move(run));
  merge_next(runs, at.run);
  return at;
}

Element& expand_element(ListRuns& runs, ElemPos& at) {
  if (!runs[at.run].compact()) return *runs[at.run].detail;
  if (at.off + 1 < runs[at.run].len) split(runs, at.run, at.off + 1);
  if (at.off > 0) {
    split(runs, at.run, at.off);
    ++at.run;
    at.off = 0;
  }
  ListRun& run = runs[at.run];
  Element e;
  e.id = elem_id(run, 0);
  e.ref = elem_ref(run, 0);
  e.ops = elem_ops(run, 0);
  run = detail_run(std::move(e));
  return *run.detail;
}

void compact_run(ListRuns& runs, std::size_t r) {
  if (runs[r].compact()) return;
  ListRun run;
  if (!compact_form(*runs[r].detail, run)) return;
  runs[r] = std::move(run);
  merge_next(runs, r);
  if (r > 0) merge_next(runs, r - 1);
}

void erase_element(ListRuns& runs, ElemPos at) {
  ListRun& run = runs[at.run];
  if (run.compact() && run.len > 1 && at.off + 1 == run.len) {
    run.text.resize(byte_offset(run, at.off));
    --run.len;
    return;
  }
  expand_element(runs, at);
  runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(at.run));
  if (at.run > 0) merge_next(runs, at.run - 1);
}

bool append_compact(ListRuns& runs, const Id& id, const Id& ref, std::string_view text,
                    const Id* succ) {
  if (text.empty() || text.size() != lead_length(text[0])) return false;
  if (!fits(id) || !fits(ref) || id.ctr == 0) return false;
  if (succ && (!fits(*succ) || succ->ctr == 0)) return false;
  ListRun run;
  run.ctr = static_cast<std::uint32_t>(id.ctr);
  run.actor = id.actor;
  run.ref_ctr = static_cast<std::uint32_t>(ref.ctr);
  run.ref_actor = ref.ctr == 0 ? 0 : ref.actor;
  run.succ_ctr = succ ? static_cast<std::uint32_t>(succ->ctr) : 0;
  run.succ_actor = succ ? succ->actor : 0;
  if (!runs.empty() && continues(runs.back(), run)) {
    runs.back().text += text;
    ++runs.back().len;
    return true;
  }
  run.text.assign(text);
  runs.push_back(std::move(run));
  return true;
}

Element take_last(ListRuns& runs) {
  ElemPos at{runs.size() - 1, runs.back().len - 1};
  Element e = std::move(expand_element(runs, at));
  runs.pop_back();
  return e;
}

}  // namespace crdt
