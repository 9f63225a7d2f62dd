#include "foundation/sync/link/link_channel.h"

#include <algorithm>

#include "foundation/sync/channel/fair_select.h"

namespace tavrel::core {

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

Bytes LinkChannel::start_frame(std::uint8_t flag, std::size_t chunk_size) {
  Bytes frame;
  frame.reserve(kLinkFrameOverhead + chunk_size);
  frame.push_back(flag);
  return frame;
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
  Bytes frame = start_frame(flag, chunk.size());
  frame.insert(frame.end(), chunk.begin(), chunk.end());
  return seal_frame(std::move(frame));
}

void LinkChannel::queue_message(std::vector<Bytes> parts) {
  QueuedMessage message;
  for (const Bytes& part : parts) message.left += part.size();
  message.parts = std::move(parts);
  queued_.push_back(std::move(message));
}

bool LinkChannel::seal_queued_frame() {
  QueuedMessage& message = queued_.front();
  const std::size_t size = std::min(kMaxLinkChunk, message.left);
  const bool last = size == message.left;
  // The chunk is gathered from the parts straight into its frame.
  Bytes plaintext = start_frame(last ? kLastChunk : kMoreChunks, size);
  for (std::size_t wanted = size; wanted > 0;) {
    Bytes& part = message.parts[message.part];
    const std::size_t taken = std::min(wanted, part.size() - message.offset);
    const auto from = part.begin() + static_cast<std::ptrdiff_t>(message.offset);
    plaintext.insert(plaintext.end(), from, from + static_cast<std::ptrdiff_t>(taken));
    message.offset += taken;
    wanted -= taken;
    if (message.offset == part.size()) {
      Bytes().swap(part);
      ++message.part;
      message.offset = 0;
    }
  }
  message.left -= size;
  if (!seal_frame(std::move(plaintext))) return false;
  if (last) queued_.pop_front();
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
  const std::uint8_t flag = opened_[0];
  if (flag != kMoreChunks && flag != kLastChunk) return false;
  const ByteView opened = ByteView(opened_).subspan(1);
  if (flag == kMoreChunks && assembling() == 0) {
    start_message(opened, limit);
  } else {
    Bytes& into = split_ ? body_ : assembly_;
    into.insert(into.end(), opened.begin(), opened.end());
  }
  if (flag == kLastChunk) {
    // Room promised by a first chunk and never used is given back.
    Bytes& grown = split_ ? body_ : assembly_;
    if (grown.capacity() / 2 > grown.size()) grown.shrink_to_fit();
    received_.push_back(ReceivedMessage{std::move(assembly_), std::move(body_)});
    assembly_ = Bytes();
    body_ = Bytes();
    split_ = false;
  }
  return true;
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
    body_.insert(body_.end(), first_chunk.begin() + static_cast<std::ptrdiff_t>(body),
                 first_chunk.end());
    return;
  }
  if (room > 0) assembly_.reserve(room);
  assembly_.insert(assembly_.end(), first_chunk.begin(), first_chunk.end());
}

bool LinkChannel::seal_message(ByteView message) {
  while (!queued_.empty()) {
    if (!seal_queued_frame()) return false;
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
        if (!seal_queued_frame()) return PumpStep::kFailed;
      }
      const SendStatus status = outgoing_.try_send(outgoing_frames_.front(), waker);
      if (status == SendStatus::kClosed) {
        // The connection is gone, but what the peer sent before it went
        // (its session's Close with the reason) is still read first.
        if (std::optional<Bytes> frame = incoming_.try_receive()) {
          return open_link_frame(*frame, limit) ? PumpStep::kReceived : PumpStep::kFailed;
        }
        return PumpStep::kFailed;
      }
      if (status == SendStatus::kSent) {
        outgoing_frames_.pop_front();
        return PumpStep::kSent;
      }
    } else {
      if (std::optional<Bytes> frame = incoming_.try_receive()) {
        return open_link_frame(*frame, limit) ? PumpStep::kReceived : PumpStep::kFailed;
      }
      if (incoming_.closed()) return PumpStep::kFailed;
    }
  }
  return PumpStep::kIdle;
}

}  // namespace tavrel::core
