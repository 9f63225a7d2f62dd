#include "foundation/sync/link/link_channel.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
// pages between, are faulted in by helpers from the front, while the first
// chunks are still arriving. One slice is faulted in per job, and the next
// job is queued behind whatever else waits on the runtime: faulting never
// holds more than one of its threads, so the connection's reading and the
// opening go on meanwhile. A job only asks the system to map pages
// writable (it reads and writes no byte) and does nothing once `wanted` is
// gone: the message was complete, all of it written here.
void prefault_from(std::uintptr_t at, std::uintptr_t end, HelperPost post,
                   std::weak_ptr<const void> wanted) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  if (at >= end || wanted.expired()) return;
  const std::uintptr_t next = std::min(end, (at + kHugePage) & ~(kHugePage - 1));
  // Only a hint: a refusal leaves the faults to the writes.
  (void)::madvise(reinterpret_cast<void*>(at), next - at, MADV_POPULATE_WRITE);
  if (next >= end) return;
  HelperPost again = post;
  again([next, end, post = std::move(post), wanted = std::move(wanted)]() mutable {
    prefault_from(next, end, std::move(post), std::move(wanted));
  });
#else
  (void)at;
  (void)end;
  (void)post;
  (void)wanted;
#endif
}

void prefault_pages(const Bytes& buffer, const HelperPost& post, std::weak_ptr<const void> wanted) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  if (!post || buffer.capacity() < 4 * kHugePage) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(buffer.data()) & ~(page - 1);
  const std::uintptr_t end =
      (reinterpret_cast<std::uintptr_t>(buffer.data()) + buffer.capacity()) & ~(page - 1);
  post([begin, end, post, wanted = std::move(wanted)]() mutable {
    prefault_from(begin, end, std::move(post), std::move(wanted));
  });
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

// Where a chunk starts among a message's parts, and its size.
struct ChunkCursor {
  std::size_t part = 0;
  std::size_t offset = 0;
  std::size_t size = 0;
};

// Moves `at` past `size` bytes of `parts`, appending them to `into` when
// one is given.
void gather_chunk(const std::vector<Bytes>& parts, ChunkCursor& at, std::size_t size, Bytes* into) {
  for (std::size_t wanted = size; wanted > 0;) {
    const Bytes& part = parts[at.part];
    const std::size_t taken = std::min(wanted, part.size() - at.offset);
    if (into != nullptr) {
      const auto from = part.begin() + static_cast<std::ptrdiff_t>(at.offset);
      into->insert(into->end(), from, from + static_cast<std::ptrdiff_t>(taken));
    }
    at.offset += taken;
    wanted -= taken;
    if (at.offset == part.size()) {
      ++at.part;
      at.offset = 0;
    }
  }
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
  ChunkCursor at{message.part, message.offset, size};
  gather_chunk(*message.parts, at, size, &plaintext);
  message.part = at.part;
  message.offset = at.offset;
  message.left -= size;
  if (!seal_frame(std::move(plaintext))) return false;
  if (last) queued_.pop_front();
  return true;
}

namespace {

// What the windows of frames being sealed and opened share: the nonces of
// their frames, the frames' buffers, and each frame's state. Frames are
// claimed lowest first by the channel's thread and the helper, and whoever
// claims a frame works on it at once, in its buffer; the channel takes the
// frames in order once their state has left kWaiting.
//
// A frame's buffer is written by the channel before the frame can be
// claimed, then by whoever claimed it until its state leaves kWaiting, then
// only touched by the channel.
struct FrameWindow {
  static constexpr std::uint8_t kWaiting = 0, kDone = 1, kRefused = 2;

  FrameWindow(::crypto::noise::NonceRun nonces, WakerPtr woken)
      : run(std::move(nonces)),
        frames(run.size()),
        state(new std::atomic<std::uint8_t>[run.size()]),
        waker(std::move(woken)) {
    for (std::size_t i = 0; i < run.size(); ++i)
      state[i].store(kWaiting, std::memory_order_relaxed);
  }
  // The frames not handed on are kept for later frames.
  ~FrameWindow() {
    for (Bytes& frame : frames) give_back_frame_buffer(std::move(frame));
  }
  FrameWindow(const FrameWindow&) = delete;
  FrameWindow& operator=(const FrameWindow&) = delete;

  std::size_t capacity() const { return frames.size(); }

