#include "list_runs.h"

namespace crdt {

namespace {

// Bytes of the code point a byte leads. A compact element's value is one
// code point by this measure, so its run's bytes split back the same way.
std::size_t lead_length(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 0x80 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
}

// Byte offset of element `off` in the bytes of a compact run.
std::size_t byte_offset(const ListRun& run, std::string_view bytes, std::uint32_t off) {
  if (run.bytes == run.len) return off;  // one byte each
  std::size_t at = 0;
  for (std::uint32_t k = 0; k < off; ++k) at += lead_length(bytes[at]);
  return at;
}

// Whether `b` continues `a` as one run (its bytes too).
bool continues(const ListRun& a, const ListRun& b) {
  if (!a.compact() || !b.compact() || a.actor != b.actor) return false;
  if (std::uint64_t{a.len} + b.len > kMaxRunLength) return false;
  if (std::uint64_t{a.at} + a.bytes != b.at) return false;
  const std::uint64_t next = std::uint64_t{a.ctr} + a.len;
  if (b.ctr != next || b.ref_actor != a.actor || b.ref_ctr != next - 1) return false;
  if ((a.succ_ctr == 0) != (b.succ_ctr == 0)) return false;
  return a.succ_ctr == 0 ||
         (b.succ_actor == a.succ_actor && b.succ_ctr == std::uint64_t{a.succ_ctr} + a.len);
}

// Whether the bytes end can take another `n`: runs refer to them with
// 32-bit offsets.
bool room_for(const ListRuns& runs, std::size_t n) {
  return runs.text.size() + n <= std::size_t{0xffffffffu};
}

// The header of a compact run of one element, when `e` has that form (its
// bytes not placed yet).
bool compact_header(const Element& e, ListRun& out) {
  if (e.ops.size() != 1) return false;
  const OpRec& op = e.ops[0];
  if (op.action != Action::kSet || op.value.kind != ScalarKind::kString) return false;
  const std::string& v = op.value.text;
  if (v.empty() || v.size() != lead_length(v[0])) return false;
  if (op.succ.size() > 1 || op.increments != 0 || op.hidden_by != op.succ.size()) return false;
  if (e.id.ctr == 0 || (!op.succ.empty() && op.succ[0].ctr == 0)) return false;
  out.ctr = e.id.ctr;
  out.actor = e.id.actor;
  out.ref_ctr = e.ref.ctr;
  out.ref_actor = e.ref.ctr == 0 ? 0 : e.ref.actor;
  out.succ_ctr = op.succ.empty() ? 0 : op.succ[0].ctr;
  out.succ_actor = op.succ.empty() ? 0 : op.succ[0].actor;
  out.len = 1;
  out.detail.reset();
  return true;
}

// Puts `bytes` at the end of the list's bytes, as the bytes of `run`.
void place_bytes(ListRuns& runs, ListRun& run, std::string_view bytes) {
  run.at = static_cast<std::uint32_t>(runs.text.size());
  run.bytes = static_cast<std::uint32_t>(bytes.size());
  runs.text += bytes;
}

// Notes `n` bytes no run refers to any more; once they are half the bytes,
// the bytes are rebuilt from the runs.
void drop_bytes(ListRuns& runs, std::size_t n) {
  runs.unused += n;
  if (runs.unused < 64 || runs.unused * 2 < runs.text.size()) return;
  std::string kept;
  kept.reserve(runs.text.size() - runs.unused);
  for (ListRun& run : runs.runs) {
    if (!run.compact()) continue;
    const std::string_view bytes = runs.text_of(run);
    run.at = static_cast<std::uint32_t>(kept.size());
    kept += bytes;
  }
  runs.text = std::move(kept);
  runs.unused = 0;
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
    const ListRun& head = runs.runs[r];
    const std::size_t at = byte_offset(head, runs.text_of(head), off);
    tail.ctr = head.ctr + off;
    tail.actor = head.actor;
    tail.ref_ctr = head.ctr + off - 1;
    tail.ref_actor = head.actor;
    tail.succ_ctr = head.succ_ctr == 0 ? 0 : head.succ_ctr + off;
    tail.succ_actor = head.succ_actor;
    tail.len = head.len - off;
    tail.at = head.at + static_cast<std::uint32_t>(at);
    tail.bytes = head.bytes - static_cast<std::uint32_t>(at);
  }
  ListRun& head = runs.runs[r];
  head.bytes -= tail.bytes;
  head.len = off;
  runs.runs.insert(runs.runs.begin() + static_cast<std::ptrdiff_t>(r + 1), std::move(tail));
}

// Merges run `r + 1` into run `r` when it continues it.
bool merge_next(ListRuns& runs, std::size_t r) {
  if (r + 1 >= runs.size() || !continues(runs.runs[r], runs.runs[r + 1])) return false;
  runs.runs[r].bytes += runs.runs[r + 1].bytes;
  runs.runs[r].len += runs.runs[r + 1].len;
  runs.runs.erase(runs.runs.begin() + static_cast<std::ptrdiff_t>(r + 1));
  return true;
}

}  // namespace

