#include "foundation/sync/link/link_channel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "foundation/sync/channel/fair_select.h"
#include "foundation/sync/channel/frame_buffers.h"

namespace tavrel::core {
namespace {

// A large reassembly buffer is fresh for every message: faulted in page by
// page it costs a fault per 4 KiB (16,384 for 64 MiB), a large part of
// receiving it. Where the system offers huge pages on request, its aligned
// interior asks for them before anything is written there.
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

void prefer_huge_pages(const Bytes& buffer) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (buffer.capacity() < 4 * kHugePage) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(buffer.data());
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + buffer.capacity()) & ~(kHugePage - 1);
  // Only a hint: a refusal changes nothing.
  if (last > first) (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)buffer;
#endif
}

// The rest of those faults are taken off the link's thread: the buffer's
// pages, the unaligned head and tail (small pages) as well as the huge
// pages between, are faulted in by helpers, a slice per job from the front,
// while the first chunks are still arriving. A job only asks the system to
// map pages writable (it reads and writes no byte) and does nothing once
// `wanted` is gone: the message was complete, all of it written here.
void prefault_pages(const Bytes& buffer, const HelperPost& post, std::weak_ptr<const void> wanted) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  if (!post || buffer.capacity() < 4 * kHugePage) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(buffer.data()) & ~(page - 1);
  const std::uintptr_t end =
      (reinterpret_cast<std::uintptr_t>(buffer.data()) + buffer.capacity()) & ~(page - 1);
  for (std::uintptr_t at = begin; at < end;) {
    const std::uintptr_t next = std::min(end, (at + kHugePage) & ~(kHugePage - 1));
    post([at, size = next - at, wanted] {
      if (wanted.expired()) return;
      // Only a hint: a refusal leaves the faults to the writes.
      (void)::madvise(reinterpret_cast<void*>(at), size, MADV_POPULATE_WRITE);
    });
    at = next;
  }
#else
  (void)buffer;
  (void)post;
  (void)wanted;
#endif
}

// A frame's buffer holding `flag`, with room for its chunk and the tag.
Bytes frame_buffer(std::uint8_t flag, std::size_t chunk_size) {
  // A large frame goes out in a kept buffer (the pump gives it back once
  // written).
  const std::size_t size = kLinkFrameOverhead + chunk_size;
  Bytes frame = size >= kLargeFrame ? take_frame_buffer() : Bytes();
  frame.clear();
  frame.reserve(size);
  frame.push_back(flag);
  return frame;
}

}  // namespace

std::optional<LinkChannel::ReceivedMessage> LinkChannel::take_received_parts() {
  if (received_.empty()) return std::nullopt;
  ReceivedMessage message = std::move(received_.front());
  received_.pop_front();
  return message;
}

std::optional<Bytes> LinkChannel::take_received() {
  auto message = take_received_parts();
  if (!message) return std::nullopt;
  Bytes whole = std::move(message->head);
  whole.insert(whole.end(), message->body.begin(), message->body.end());
  return whole;
}

bool LinkChannel::seal_frame(Bytes frame) {
  // Room for the tag behind the plaintext; the frame is encrypted where it
  // lies, so its bytes are written once before the cipher.
  frame.resize(frame.size() + ::crypto::noise::kTagSize);
  if (!transport_.encrypt_in_place(frame)) return false;
  outgoing_frames_.push_back(std::move(frame));
  return true;
}

bool LinkChannel::seal_link_frame(std::uint8_t flag, ByteView chunk) {
  if (chunk.size() > kMaxLinkChunk) return false;
  Bytes frame = frame_buffer(flag, chunk.size());
  frame.insert(frame.end(), chunk.begin(), chunk.end());
  return seal_frame(std::move(frame));
}

void LinkChannel::queue_message(std::vector<Bytes> parts) {
  QueuedMessage message;
  for (const Bytes& part : parts) message.left += part.size();
  message.parts = std::make_shared<const std::vector<Bytes>>(std::move(parts));
  queued_.push_back(std::move(message));
}

bool LinkChannel::seal_queued_frame() {
  QueuedMessage& message = queued_.front();
  const std::size_t size = std::min(kMaxLinkChunk, message.left);
  const bool last = size == message.left;
  // The chunk is gathered from the parts straight into its frame.
  Bytes plaintext = frame_buffer(last ? kLastChunk : kMoreChunks, size);
  for (std::size_t wanted = size; wanted > 0;) {
    const Bytes& part = (*message.parts)[message.part];
    const std::size_t taken = std::min(wanted, part.size() - message.offset);
    const auto from = part.begin() + static_cast<std::ptrdiff_t>(message.offset);
    plaintext.insert(plaintext.end(), from, from + static_cast<std::ptrdiff_t>(taken));
    message.offset += taken;
    wanted -= taken;
    if (message.offset == part.size()) {
      ++message.part;
      message.offset = 0;
    }
  }
  message.left -= size;
  if (!seal_frame(std::move(plaintext))) return false;
  if (last) queued_.pop_front();
  return true;
}

