/*
 * Finds and opens the core library, then resolves its entry points into one table. Each failed
 * candidate is noted with its reason, and the notes become the description used in error texts. A
 * binding is returned only when a candidate opened and every symbol was found; otherwise the
 * caller gets a StateError.
 */
#include "client/foundation/bridge/core_binding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "client/foundation/bridge/bridge_texts.h"

namespace tavrel::client::bridge {
namespace {

constexpr auto kFileName = "liborvane_core.so";

template <class Function>
bool bind(QLibrary& library, const char* name, Function& slot, QString& missing) {
  // The cast cannot check the signature: the slot's type must match what the library exports under
  // this name.
  slot = reinterpret_cast<Function>(library.resolve(name));
  // Only the first missing name is kept, since later calls find the string already filled.
  if (slot == nullptr && missing.isEmpty()) missing = QString::fromLatin1(name);
  return slot != nullptr;
}

}  // namespace

Result<std::unique_ptr<CoreBinding>> CoreBinding::load() {
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<CoreBinding> binding(new CoreBinding());
  QStringList tried;
  QString opened;
  const auto try_open = [&](const QString& path) {
    binding->library_.setFileName(path);
    if (binding->library_.load()) {
      opened = path;
      return true;
    }
    tried << QStringLiteral("%1 (%2)").arg(path, binding->library_.errorString());
    return false;
  };
  // An absent file is noted as missing without asking the loader, which keeps it apart from a file
  // that exists but does not open.
  const auto try_file = [&](const QString& path) {
    if (!QFileInfo::exists(path)) {
      tried << QStringLiteral("%1 (missing)").arg(path);
      return false;
    }
    return try_open(path);
  };
  bool loaded = false;
#ifdef TAVREL_CORE_DEVELOPMENT_PATH
  loaded = try_file(QDir::current().filePath(QStringLiteral(TAVREL_CORE_DEVELOPMENT_PATH)));
#endif
  if (!loaded) {
    loaded = try_file(
        QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kFileName)));
  }
  // No existence test here: a bare name would be looked up in the working directory, not along the
  // system's search path.
  if (!loaded) loaded = try_open(QString::fromLatin1(kFileName));
  binding->description_ = loaded ? QStringLiteral("opened %1").arg(opened) : QString();
  if (!tried.isEmpty()) {
    // A library found on the second try reads "opened B after trying A (missing)"; when none
    // opens, the text starts with "tried".
    binding->description_ +=
        (loaded ? QStringLiteral(" after trying ") : QStringLiteral("tried ")) +
        tried.join(QStringLiteral(", "));
  }
  if (!loaded) {
    return make_unexpected(CallError(
        StateError{texts::cannotLoad(binding->description_, binding->library_.errorString())}));
  }

  CoreEntryPoints& entry = binding->entryPoints_;
  QString missing;
  QLibrary& library = binding->library_;
  bind(library, "interface_content_hash", entry.interfaceContentHash, missing);
  bind(library, "register_post_function", entry.registerPostFunction, missing);
  bind(library, "init_engine_api", entry.initEngineApi, missing);
  bind(library, "new_shutdown_callback", entry.newShutdownCallback, missing);
  bind(library, "new_request_buffer", entry.newRequestBuffer, missing);
  bind(library, "resize_request_buffer", entry.resizeRequestBuffer, missing);
  bind(library, "free_request_buffer", entry.freeRequestBuffer, missing);
  bind(library, "dispatch_async_call", entry.dispatchAsyncCall, missing);
  bind(library, "dispatch_sync_call", entry.dispatchSyncCall, missing);
  bind(library, "free_sync_reply", entry.freeSyncReply, missing);
  if (!missing.isEmpty()) {
    return make_unexpected(CallError(StateError{
        texts::missingEntryPoint(missing, binding->description_, library.errorString())}));
  }
  return binding;
}

}  // namespace tavrel::client::bridge
