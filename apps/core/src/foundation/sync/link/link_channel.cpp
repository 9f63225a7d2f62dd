#include "foundation/sync/link/link_channel.h"

#include <algorithm>

#include "foundation/sync/channel/fair_select.h"

namespace tavrel::core {

std::optional<Bytes> LinkChannel::take_received() {
  if (received_.empty()) return std::nullopt;
  Bytes message = std::move(received_.front());
  received_.pop_front();
  return message;
}

bool LinkChannel::seal_plaintext(const Bytes& plaintext) {
  auto sealed = transport_.encrypt(plaintext);
  if (!sealed) return false;
  outgoing_frames_.push_back(std::move(*sealed));
  return true;
}

bool LinkChannel::seal_link_frame(std::uint8_t flag, ByteView chunk) {
  if (chunk.size() > kMaxLinkChunk) return false;
  Bytes plaintext;
  plaintext.reserve(chunk.size() + 1);
  plaintext.push_back(flag);
  plaintext.insert(plaintext.end(), chunk.begin(), chunk.end());
  return seal_plaintext(plaintext);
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
  // The plaintext is gathered in a buffer kept from frame to frame.
  Bytes& plaintext = sealing_;
  plaintext.clear();
  plaintext.push_back(last ? kLastChunk : kMoreChunks);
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
  if (!seal_plaintext(plaintext)) return false;
  if (last) queued_.pop_front();
  return true;
}

bool LinkChannel::open_link_frame(ByteView frame, std::size_t limit) {
  if (frame.size() < kLinkFrameOverhead) return false;
  const std::size_t chunk = frame.size() - kLinkFrameOverhead;
  if (assembly_.size() + chunk > limit) return false;
  // The plaintext ([flag][chunk]) lands in a buffer kept from frame to
  // frame, then only its chunk is appended to the message.
  opened_.resize(chunk + 1);
  if (!transport_.decrypt_into(frame, opened_)) return false;
  const std::uint8_t flag = opened_[0];
  if (flag != kMoreChunks && flag != kLastChunk) return false;
  const bool first = assembly_.empty();
  assembly_.insert(assembly_.end(), opened_.begin() + 1, opened_.end());
  if (flag == kMoreChunks && first && size_hint_ != nullptr) {
    // The first chunk of a longer message: room for all of it at once (as
    // far as the limit allows) rather than growing it frame by frame.
    const std::size_t expected = size_hint_(assembly_);
    if (expected > assembly_.size()) assembly_.reserve(std::min(limit, expected));
  }
  if (flag == kLastChunk) {
    // Room promised by a first chunk and never used is given back.
    if (assembly_.capacity() / 2 > assembly_.size()) assembly_.shrink_to_fit();
    received_.push_back(std::move(assembly_));
    assembly_ = Bytes();
  }
  return true;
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