namespace {

// Where a frame's chunk starts among a message's parts, and its size.
struct ChunkCursor {
  std::size_t part = 0;
  std::size_t offset = 0;
  std::size_t size = 0;
};

// Everything a run of frames being sealed touches, shared by the run's
// pieces (a helper may finish its piece after the channel has moved on).
struct SealRun {
  explicit SealRun(::crypto::noise::NonceRun nonces) : run(std::move(nonces)) {}
  // The frames not handed on (the run's spare outputs) are kept for later
  // frames.
  ~SealRun() {
    for (auto& outputs : frames) {
      for (Bytes& frame : outputs) give_back_frame_buffer(std::move(frame));
    }
  }
  SealRun(const SealRun&) = delete;
  SealRun& operator=(const SealRun&) = delete;

  ::crypto::noise::NonceRun run;
  std::shared_ptr<const std::vector<Bytes>> parts;
  std::vector<ChunkCursor> cursors;
  std::vector<std::uint8_t> flags;
  // Each frame's buffer twice over: its first output (made before the run,
  // so helpers never allocate), and the second, made by the caller when it
  // has to run a piece again.
  std::array<std::vector<Bytes>, 2> frames;
  std::array<std::vector<std::uint8_t>, 2> sealed;

  void seal(std::size_t i, bool second) {
    Bytes& frame = frames[second ? 1 : 0][i];
    if (second) frame = frame_buffer(flags[i], cursors[i].size);
    ChunkCursor from = cursors[i];
    for (std::size_t wanted = from.size; wanted > 0;) {
      const Bytes& part = (*parts)[from.part];
      const std::size_t taken = std::min(wanted, part.size() - from.offset);
      const auto begin = part.begin() + static_cast<std::ptrdiff_t>(from.offset);
      frame.insert(frame.end(), begin, begin + static_cast<std::ptrdiff_t>(taken));
      from.offset += taken;
      wanted -= taken;
      if (from.offset == part.size()) {
        ++from.part;
        from.offset = 0;
      }
    }
    frame.resize(frame.size() + ::crypto::noise::kTagSize);
    sealed[second ? 1 : 0][i] = run.seal_in_place(i, {}, frame) ? 1 : 0;
  }
};

}  // namespace

// A window of received frames being opened, shared with the helper (which
// may still hold it after the channel has let it go). Frames take the
// window's nonces in the order they arrive; the channel's thread and the
// helper each claim the lowest frame nobody has claimed and open it in its
// own buffer, so opening goes on while later frames are still arriving;
// the channel takes the opened frames into messages in order.
//
// A slot is written by the channel before `published` passes it, then by
// whoever claimed it until its state leaves kWaiting, then only read by the
// channel. A claimed frame is being opened right now (claiming is done by
// the opener itself), so waiting for it never waits on the runtime's queue.
struct LinkOpenWindow {
  static constexpr std::uint8_t kWaiting = 0, kOpened = 1, kRefused = 2;

  LinkOpenWindow(::crypto::noise::NonceRun nonces, WakerPtr woken)
      : run(std::move(nonces)),
        frames(run.size()),
        state(new std::atomic<std::uint8_t>[run.size()]),
        waker(std::move(woken)) {
    for (std::size_t i = 0; i < run.size(); ++i)
      state[i].store(kWaiting, std::memory_order_relaxed);
  }
  // The frames' buffers are kept for later frames.
  ~LinkOpenWindow() {
    for (Bytes& frame : frames) give_back_frame_buffer(std::move(frame));
  }
  LinkOpenWindow(const LinkOpenWindow&) = delete;
  LinkOpenWindow& operator=(const LinkOpenWindow&) = delete;

  std::size_t capacity() const { return frames.size(); }
  bool full() const { return published.load(std::memory_order_relaxed) == capacity(); }

  // Puts the next arrived frame into the window (channel only).
  void publish(Bytes frame) {
    const std::size_t at = published.load(std::memory_order_relaxed);
    frames[at] = std::move(frame);
    published.store(at + 1, std::memory_order_release);
  }

