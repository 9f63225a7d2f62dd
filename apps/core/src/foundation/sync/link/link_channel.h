// The encrypted channel of an established peer link. Every message travels
// as consecutive LinkFrames, each the Noise transport encryption (no
// associated data) of the plaintext
//
//   flag (1 byte: 0 more chunks follow, 1 last chunk) || chunk (0..65518)
//
// so a frame is 17 to 65535 bytes and fits the transport's 2-byte length.
// A message of L bytes is cut from the front into chunks of 65518 bytes,
// the last holding the rest; an empty message is one frame with flag 1.
// The receiver refuses a message that would grow past the limit it is
// given. Frozen: peers speak it.
//
// A message may be sealed at once (seal_message) or queued and sealed one
// frame at a time as the transport takes its frames (queue_message), so a
// large message is encrypted while its first frames are already on the
// wire, and never held sealed in full.
//
// The frames of a large message are sealed and opened a window of them at
// a time: each frame's nonce is known before it is sealed or opened (frames
// to seal take a window's nonces in message order, received frames in
// arrival order), so the link's thread and a helper on the runtime's other
// thread each claim the lowest frame nobody has claimed and work on it in
// its own buffer, while the link hands the sealed frames to the transport,
// and takes the opened ones into messages, in order. The bytes on the wire
// and the cipher states' counters end as if every frame had been sealed
// and opened one after the other, also when a frame fails.
//
// The buffers of large frames, sealed or received, are the process's kept
// frame buffers (frame_buffers.h): taken for a frame, given back once it
// has been opened or written.
//
// Thread rules: owned by its link's task alone; no lock. A helper touches
// only the window it was given, which owns all it reads and writes, so a
// helper may finish after the task has moved on. A claimed frame is being
// worked on right now (whoever claims it works on it at once): the task
// never waits for a frame still queued on the runtime, only, without
// blocking, for one a helper is on. The fresh buffer of a large message
// being reassembled has its pages faulted in by helpers too, one slice at a
// time; those jobs read and write none of its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "crypto/noise_transport_state.h"
#include "foundation/bytes.h"
#include "foundation/sync/channel/helper_post.h"
#include "foundation/sync/channel/queue.h"
#include "foundation/sync/channel/waker.h"

namespace tavrel::core {

struct LinkOpenWindow;
struct LinkSealWindow;

inline constexpr std::size_t kMaxLinkChunk = 65518;
inline constexpr std::size_t kLinkFrameOverhead = 17;  // flag byte and tag
inline constexpr std::uint8_t kMoreChunks = 0;
inline constexpr std::uint8_t kLastChunk = 1;
// The most frames of a message given nonces ahead of being sealed.
inline constexpr std::size_t kLinkSealWindow = 16;
// The most received frames given nonces ahead of being taken in order.
inline constexpr std::size_t kLinkOpenWindow = 64;

class LinkChannel {
 public:
  // `outgoing` and `incoming` are the connection's frame queues (either may
  // be empty ends for a channel that only seals and opens).
  LinkChannel(::crypto::noise::TransportState transport, QueueSender<Bytes> outgoing,
              QueueReceiver<Bytes> incoming)
      : transport_(std::move(transport)),
        outgoing_(std::move(outgoing)),
        incoming_(std::move(incoming)) {}
  LinkChannel(LinkChannel&&) noexcept = default;
  LinkChannel& operator=(LinkChannel&&) noexcept = default;

  // The cipher states, for their counters.
  ::crypto::noise::TransportState& transport() { return transport_; }
  // Sealed frames not yet handed to the transport, oldest first.
  std::deque<Bytes>& outgoing_frames() { return outgoing_frames_; }
  // Whether frames wait to leave: sealed, or still to be sealed from a
  // queued message.
  bool has_outgoing_frames() const {
    return !outgoing_frames_.empty() || !queued_.empty() || sealing_ != nullptr;
  }
  // A received message as it was reassembled: its bytes are `head`
  // followed by `body`. The body is empty unless a body hint split the
  // message where its first chunk said the body starts.
  struct ReceivedMessage {
    Bytes head;
    Bytes body;
  };
  // The oldest complete received message, taken out: whole, or as its two
  // parts.
  std::optional<Bytes> take_received();
  std::optional<ReceivedMessage> take_received_parts();
  // Bytes of the message being reassembled.
  std::size_t assembling() const { return assembly_.size() + body_.size(); }

  // seal_link_frame: encrypts [flag][chunk] into a new frame at the back of
  // outgoing_frames. False (nothing queued) when the transport refuses: a
  // chunk over 65518 bytes, or the sending nonce exhausted.
  bool seal_link_frame(std::uint8_t flag, ByteView chunk);

  // open_link_frame: decrypts `frame`, appends its chunk to the message
  // being reassembled and, on flag 1, moves the message to the received
  // queue. False when it does not decrypt (damaged, replayed, out of
  // order), is empty, would make the message exceed `limit` bytes, or has
  // a flag other than 0 and 1. After a false the channel must not be used.
  bool open_link_frame(ByteView frame, std::size_t limit);
  // Opens consecutive received frames (taken from `frames`), shared with
  // the helpers as frames arriving from the transport are: the same
  // messages, result and receiving counter as open_link_frame on each in
  // turn up to the first that fails.
  bool open_link_frames(std::span<Bytes> frames, std::size_t limit);

