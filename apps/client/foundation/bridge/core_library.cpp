/*
 * Brings the core library up in a fixed order: load, compare interface hashes, register the post
 * function, arrange the shutdown, then publish the binding and run the core's initialiser. A
 * failure before the binding is stored leaves the library uninitialised, so init can be called
 * again.
 */
#include "client/foundation/bridge/core_library.h"

#include <QCoreApplication>

namespace tavrel::client::bridge {

CoreLibrary& CoreLibrary::instance() {
  static CoreLibrary library;
  return library;
}

QFuture<Result<void>> CoreLibrary::init(int32_t interfaceHash) {
  if (initialised()) {
    return async::readyFuture<Result<void>>(
        make_unexpected(CallError(StateError{texts::initialisedTwice()})));
  }
  Result<std::unique_ptr<CoreBinding>> loaded = CoreBinding::load();
  if (!loaded) return async::readyFuture<Result<void>>(make_unexpected(std::move(loaded).error()));
  std::unique_ptr<CoreBinding> binding = std::move(loaded).value();
  const CoreEntryPoints& core = binding->entryPoints();
  // Nothing else is called on a library generated from another interface.
  const int32_t coreHash = core.interfaceContentHash();
  if (coreHash != interfaceHash) {
    return async::readyFuture<Result<void>>(
        make_unexpected(CallError(StateError{texts::hashMismatch(interfaceHash, coreHash)})));
  }
  PortRegistry& ports = PortRegistry::instance();
  core.registerPostFunction(&PortRegistry::post);
  // Qt has no native-interface table to hand over.
  core.initEngineApi(nullptr);
  const OrvaneShutdownCallback shutdown = core.newShutdownCallback();
  // On quit the registry is shut down before the core's callback runs; ports is the context
  // object, so the connection ends with it.
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &ports,
                   [shutdown, &ports] {
                     ports.shutDown();
                     if (shutdown != nullptr) shutdown(nullptr);
                   });
  // Must precede callAsync, which refuses calls while binding_ is null.
  binding_ = std::move(binding);
  return callAsync<void>(
      kInitAppId, [](RequestBuffer&) {}, ReplyCodec<void>{{}, ErrorForm::none});
}

}  // namespace tavrel::client::bridge