  // The lowest published frame not claimed yet, now claimed.
  std::optional<std::size_t> claim() {
    const std::size_t end = published.load(std::memory_order_acquire);
    std::size_t at = next.load(std::memory_order_relaxed);
    do {
      if (at >= end) return std::nullopt;
    } while (!next.compare_exchange_weak(at, at + 1, std::memory_order_relaxed));
    return at;
  }
  bool unclaimed() const {
    return next.load(std::memory_order_relaxed) < published.load(std::memory_order_acquire);
  }
  void finish(std::size_t at, bool done) {
    state[at].store(done ? kDone : kRefused, std::memory_order_release);
  }

  ::crypto::noise::NonceRun run;
  std::vector<Bytes> frames;
  std::unique_ptr<std::atomic<std::uint8_t>[]> state;
  // Woken each time the helper has finished a frame (none for a channel
  // working synchronously).
  const WakerPtr waker;
  // The frames that may be claimed, and the next one to claim.
  std::atomic<std::size_t> published{0};
  std::atomic<std::size_t> next{0};
  // Whether a helper turn is queued or running.
  std::atomic<bool> helping{false};
};

}  // namespace

// A window of consecutive frames of one queued message being sealed, shared
// with the helper (which may still hold it after the channel has let it
// go). Every frame's chunk, flag and nonce are known when the window opens,
// so sealing goes on while the sealed frames ahead are being written; the
// channel hands the sealed frames to the transport in order.
struct LinkSealWindow : FrameWindow {
  LinkSealWindow(::crypto::noise::NonceRun nonces, WakerPtr woken,
                 std::shared_ptr<const std::vector<Bytes>> message)
      : FrameWindow(std::move(nonces), std::move(woken)),
        parts(std::move(message)),
        cursors(capacity()) {
    // Every frame is known at once; the channel fills in their buffers and
    // cursors before the window is shared or a frame claimed.
    published.store(capacity(), std::memory_order_relaxed);
  }

  // Claims the lowest frame not claimed yet, gathers its chunk from the
  // parts behind its flag and seals it where it lies. False when every
  // frame is claimed.
  bool claim_one() {
    const std::optional<std::size_t> at = claim();
    if (!at) return false;
    Bytes& frame = frames[*at];
    ChunkCursor from = cursors[*at];
    gather_chunk(*parts, from, from.size, &frame);
    frame.resize(frame.size() + ::crypto::noise::kTagSize);
    finish(*at, run.seal_in_place(*at, {}, frame).has_value());
    return true;
  }

  const std::shared_ptr<const std::vector<Bytes>> parts;
  std::vector<ChunkCursor> cursors;
  // The frames handed on (channel only).
  std::size_t taken = 0;
};

// A window of received frames being opened, shared with the helper (which
// may still hold it after the channel has let it go). Frames take the
// window's nonces in the order they arrive, so opening goes on while later
// frames are still arriving; the channel takes the opened frames into
// messages in order, each published as it arrives.
struct LinkOpenWindow : FrameWindow {
  using FrameWindow::FrameWindow;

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
  bool claim_one() {
    const std::optional<std::size_t> at = claim();
    if (!at) return false;
    Bytes& frame = frames[*at];
    bool opened = false;
    if (frame.size() >= kLinkFrameOverhead) {
      const std::span<std::uint8_t> bytes(frame);
      opened = run.open_into(*at, {}, bytes, bytes.first(frame.size() - ::crypto::noise::kTagSize))
                   .has_value();
    }
    finish(*at, opened);
    return true;
  }
  // The frames taken into messages (channel only).
  std::size_t accepted = 0;
};

namespace {

// A helper's turn at a window of frames (being sealed or opened): one
// frame, then the next turn is queued behind whatever else waits on the
// runtime (the connection's pump among it) while frames are left. A helper
// that finds none left stops, unless frames were added in the meantime (the
// channel only queues a helper when none is helping).
template <typename Window>
void help_window(const std::shared_ptr<Window>& window, const HelperPost& post) {
  for (;;) {
    if (window->claim_one()) {
      if (window->waker) window->waker->wake();
      if (window->unclaimed()) {
        post([window, post] { help_window(window, post); });
        return;
      }
    }
    // Both ends of the hand-over exchange the flag, so whichever comes
    // second sees what the other added.
    (void)window->helping.exchange(false);
    if (!window->unclaimed() || window->helping.exchange(true)) return;
  }
}

// The state of frame `at`, the next one to take in order. While it is still
// waiting, the calling thread claims the lowest frame nobody has claimed and
// works on it itself, once per step (`worked_here`), so a step never idles
// behind frames nobody has started.
template <typename Window>
std::uint8_t state_in_order(Window& window, std::size_t at, bool& worked_here) {
  for (;;) {
    const std::uint8_t state = window.state[at].load(std::memory_order_acquire);
    if (state != FrameWindow::kWaiting || worked_here || !window.claim_one()) return state;
    worked_here = true;
  }
}

}  // namespace

