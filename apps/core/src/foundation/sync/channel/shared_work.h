// Work shared with the sync runtime's other threads: a job of independent
// pieces is run by the calling thread together with helpers handed to the
// runtime. The caller takes pieces itself until none are left and never
// waits long for a helper: a piece a helper is still running a moment
// later (on a busy machine a helper may be stopped mid-piece for a long
// while) is run again by the caller into the piece's second output. So a
// busy or stopped runtime makes a job slower, never stuck, and two jobs on
// the runtime's two threads cannot wait for each other.
//
// A helper runs one piece and, while pieces are left, hands itself back to
// the runtime for the next: whatever else was queued on the runtime in the
// meantime (a connection's reading or writing) runs between its pieces
// instead of waiting until the job has none left.
//
// Thread rules: any thread may run a job. Its pieces run on the caller's
// thread and on the helpers' at once: each writes only its own outputs,
// none may throw, and everything they touch must be owned by the piece
// function itself, since a helper may still be running after the call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tavrel::core {

// Hands a helper to the runtime, to run once on one of its threads (or
// never, when the runtime stops first).
using HelperPost = std::function<void(std::function<void()>)>;

// One piece of a job: piece(index, false) writes the piece's first output;
// piece(index, true), only ever called by the caller, its second.
using SharedPiece = std::function<void(std::size_t index, bool second)>;

// Runs every piece of [0, count) once into its first output, on this
// thread and on at most `helpers` helpers handed to `post` (none when
// `post` is empty or there is a single piece), or again into its second
// output when a helper still had it. The answer tells, for each piece,
// whether its result is in the second output (the first may then still
// be written by the helper: it is to be left alone).
std::vector<std::uint8_t> run_shared(const HelperPost& post, std::size_t helpers, std::size_t count,
                                     std::shared_ptr<const SharedPiece> piece);

}  // namespace tavrel::core