bool run_contains(const ListRun& run, const Id& id) {
  if (!run.compact()) return run.detail->id == id;
  return run.actor == id.actor && id.ctr >= run.ctr && id.ctr - run.ctr < run.len;
}

Id elem_id(const ListRun& run, std::uint32_t off) {
  if (!run.compact()) return run.detail->id;
  return Id{run.ctr + off, run.actor};
}

Id elem_ref(const ListRun& run, std::uint32_t off) {
  if (!run.compact()) return run.detail->ref;
  if (off > 0) return Id{run.ctr + off - 1, run.actor};
  return run.ref_ctr == 0 ? Id{} : Id{run.ref_ctr, run.ref_actor};
}

std::string_view elem_text(const ListRuns& runs, ElemPos at) {
  const ListRun& run = runs[at.run];
  const std::string_view bytes = runs.text_of(run);
  const std::size_t from = byte_offset(run, bytes, at.off);
  return bytes.substr(from, lead_length(bytes[from]));
}

std::size_t run_visible(const ListRun& run) {
  if (!run.compact()) return run.detail->visible() ? 1 : 0;
  return run.succ_ctr == 0 ? run.len : 0;
}

std::size_t code_point_length(char lead) { return lead_length(lead); }

void compact_elem_op(const ListRuns& runs, ElemPos at, std::string_view text, OpRec& scratch) {
  const ListRun& run = runs[at.run];
  scratch.id = elem_id(run, at.off);
  scratch.action = Action::kSet;
  scratch.value.kind = ScalarKind::kString;
  scratch.value.text.assign(text);
  scratch.increments = 0;
  scratch.succ = IdList();
  scratch.hidden_by = 0;
  if (run.succ_ctr != 0) {
    scratch.succ.push_back(Id{run.succ_ctr + at.off, run.succ_actor});
    scratch.hidden_by = 1;
  }
}

std::span<const OpRec> elem_ops_view(const ListRuns& runs, ElemPos at, OpRec& scratch) {
  const ListRun& run = runs[at.run];
  if (!run.compact()) return run.detail->ops;
  compact_elem_op(runs, at, elem_text(runs, at), scratch);
  return std::span<const OpRec>(&scratch, 1);
}

std::vector<OpRec> elem_ops(const ListRuns& runs, ElemPos at) {
  OpRec scratch;
  const auto ops = elem_ops_view(runs, at, scratch);
  return std::vector<OpRec>(ops.begin(), ops.end());
}