  // The size of a message told by its first chunk (0 when it does not
  // tell); the channel then reserves room for the whole message at once.
  using SizeHint = std::size_t (*)(ByteView first_chunk);
  void hint_message_sizes(SizeHint hint) { size_hint_ = hint; }
  // Where the body of a message starts, told by its first chunk (0 when it
  // does not tell). A message of more than one frame whose first chunk
  // holds that point is kept as a head and a body, so a large body (a
  // Document's payload) is never moved to the front of its buffer later.
  using BodyHint = std::size_t (*)(ByteView first_chunk);
  void hint_message_bodies(BodyHint hint) { body_hint_ = hint; }

  // Lets windows of frames be shared with helpers handed to `post` (every
  // frame is sealed and opened on the calling thread without it).
  void share_work(HelperPost post) { post_ = std::move(post); }

  // Cuts `message` into chunks and seals each (flag 1 on the last), after
  // sealing whatever was queued before it; stops at the first failure
  // (frames sealed before it stay queued).
  bool seal_message(ByteView message);

  // Queues one message, given as consecutive parts, behind everything sealed
  // or queued before it. try_pump cuts and seals its frames one at a time
  // (a window at a time when work is shared), each when those before it
  // have been handed to the transport; the parts are released once all of
  // the message is sealed.
  void queue_message(std::vector<Bytes> parts);

  // What one pump step did.
  enum class PumpStep { kSent, kReceived, kFailed, kIdle };

  // One step without waiting, polling its two directions from a random
  // start: hands the oldest sealed frame to the transport when there is
  // room (kSent), sealing the next frame of a queued message first when no
  // sealed one waits (kFailed when it cannot be sealed), or takes in and opens the incoming
  // frames under `limit` (kReceived, or kFailed when one does not open). A closed queue gives
  // kFailed once every frame received before it is taken; nothing ready gives kIdle, and `waker`
  // is then woken when the transport has room, a frame arrives or the helper has opened one.
  PumpStep try_pump(std::size_t limit, const WakerPtr& waker);

 private:
  struct QueuedMessage {
    // Shared with the windows sealing it; released once all of it is sealed.
    std::shared_ptr<const std::vector<Bytes>> parts;
    std::size_t part = 0;    // the first part not sealed in full
    std::size_t offset = 0;  // how much of it is sealed
    std::size_t left = 0;    // bytes of the message not sealed yet
  };

  // Encrypts the plaintext ([flag][chunk]) `frame` holds, in place, to the
  // back of outgoing_frames.
  bool seal_frame(Bytes frame);
  // Takes the first chunk of a message of more than one frame, with room
  // for the rest as the hints tell.
  void start_message(ByteView first_chunk, std::size_t limit);
  // Seals the next frame of the oldest queued message.
  bool seal_queued_frame();
  // Seals the next frames of the oldest queued message, a window of them at
  // a time (opening one as needed), and moves the sealed ones in order to
  // outgoing_frames: kSent when a frame waits there or this thread sealed
  // one, kIdle when the next frame in order is still being sealed by the
  // helper, kFailed when one does not seal.
  PumpStep seal_queued_frames();
  // Takes a frame that opened (its flag and chunk) into the message being
  // reassembled; false for a flag other than 0 and 1.
  bool accept_chunk(std::uint8_t flag, ByteView chunk, std::size_t limit);
  // The next arrived frame, if any.
  using FrameSource = std::function<std::optional<Bytes>()>;
  // Takes the frames arrived from `source` into the open window (opening
  // a new one as needed), opens one itself when the next in order waits,
  // and takes the opened ones in order into messages: kReceived when any
  // of that happened, kIdle when nothing arrived and the next frame is
  // still being opened by the helper.
  PumpStep open_arrivals(std::size_t limit, const FrameSource& source);
  // open_arrivals over the incoming queue.
  PumpStep receive_frames(std::size_t limit);

  ::crypto::noise::TransportState transport_;
  QueueSender<Bytes> outgoing_;
  QueueReceiver<Bytes> incoming_;
  WakerPtr attached_;
  std::deque<Bytes> outgoing_frames_;
  std::deque<QueuedMessage> queued_;
  SizeHint size_hint_ = nullptr;
  BodyHint body_hint_ = nullptr;
  // The message being reassembled: all of it, or its head while `body_`
  // takes the rest (once split).
  Bytes assembly_;
  Bytes body_;
  bool split_ = false;
  // Held while helpers may still fault in the pages of the message being
  // reassembled.
  std::shared_ptr<const bool> prefaulting_;
  Bytes opened_;  // the last frame's plaintext
  HelperPost post_;
  // The received frames being opened (none between windows).
  std::shared_ptr<LinkOpenWindow> window_;
  // The frames being sealed (none between windows).
  std::shared_ptr<LinkSealWindow> sealing_;
  std::deque<ReceivedMessage> received_;
};

}  // namespace tavrel::core