  // Claims the lowest frame not claimed yet and opens it where it lies: its
  // plaintext ([flag][chunk]) then fills the front of its buffer. False when
  // every published frame is claimed.
  bool open_one() {
    std::size_t at = next.load(std::memory_order_relaxed);
    do {
      if (at >= published.load(std::memory_order_acquire)) return false;
    } while (!next.compare_exchange_weak(at, at + 1, std::memory_order_relaxed));
    Bytes& frame = frames[at];
    bool opened = false;
    if (frame.size() >= kLinkFrameOverhead) {
      const std::span<std::uint8_t> bytes(frame);
      opened = run.open_into(at, {}, bytes, bytes.first(frame.size() - ::crypto::noise::kTagSize))
                   .has_value();
    }
    state[at].store(opened ? kOpened : kRefused, std::memory_order_release);
    return true;
  }
  bool unclaimed() const {
    return next.load(std::memory_order_relaxed) < published.load(std::memory_order_acquire);
  }

  ::crypto::noise::NonceRun run;
  std::vector<Bytes> frames;
  std::unique_ptr<std::atomic<std::uint8_t>[]> state;
  // Woken each time the helper has opened a frame (none for a channel
  // opening frames synchronously).
  const WakerPtr waker;
  std::atomic<std::size_t> published{0};
  std::atomic<std::size_t> next{0};
  // Whether a helper turn is queued or running.
  std::atomic<bool> helping{false};
  // The frames taken into messages (channel only).
  std::size_t accepted = 0;
};

namespace {

// A helper's turn: one frame, then the next turn is queued behind whatever
// else waits on the runtime (the connection's pump among it) while frames
// are left. A helper that finds none left stops, unless frames were
// published in the meantime (the publisher only queues a helper when none
// is helping).
void help_open(const std::shared_ptr<LinkOpenWindow>& window, const HelperPost& post) {
  for (;;) {
    if (window->open_one()) {
      if (window->waker) window->waker->wake();
      if (window->unclaimed()) {
        post([window, post] { help_open(window, post); });
        return;
      }
    }
    // Both ends of the hand-over exchange the flag, so whichever comes
    // second sees what the other published.
    (void)window->helping.exchange(false);
    if (!window->unclaimed() || window->helping.exchange(true)) return;
  }
}

}  // namespace

bool LinkChannel::seal_queued_frames() {
  QueuedMessage& message = queued_.front();
  // A run holds whole frames of this message only (an empty message is
  // one frame); a run that cannot take its nonces falls back to single
  // frames, which stop exactly where the nonces end.
  const std::size_t frames_left =
      message.left == 0 ? 1 : (message.left + kMaxLinkChunk - 1) / kMaxLinkChunk;
  const std::size_t count = std::min(kLinkFrameRun, frames_left);
  if (count == 1 || !post_) return seal_queued_frame();
  auto nonces = transport_.sending().start_run(count);
  if (!nonces) return seal_queued_frame();

  // The frames' buffers are made here (the pieces only copy and seal);
  // each frame's chunk is found among the parts.
  auto job = std::make_shared<SealRun>(std::move(*nonces));
  job->parts = message.parts;
  job->cursors.resize(count + 1);
  ChunkCursor at{message.part, message.offset, 0};
  std::size_t left = message.left;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t size = std::min(kMaxLinkChunk, left);
    job->cursors[i] = ChunkCursor{at.part, at.offset, size};
    job->flags.push_back(size == left ? kLastChunk : kMoreChunks);
    job->frames[0].push_back(frame_buffer(job->flags[i], size));
    for (std::size_t wanted = size; wanted > 0;) {
      const std::size_t taken = std::min(wanted, (*message.parts)[at.part].size() - at.offset);
      at.offset += taken;
      wanted -= taken;
      if (at.offset == (*message.parts)[at.part].size()) {
        ++at.part;
        at.offset = 0;
      }
    }
    left -= size;
  }
  job->cursors[count] = at;
  job->frames[1].resize(count);
  job->sealed[0].assign(count, 0);
  job->sealed[1].assign(count, 0);
  const std::vector<std::uint8_t> second =
      run_shared(post_, kLinkRunHelpers, count,
                 std::make_shared<const SharedPiece>(
                     [job](std::size_t i, bool again) { job->seal(i, again); }));

  std::size_t done = 0;
  while (done < count && job->sealed[second[done]][done] != 0) ++done;
  transport_.sending().finish_run(job->run, done);
  for (std::size_t i = 0; i < done; ++i) {
    outgoing_frames_.push_back(std::move(job->frames[second[i]][i]));
  }
  // The message continues after the last frame sealed.
  const ChunkCursor& next = job->cursors[done];
  for (std::size_t i = 0; i < done; ++i) message.left -= job->cursors[i].size;
  message.part = next.part;
  message.offset = next.offset;
  if (done < count) return false;
  if (message.left == 0) queued_.pop_front();
  return true;
}