ElemPos insert_element(ListRuns& runs, ElemPos at, Element e) {
  if (at.run < runs.size() && at.off > 0) {
    if (at.off < runs[at.run].len) split(runs, at.run, at.off);
    ++at.run;
    at.off = 0;
  }
  ListRun run;
  if (compact_header(e, run) && room_for(runs, e.ops[0].value.text.size())) {
    place_bytes(runs, run, e.ops[0].value.text);
  } else {
    run = detail_run(std::move(e));
  }
  // Typing: the element continues the run before it.
  if (at.run > 0 && continues(runs[at.run - 1], run)) {
    ListRun& prev = runs[at.run - 1];
    prev.bytes += run.bytes;
    const std::uint32_t off = prev.len++;
    merge_next(runs, at.run - 1);
    return ElemPos{at.run - 1, off};
  }
  runs.runs.insert(runs.runs.begin() + static_cast<std::ptrdiff_t>(at.run), std::move(run));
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
  Element e;
  e.id = elem_id(runs[at.run], 0);
  e.ref = elem_ref(runs[at.run], 0);
  e.ops = elem_ops(runs, at);
  const std::size_t freed = runs[at.run].bytes;
  runs[at.run] = detail_run(std::move(e));
  drop_bytes(runs, freed);
  return *runs[at.run].detail;
}

void compact_run(ListRuns& runs, std::size_t r) {
  if (runs[r].compact()) return;
  ListRun run;
  const Element& e = *runs[r].detail;
  if (!compact_header(e, run) || !room_for(runs, e.ops[0].value.text.size())) return;
  // The element's bytes are often still in place right after the run
  // before it (it was split out of that run for a deletion or an undone
  // op): taken from there, the two may merge again.
  const std::string& v = e.ops[0].value.text;
  bool placed = false;
  if (r > 0 && runs[r - 1].compact()) {
    const std::size_t end = std::size_t{runs[r - 1].at} + runs[r - 1].bytes;
    if (end + v.size() <= runs.text.size() && runs.text.compare(end, v.size(), v) == 0) {
      run.at = static_cast<std::uint32_t>(end);
      run.bytes = static_cast<std::uint32_t>(v.size());
      placed = true;
    }
  }
  if (!placed) place_bytes(runs, run, v);
  runs[r] = std::move(run);
  merge_next(runs, r);
  if (r > 0) merge_next(runs, r - 1);
}

void erase_element(ListRuns& runs, ElemPos at) {
  ListRun& run = runs[at.run];
  if (run.compact() && run.len > 1 && at.off + 1 == run.len) {
    const auto keep = static_cast<std::uint32_t>(byte_offset(run, runs.text_of(run), at.off));
    const std::size_t freed = run.bytes - keep;
    run.bytes = keep;
    --run.len;
    drop_bytes(runs, freed);
    return;
  }
  expand_element(runs, at);
  runs.runs.erase(runs.runs.begin() + static_cast<std::ptrdiff_t>(at.run));
  if (at.run > 0) merge_next(runs, at.run - 1);
}

bool append_compact(ListRuns& runs, const Id& id, const Id& ref, std::string_view text,
                    const Id* succ) {
  if (text.empty() || text.size() != lead_length(text[0])) return false;
  if (id.ctr == 0 || (succ && succ->ctr == 0)) return false;
  if (!room_for(runs, text.size())) return false;
  ListRun run;
  run.ctr = id.ctr;
  run.actor = id.actor;
  run.ref_ctr = ref.ctr;
  run.ref_actor = ref.ctr == 0 ? 0 : ref.actor;
  run.succ_ctr = succ ? succ->ctr : 0;
  run.succ_actor = succ ? succ->actor : 0;
  place_bytes(runs, run, text);
  if (!runs.empty() && continues(runs.runs.back(), run)) {
    runs.runs.back().bytes += run.bytes;
    ++runs.runs.back().len;
    return true;
  }
  runs.runs.push_back(std::move(run));
  return true;
}

Element take_last(ListRuns& runs) {
  ElemPos at{runs.size() - 1, runs.back().len - 1};
  Element e = std::move(expand_element(runs, at));
  runs.runs.pop_back();
  return e;
}

}  // namespace crdt