LinkChannel::PumpStep LinkChannel::seal_queued_frames() {
  if (!sealing_) {
    QueuedMessage& message = queued_.front();
    // A window holds whole frames of this message only (an empty message is
    // one frame); one that cannot take its nonces falls back to single
    // frames, which stop exactly where the nonces end.
    const std::size_t frames_left =
        message.left == 0 ? 1 : (message.left + kMaxLinkChunk - 1) / kMaxLinkChunk;
    const std::size_t count = std::min(kLinkSealWindow, frames_left);
    if (count == 1 || !post_) return seal_queued_frame() ? PumpStep::kSent : PumpStep::kFailed;
    auto nonces = transport_.sending().start_run(count);
    if (!nonces) return seal_queued_frame() ? PumpStep::kSent : PumpStep::kFailed;

    // The frames' buffers are made here (the sealers only copy and seal),
    // and the message moves on past the window's chunks.
    sealing_ = std::make_shared<LinkSealWindow>(std::move(*nonces), attached_, message.parts);
    ChunkCursor at{message.part, message.offset, 0};
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t size = std::min(kMaxLinkChunk, message.left);
      sealing_->cursors[i] = ChunkCursor{at.part, at.offset, size};
      sealing_->frames[i] = frame_buffer(size == message.left ? kLastChunk : kMoreChunks, size);
      gather_chunk(*message.parts, at, size, nullptr);
      message.left -= size;
    }
    message.part = at.part;
    message.offset = at.offset;
    if (message.left == 0) queued_.pop_front();
  }

  LinkSealWindow& window = *sealing_;
  if (window.unclaimed() && !window.helping.exchange(true)) {
    post_([shared = sealing_, post = post_] { help_window(shared, post); });
  }
  // The sealed frames go out in order; the counter ends before a frame
  // that did not seal. This thread seals a frame itself when the next one
  // in order is still waiting.
  bool sealed_here = false;
  while (window.taken < window.capacity()) {
    const std::size_t at = window.taken;
    const std::uint8_t state = state_in_order(window, at, sealed_here);
    if (state == FrameWindow::kWaiting) break;
    if (state == FrameWindow::kRefused) {
      transport_.sending().finish_run(window.run, at);
      sealing_.reset();
      return PumpStep::kFailed;
    }
    outgoing_frames_.push_back(std::move(window.frames[at]));
    ++window.taken;
  }
  if (window.taken == window.capacity()) {
    transport_.sending().finish_run(window.run, window.taken);
    sealing_.reset();
  }
  return sealed_here || !outgoing_frames_.empty() ? PumpStep::kSent : PumpStep::kIdle;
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
    post_([shared = window_, post = post_] { help_window(shared, post); });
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
    const std::uint8_t state = state_in_order(window, at, opened_here);
    if (state == FrameWindow::kWaiting) break;
    Bytes& frame = window.frames[at];
    const std::size_t size = frame.size();
    const bool fits =
        size >= kLinkFrameOverhead && assembling() + (size - kLinkFrameOverhead) <= limit;
    if (!fits || state == FrameWindow::kRefused) {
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
  while (!queued_.empty() || sealing_) {
    const PumpStep step = seal_queued_frames();
    if (step == PumpStep::kFailed) return false;
    // A frame the helper is sealing now is done within a moment.
    if (step == PumpStep::kIdle) std::this_thread::yield();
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
        if (queued_.empty() && !sealing_) continue;
        const PumpStep step = seal_queued_frames();
        if (step == PumpStep::kFailed) return PumpStep::kFailed;
        // A frame sealed here that is not next in order is progress too;
        // nothing sealed yet leaves the receiving direction to look at.
        if (outgoing_frames_.empty()) {
          if (step == PumpStep::kSent) return PumpStep::kSent;
          continue;
        }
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
