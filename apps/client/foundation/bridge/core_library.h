#pragma once

#include <QFuture>
#include <QPromise>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "client/foundation/async/future_steps.h"
#include "client/foundation/bridge/bridge_texts.h"
#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_interface_hash.h"
#include "client/foundation/bridge/core_binding.h"
#include "client/foundation/bridge/core_stream.h"
#include "client/foundation/bridge/port_registry.h"
#include "client/foundation/bridge/reply_codec.h"
#include "client/foundation/bridge/request_buffer.h"

// The core library seen from the user interface: loaded and checked once by
// `init`, then called by function id in three ways.
//
//   callAsync   the operation runs on the core's workers; the future
//               completes on the application's thread with the reply
//   callSync    the operation runs on the calling thread; the reply is read
//               in place and freed at once, whatever it holds
//   callStream  the items arrive on a stream port opened before the call
//
// A call needs `init` to have succeeded up to its last step: before that
// every call gives the not-initialised state error and sends nothing.
//
// Thread rules: the application's thread only (a QCoreApplication must
// exist). The core posts from its own threads through PortRegistry.
namespace tavrel::client::bridge {

// The function id of the core's one-time initialiser.
inline constexpr int32_t kInitAppId = 41;

class CoreLibrary {
 public:
  static CoreLibrary& instance();

  // Loads the library, checks that it was generated from the interface
  // whose hash is `interfaceHash`, registers the post function, the
  // engine data (none) and one shutdown callback (run when the application
  // is about to quit), marks the library initialised, then runs the core's
  // initialiser. A second call is a state error and changes nothing. A
  // failing initialiser fails the future, but the library stays
  // initialised.
  QFuture<Result<void>> init(int32_t interfaceHash = kInterfaceContentHash);

  bool initialised() const { return binding_ != nullptr; }
  // How the library was found; empty before init.
  QString description() const { return binding_ ? binding_->description() : QString(); }
  // The bound entry points; null before init.
  const CoreEntryPoints* entryPoints() const {
    return binding_ ? &binding_->entryPoints() : nullptr;
  }

  template <class T, class Compose>
  QFuture<Result<T>> callAsync(int32_t id, Compose compose, ReplyCodec<T> codec) {
    if (!initialised()) return async::readyFuture(notInitialised<T>());
    auto promise = std::make_shared<QPromise<Result<T>>>();
    promise->start();
    const int64_t port =
        PortRegistry::instance().openReplyPort([promise, codec](ReplyMessage message) {
          if (!message.isByteArray()) {
            promise->addResult(
                Result<T>(make_unexpected(CallError(CoreFailure{texts::notAByteArray()}))));
          } else {
            promise->addResult(decodeReply(message.bytes(), codec));
          }
          promise->finish();
        });
    RequestBuffer request(binding_->entryPoints());
    compose(request);
    Result<RequestBuffer::Handed> handed = request.handOver();
    if (!handed) {
      PortRegistry::instance().close(port);
      return async::readyFuture(Result<T>(make_unexpected(std::move(handed).error())));
    }
    binding_->entryPoints().dispatchAsyncCall(id, port, handed->data, handed->capacity,
                                              handed->length);
    return promise->future();
  }

  template <class T, class Compose>
  Result<T> callSync(int32_t id, Compose compose, const ReplyCodec<T>& codec) {
    if (!initialised()) return notInitialised<T>();
    RequestBuffer request(binding_->entryPoints());
    compose(request);
    Result<RequestBuffer::Handed> handed = request.handOver();
    if (!handed) return make_unexpected(std::move(handed).error());
    const OrvaneSyncReply reply = binding_->entryPoints().dispatchSyncCall(
        id, handed->data, handed->capacity, handed->length);
    return takeSyncReply(reply, codec, binding_->entryPoints().freeSyncReply);
  }

  // REQUIRES: the operation's one argument is its stream port as text.
  template <class T>
  CoreStream<T> callStream(int32_t id, ReplyCodec<T> itemCodec) {
    if (!initialised()) return CoreStream<T>::failed(notInitialised<T>().error());
    itemCodec.errorForm = ErrorForm::message;
    CoreStream<T> stream = CoreStream<T>::open(std::move(itemCodec));
    const QString sink = QString::number(stream.port());
    // The call's own reply ends nothing: the stream's port does.
    QFuture<Result<void>> call = callAsync<void>(
        id, [&sink](RequestBuffer& request) { request.writeText(sink); },
        ReplyCodec<void>{{}, ErrorForm::coreError});
    Q_UNUSED(call);
    return stream;
  }

 private:
  CoreLibrary() = default;

  template <class T>
  static Result<T> notInitialised() {
    return make_unexpected(CallError(StateError{texts::notInitialised()}));
  }

  std::unique_ptr<CoreBinding> binding_;
};

}  // namespace tavrel::client::bridge
