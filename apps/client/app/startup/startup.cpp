/*
 * Runs the start as a chain of continuations that all report through reach(). start() loads the
 * core and stores the configuration, which initialiseCore() then needs for the data folder; its
 * own continuation learns the edition and builds the navigator from both. A failed check leaves
 * its continuation through fail(), so the steps after it never run.
 */
#include "client/app/startup/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFuture>
#include <QQmlEngine>

#include "client/app/platform/platform_registry.h"
#include "client/app/startup/licence_registry.h"
#include "client/app/startup/startup_log.h"
#include "client/foundation/bridge/client_calls.h"
#include "client/foundation/bridge/core_library.h"
#include "client/foundation/platform/platform_info.h"

namespace tavrel::client::startup {

void Startup::start() {
  // Set before the first stageChanged(), so a handler that calls start() again has no effect.
  if (started_) return;
  started_ = true;
  registerBundledLicenses(
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data")));
  reach(Stage::LicencesRegistered);
  // The formats are the application's own tables: no date data to load.
  bridge::CoreLibrary::instance().init().then(this, [this](bridge::Result<void> ready) {
    if (!ready) return fail(bridge::describe(ready.error()));
    reach(Stage::CoreLoaded);
    tavrel::Expected<BootstrapConfig, QString> config = BootstrapConfig::load();
    if (!config) return fail(config.error());
    // Stored before the stage is announced, so a handler can already read config().
    config_ = std::move(*config);
    reach(Stage::ConfigurationRead);
    initialiseCore();
  });
}

void Startup::initialiseCore() {
  const bridge::CoreConfig core(config_.dataDirectory, platformName(), defaultDeviceName());
  // With `this` as context, the continuation runs in this object's thread and is dropped if the
  // object is destroyed first.
  bridge::initCore(core).then(this, [this](bridge::Result<void> initialised) {
    if (!initialised) return fail(bridge::describe(initialised.error()));
    reach(Stage::CoreInitialised);
    bridge::Result<bridge::AppEdition> edition = bridge::appEdition();
    if (!edition) return fail(bridge::describe(edition.error()));
    edition_ = *edition;
    reach(Stage::EditionKnown);
    const QQmlEngine* engine = qmlEngine(this);
    app::AppEnvironment environment;
    environment.platform = platform::platformRegistry(engine);
    environment.clock =
        qobject_cast<timing::Clock*>(platform::engineObject(engine, platform::kClockProperty));
    environment.lifecycle = qobject_cast<lifecycle::AppLifecycle*>(
        platform::engineObject(engine, platform::kLifecycleProperty));
    // Parented to this object, which therefore deletes it.
    navigator_ = new app::AppNavigator(app::createAppModule(config_, *edition_, environment),
                                       *edition_, this);
    // Opens the route before `Running` is announced: `navigator` shares the stageChanged signal,
    // so bindings first see it with its page chosen.
    navigator_->go(QString::fromLatin1(app::kInitialRoute));
    reach(Stage::Running);
  });
}

void Startup::reach(Stage stage) {
  stage_ = stage;
  emit stageChanged();
}

void Startup::fail(const QString& error) {
  logStartupFailure(error);
  reach(Stage::Failed);
}

}  // namespace tavrel::client::startup
