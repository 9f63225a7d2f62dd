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

bool LinkChannel::seal_link_frame(std::uint8_t flag, ByteView chunk) {
  if (chunk.size() > kMaxLinkChunk) return false;
  Bytes plaintext;
  plaintext.reserve(chunk.size() + 1);
  plaintext.push_back(flag);
  plaintext.insert(plaintext.end(), chunk.begin(), chunk.end());
  auto sealed = transport_.encrypt(plaintext);
  if (!sealed) return false;
  outgoing_frames_.push_back(std::move(*sealed));
  return true;
}

bool LinkChannel::open_link_frame(ByteView frame, std::size_t limit) {
  auto plaintext = transport_.decrypt(frame);
  if (!plaintext || plaintext->empty()) return false;
  const std::size_t chunk = plaintext->size() - 1;
  if (assembly_.size() + chunk > limit) return false;
  const std::uint8_t flag = (*plaintext)[0];
  if (flag != kMoreChunks && flag != kLastChunk) return false;
  assembly_.insert(assembly_.end(), plaintext->begin() + 1, plaintext->end());
  if (flag == kLastChunk) {
    received_.push_back(std::move(assembly_));
    assembly_ = Bytes();
  }
  return true;
}

bool LinkChannel::seal_message(ByteView message) {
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
      if (outgoing_frames_.empty()) continue;
      const SendStatus status = outgoing_.try_send(outgoing_frames_.front(), waker);
      if (status == SendStatus::kClosed) return PumpStep::kFailed;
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
