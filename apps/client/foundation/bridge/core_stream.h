#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <variant>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/port_registry.h"
#include "client/foundation/bridge/reply_codec.h"

// The items of one core stream. The stream's port is opened before the
// call is sent and items are kept until someone subscribes, so none is
// lost. Then each item is handed on in order; an error item is handed on
// and ends the stream; the core's end-of-stream ends it quietly. Whenever
// the stream ends, and when the subscriber cancels, its port is closed.
//
// Thread rules: the application's thread only. Copies share one stream.
namespace tavrel::client::bridge {

template <class T>
class CoreStream {
 public:
  using OnItem = std::function<void(const T&)>;
  using OnError = std::function<void(const CallError&)>;
  using OnEnd = std::function<void()>;

  // A stream on a newly opened port, decoding its items with `codec`.
  static CoreStream open(ReplyCodec<T> codec) {
    CoreStream stream;
    // The port's receiver keeps the stream alive until its port closes.
    std::shared_ptr<State> state = stream.state_;
    stream.state_->port =
        PortRegistry::instance().openStreamPort([state, codec](ReplyMessage message) {
          if (state->ended) return;
          if (!message.isByteArray()) {
            return state->push(Event{CallError(CoreFailure{texts::notAByteArray()})});
          }
          bool ended = false;
          Result<T> item = decodeReply(message.bytes(), codec, &ended);
          if (ended) return state->push(Event{std::monostate{}});
          if (item) return state->push(Event{std::move(item).value()});
          state->push(Event{std::move(item).error()});
        });
    return stream;
  }

  // A stream that only reports `error`, for a call that could not be made.
  static CoreStream failed(CallError error) {
    CoreStream stream;
    stream.state_->push(Event{std::move(error)});
    return stream;
  }

  int64_t port() const { return state_->port; }

  // Starts handing on the items (the kept ones first). Once only.
  void subscribe(OnItem onItem, OnError onError = {}, OnEnd onEnd = {}) {
    State& state = *state_;
    state.onItem = std::move(onItem);
    state.onError = std::move(onError);
    state.onEnd = std::move(onEnd);
    state.subscribed = true;
    state.drain();
  }

  // Closes the port; nothing more is handed on.
  void cancel() {
    state_->pending.clear();
    state_->finish();
  }

 private:
  // An item, an error item (ends the stream) or the end.
  using Event = std::variant<T, CallError, std::monostate>;

  struct State {
    int64_t port = 0;
    std::deque<Event> pending;
    bool subscribed = false;
    bool ended = false;
    OnItem onItem;
    OnError onError;
    OnEnd onEnd;

    void push(Event event) {
      if (ended) return;
      const bool last = !std::holds_alternative<T>(event);
      pending.push_back(std::move(event));
      if (last) closePort();
      drain();
    }
    void drain() {
      while (subscribed && !pending.empty()) {
        Event event = std::move(pending.front());
        pending.pop_front();
        if (auto* item = std::get_if<T>(&event)) {
          if (onItem) onItem(*item);
          continue;
        }
        if (auto* error = std::get_if<CallError>(&event); error != nullptr && onError) {
          onError(*error);
        }
        finish();
        if (onEnd) onEnd();
        return;
      }
    }
    void closePort() {
      if (port != 0) PortRegistry::instance().close(port);
      port = 0;
    }
    void finish() {
      ended = true;
      subscribed = false;
      closePort();
    }
  };

  CoreStream() : state_(std::make_shared<State>()) {}

  std::shared_ptr<State> state_;
};

}  // namespace tavrel::client::bridge