bool LinkChannel::open_link_frame(ByteView frame, std::size_t limit) {
  if (frame.size() < kLinkFrameOverhead) return false;
  const std::size_t chunk = frame.size() - kLinkFrameOverhead;
  if (assembling() + chunk > limit) return false;
  // The plaintext ([flag][chunk]) lands in a buffer kept from frame to
  // frame, then only its chunk is appended to the message.
  opened_.resize(chunk + 1);
  if (!transport_.decrypt_into(frame, opened_)) return false;
  return accept_chunk(opened_[0], ByteView(opened_).subspan(1), limit);
}

bool LinkChannel::open_link_frames(std::span<Bytes> frames, std::size_t limit) {
  std::size_t taken = 0;
  const FrameSource source = [&]() -> std::optional<Bytes> {
    if (taken == frames.size()) return std::nullopt;
    return std::move(frames[taken++]);
  };
  for (;;) {
    const PumpStep step = open_arrivals(limit, source);
    if (step == PumpStep::kFailed) return false;
    if (taken == frames.size() && !window_) return true;
    // A frame the helper is opening now is done within a moment.
    if (step == PumpStep::kIdle) std::this_thread::yield();
  }
}

bool LinkChannel::accept_chunk(std::uint8_t flag, ByteView chunk, std::size_t limit) {
  if (flag != kMoreChunks && flag != kLastChunk) return false;
  if (flag == kMoreChunks && assembling() == 0) {
    start_message(chunk, limit);
  } else {
    Bytes& into = split_ ? body_ : assembly_;
    into.insert(into.end(), chunk.begin(), chunk.end());
  }
  if (flag == kLastChunk) {
    // Room promised by a first chunk and never used is given back.
    Bytes& grown = split_ ? body_ : assembly_;
    if (grown.capacity() / 2 > grown.size()) grown.shrink_to_fit();
    received_.push_back(ReceivedMessage{std::move(assembly_), std::move(body_)});
    assembly_ = Bytes();
    body_ = Bytes();
    prefaulting_.reset();
    split_ = false;
  }
  return true;
}

LinkChannel::PumpStep LinkChannel::open_arrivals(std::size_t limit, const FrameSource& source) {
  bool progressed = false;
  if (!window_) {
    std::optional<Bytes> frame = source();
    if (!frame) return PumpStep::kIdle;
    // A small frame, or one on a channel that shares no work, is opened
    // here at once; so is every frame once too few nonces are left for a
    // window (single frames stop exactly where the nonces end).
    std::optional<::crypto::noise::NonceRun> nonces;
    if (post_ && frame->size() >= kLargeFrame) {
      if (auto started = transport_.receiving().start_run(kLinkOpenWindow)) {
        nonces.emplace(std::move(*started));
      }
    }
    if (!nonces) {
      const bool opened = open_link_frame(*frame, limit);
      give_back_frame_buffer(std::move(*frame));
      return opened ? PumpStep::kReceived : PumpStep::kFailed;
    }
    window_ = std::make_shared<LinkOpenWindow>(std::move(*nonces), attached_);
    window_->publish(std::move(*frame));
    progressed = true;
  }
  LinkOpenWindow& window = *window_;
  bool caught_up = false;
  while (!window.full()) {
    std::optional<Bytes> frame = source();
    if (!frame) {
      caught_up = true;
      break;
    }
    window.publish(std::move(*frame));
    progressed = true;
  }
  if (progressed && window.unclaimed() && !window.helping.exchange(true)) {
    post_([shared = window_, post = post_] { help_open(shared, post); });
  }

  // The opened frames are taken in order with the checks a single frame
  // gets, and the counter ends where single frames would have left it:
  // before a frame refused unopened (too short, over the limit, not
  // authentic), after one with a bad flag. This thread opens a frame itself
  // when the next one in order is still waiting.
  ::crypto::noise::CipherState& receiving = transport_.receiving();
  const std::size_t published = window.published.load(std::memory_order_relaxed);
  bool opened_here = false;
  while (window.accepted < published) {
    const std::size_t at = window.accepted;
    const std::uint8_t state = window.state[at].load(std::memory_order_acquire);
    if (state == LinkOpenWindow::kWaiting) {
      if (opened_here || !window.open_one()) break;
      opened_here = true;
      continue;
    }
    Bytes& frame = window.frames[at];
    const std::size_t size = frame.size();
    const bool fits =
        size >= kLinkFrameOverhead && assembling() + (size - kLinkFrameOverhead) <= limit;
    if (!fits || state == LinkOpenWindow::kRefused) {
      receiving.finish_run(window.run, at);
      window_.reset();
      return PumpStep::kFailed;
    }
    if (!accept_chunk(frame[0], ByteView(frame).subspan(1, size - kLinkFrameOverhead), limit)) {
      receiving.finish_run(window.run, at + 1);
      window_.reset();
      return PumpStep::kFailed;
    }
    give_back_frame_buffer(std::move(frame));
    ++window.accepted;
    progressed = true;
  }
  // The window closes once all of it is taken, or when it has caught up
  // with the arrivals; the next frame starts a new one.
  if (window.accepted == window.capacity() || (window.accepted == published && caught_up)) {
    receiving.finish_run(window.run, window.accepted);
    window_.reset();
  }
  return progressed || opened_here ? PumpStep::kReceived : PumpStep::kIdle;
}

