// The elements of a list or text, in document order, as runs.
//
// A run holds elements that one actor inserted with consecutive counters,
// each right after the one before: the first element's id, the element it
// was inserted after, the run's length and the UTF-8 of its elements, one
// code point each. Element k of a run has the counter of the first plus k
// and was inserted after element k - 1. The elements of a run are all live
// or all deleted, and a deleted run's successors are consecutive ops of one
// actor (element k deleted by the first successor's counter plus k), so a
// typed word stays one record until an element inside it is given another
// operation.
//
// The runs' bytes live in one string per list (runs refer to a range of
// it), so a run costs a fixed record and its bytes; a run typed on grows at
// the string's end. Bytes no run refers to any more (an undone insert, an
// element turned to full form) are dropped once they are half the string.
//
// An element that needs more (several ops, an overwrite, a value that is not
// one code point, a conflict) is a run of its own holding the full element.
// The functions below keep the runs in that form: an element given an op is
// split out to a run of its own, and a run that qualifies again merges with
// its neighbours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "op_rec.h"

namespace crdt {

// An element's place: its run and its offset in it.
struct ElemPos {
  std::size_t run = 0;
  std::uint32_t off = 0;
};

struct Element {
  Id id;                   // the inserting operation
  Id ref;                  // the element it was inserted after (ctr 0: the head)
  std::vector<OpRec> ops;  // ops[0] is the inserting operation
  bool visible() const {
    for (const auto& op : ops)
      if (op.visible()) return true;
    return false;
  }
};

struct ListRun {
  std::uint32_t ctr = 0;  // the first element's id
  std::uint32_t actor = 0;
  std::uint32_t ref_ctr = 0;  // the element the first was inserted after (0: the head)
  std::uint32_t ref_actor = 0;
  std::uint32_t succ_ctr = 0;  // 0: live; else the first element's deleting op
  std::uint32_t succ_actor = 0;
  std::uint32_t len = 1;
  std::uint32_t at = 0;             // the elements' code points: `bytes` bytes from
  std::uint32_t bytes = 0;          // `at` in ListRuns::text, when compact
  std::unique_ptr<Element> detail;  // the one element of a run in full form

  ListRun() = default;
  ListRun(ListRun&&) noexcept = default;
  ListRun& operator=(ListRun&&) noexcept = default;
  // A copy holds a copy of the full element too.
  ListRun(const ListRun& other)
      : ctr(other.ctr),
        actor(other.actor),
        ref_ctr(other.ref_ctr),
        ref_actor(other.ref_actor),
        succ_ctr(other.succ_ctr),
        succ_actor(other.succ_actor),
        len(other.len),
        at(other.at),
        bytes(other.bytes),
        detail(other.detail ? std::make_unique<Element>(*other.detail) : nullptr) {}
  ListRun& operator=(const ListRun& other) {
    if (this != &other) *this = ListRun(other);
    return *this;
  }

  bool compact() const { return detail == nullptr; }
};

// The runs of one list or text, with their bytes. The functions below keep
// its invariant: a compact run's bytes are text[at, at + bytes), and
// `unused` counts the bytes of `text` no run refers to.
struct ListRuns {
  std::vector<ListRun> runs;
  std::string text;
  std::size_t unused = 0;

  std::size_t size() const { return runs.size(); }
  bool empty() const { return runs.empty(); }
  const ListRun& operator[](std::size_t i) const { return runs[i]; }
  ListRun& operator[](std::size_t i) { return runs[i]; }
  const ListRun& back() const { return runs.back(); }
  std::vector<ListRun>::const_iterator begin() const { return runs.begin(); }
  std::vector<ListRun>::const_iterator end() const { return runs.end(); }
  // The code points of the compact run `run`.
  std::string_view text_of(const ListRun& run) const {
    return std::string_view(text).substr(run.at, run.bytes);
  }
  // Drops the room kept for growth (after a load).
  void shrink_to_fit() {
    runs.shrink_to_fit();
    text.shrink_to_fit();
  }
};

// Longest compact run: finding an element's bytes scans its run.
inline constexpr std::uint32_t kMaxRunLength = 256;

bool run_contains(const ListRun& run, const Id& id);
Id elem_id(const ListRun& run, std::uint32_t off);
Id elem_ref(const ListRun& run, std::uint32_t off);
// The value of element `at` (compact).
std::string_view elem_text(const ListRuns& runs, ElemPos at);
// Visible elements of the run.
std::size_t run_visible(const ListRun& run);
// The element's ops in full form (the inserting op first).
std::vector<OpRec> elem_ops(const ListRuns& runs, ElemPos at);
// The element's ops without a copy; for a compact element the one op is
// built in `scratch`, which the span then refers to.
std::span<const OpRec> elem_ops_view(const ListRuns& runs, ElemPos at, OpRec& scratch);
// Builds in `scratch` the one op of compact element `at`, whose value
// `text` the caller has read.
void compact_elem_op(const ListRuns& runs, ElemPos at, std::string_view text, OpRec& scratch);
// Bytes of the UTF-8 code point that `lead` starts.
std::size_t code_point_length(char lead);
// Calls visit(k, ops) for each element k of run `r` in order, with the ops
// elem_ops_view gives it, reading the run's bytes once (elem_ops_view scans
// them from the run's start for each element).
template <class Visit>
void for_each_elem_ops(const ListRuns& runs, std::size_t r, OpRec& scratch, Visit&& visit) {
  const ListRun& run = runs[r];
  if (!run.compact()) {
    for (std::uint32_t k = 0; k < run.len; ++k) visit(k, std::span<const OpRec>(run.detail->ops));
    return;
  }
  const std::string_view bytes = runs.text_of(run);
  std::size_t at = 0;
  for (std::uint32_t k = 0; k < run.len; ++k) {
    const std::size_t n = code_point_length(bytes[at]);
    compact_elem_op(runs, ElemPos{r, k}, bytes.substr(at, n), scratch);
    at += n;
    visit(k, std::span<const OpRec>(&scratch, 1));
  }
}

// Inserts `e` before the element at `at` (`at.off` may be the run's length:
// after its last element); splits the run there when needed. Returns the
// place of the new element.
ElemPos insert_element(ListRuns& runs, ElemPos at, Element e);
// The element at `at` in full form, in a run of its own; `at` is updated to
// that run. The reference stays valid until `runs` changes.
Element& expand_element(ListRuns& runs, ElemPos& at);
// Puts the run `run` back into compact form when its element qualifies, and
// merges it with its neighbours when they continue each other.
void compact_run(ListRuns& runs, std::size_t run);
// Removes the element at `at`.
void erase_element(ListRuns& runs, ElemPos at);
// Appends a live element (`succ` null) or a deleted one, inserted by a set
// of the string `text`, as a compact element; false, with `runs`
// unchanged, when it needs the full form.
bool append_compact(ListRuns& runs, const Id& id, const Id& ref, std::string_view text,
                    const Id* succ);
// Takes the last element out of `runs`, in full form. REQUIRES: not empty.
Element take_last(ListRuns& runs);

}  // namespace crdt
