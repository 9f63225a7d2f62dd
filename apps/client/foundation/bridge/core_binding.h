#pragma once

#include <QLibrary>
#include <QString>
#include <memory>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/core_entry_points.h"

// The loaded core library and its entry points. The library is looked for,
// in order: at the development path when this build was configured with
// one (a path relative to the working directory, so never in a delivered
// build: it would let a library planted there into the process that holds
// the unlocked vault), in the executable's folder, then by its bare name
// through the system's library search. The binding is never unloaded.
//
// Thread rules: load on the application's thread; the entry points may be
// called from any thread.
namespace tavrel::client::bridge {

class CoreBinding {
 public:
  // Fails with the system's error when no candidate opens, or names the
  // first entry point the library lacks.
  static Result<std::unique_ptr<CoreBinding>> load();

  const CoreEntryPoints& entryPoints() const { return entryPoints_; }
  // How the library was found (the places tried), for error texts.
  const QString& description() const { return description_; }

 private:
  CoreBinding() = default;

  QLibrary library_;
  CoreEntryPoints entryPoints_;
  QString description_;
};

}  // namespace tavrel::client::bridge