LinkChannel::PumpStep LinkChannel::receive_frames(std::size_t limit) {
  return open_arrivals(limit, [this] { return incoming_.try_receive(); });
}

void LinkChannel::start_message(ByteView first_chunk, std::size_t limit) {
  // The first chunk of a longer message: room for all of it at once (as
  // far as the limit allows) rather than growing it frame by frame.
  const std::size_t expected = size_hint_ != nullptr ? size_hint_(first_chunk) : 0;
  const std::size_t room = expected > first_chunk.size() ? std::min(limit, expected) : 0;
  const std::size_t body = body_hint_ != nullptr ? body_hint_(first_chunk) : 0;
  if (body > 0 && body <= first_chunk.size() && body < room) {
    split_ = true;
    assembly_.assign(first_chunk.begin(), first_chunk.begin() + static_cast<std::ptrdiff_t>(body));
    body_.reserve(room - body);
    prefer_huge_pages(body_);
    prefaulting_ = std::make_shared<const bool>(true);
    prefault_pages(body_, post_, prefaulting_);
    body_.insert(body_.end(), first_chunk.begin() + static_cast<std::ptrdiff_t>(body),
                 first_chunk.end());
    return;
  }
  if (room > 0) {
    assembly_.reserve(room);
    prefer_huge_pages(assembly_);
    prefaulting_ = std::make_shared<const bool>(true);
    prefault_pages(assembly_, post_, prefaulting_);
  }
  assembly_.insert(assembly_.end(), first_chunk.begin(), first_chunk.end());
}

bool LinkChannel::seal_message(ByteView message) {
  while (!queued_.empty()) {
    if (!seal_queued_frames()) return false;
  }
  std::size_t offset = 0;
  do {
    const std::size_t size = std::min(kMaxLinkChunk, message.size() - offset);
    const bool last = offset + size == message.size();
    if (!seal_link_frame(last ? kLastChunk : kMoreChunks, message.subspan(offset, size))) {
      return false;
    }
    offset += size;
  } while (offset < message.size());
  return true;
}

LinkChannel::PumpStep LinkChannel::try_pump(std::size_t limit, const WakerPtr& waker) {
  if (waker != attached_) {
    incoming_.attach(waker);
    attached_ = waker;
  }
  const std::size_t start = fair_select_start(2);
  for (std::size_t i = 0; i < 2; ++i) {
    if ((start + i) % 2 == 0) {
      if (outgoing_frames_.empty()) {
        if (queued_.empty()) continue;
        if (!seal_queued_frames()) return PumpStep::kFailed;
      }
      const SendStatus status = outgoing_.try_send(outgoing_frames_.front(), waker);
      if (status == SendStatus::kClosed) {
        // The connection is gone, but what the peer sent before it went
        // (its session's Close with the reason) is still read first,
        // including frames the helper is opening now.
        const PumpStep step = receive_frames(limit);
        if (step != PumpStep::kIdle) return step;
        return window_ ? PumpStep::kIdle : PumpStep::kFailed;
      }
      if (status == SendStatus::kSent) {
        outgoing_frames_.pop_front();
        return PumpStep::kSent;
      }
    } else {
      const PumpStep step = receive_frames(limit);
      if (step != PumpStep::kIdle) return step;
      if (incoming_.closed() && !window_) return PumpStep::kFailed;
    }
  }
  return PumpStep::kIdle;
}

}  // namespace tavrel::core
