#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <optional>

#include "client/app/app_navigator.h"
#include "client/app/startup/bootstrap_config.h"
#include "client/foundation/bridge/client_records.h"

// The interface's start, before its first screen: the bundled licences, the
// core library and its interface check, the settings from the environment,
// the device name, the core's one-time initialisation with the data folder,
// the edition, then the container and the routes, opened at "/procedures"
// (whose guard sends a locked session to the vault gate). Each step is awaited before the next; the
// first that fails is written to the debug output and ends the start at `Failed`, where it stays
// (nothing retries).
//
// Thread rules: the application's thread only.
namespace tavrel::client::startup {

class Startup : public QObject {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(Stage stage READ stage NOTIFY stageChanged FINAL)
  // The running application; null before `Running`.
  Q_PROPERTY(tavrel::client::app::AppNavigator* navigator READ navigator NOTIFY stageChanged FINAL)

 public:
  // The stages in the order they are reached; `Failed` can follow any.
  enum class Stage {
    BindingReady,
    LicencesRegistered,
    CoreLoaded,
    ConfigurationRead,
    CoreInitialised,
    EditionKnown,
    Running,
    Failed,
  };
  Q_ENUM(Stage)

  explicit Startup(QObject* parent = nullptr) : QObject(parent) {}

  Stage stage() const { return stage_; }
  // Known from `ConfigurationRead` on.
  const BootstrapConfig& config() const { return config_; }
  // Known from `EditionKnown` on.
  std::optional<bridge::AppEdition> edition() const { return edition_; }
  app::AppNavigator* navigator() const { return navigator_; }

  // Starts once; later calls do nothing.
  Q_INVOKABLE void start();

 signals:
  void stageChanged();

 private:
  void reach(Stage stage);
  void fail(const QString& error);
  void initialiseCore();

  Stage stage_ = Stage::BindingReady;
  bool started_ = false;
  BootstrapConfig config_;
  std::optional<bridge::AppEdition> edition_;
  app::AppNavigator* navigator_ = nullptr;
};

}  // namespace tavrel::client::startup
