#include "app_navigator.h"

#include <QVariantMap>

#include "app_session.h"
#include "shell_icons.h"
#include "shell_model.h"
#include "sync_monitor.h"

namespace tavrel::client::app {
namespace {

QVariantMap destinationMap(const shell::ModuleDestination& d) {
  return {{QStringLiteral("route"), d.route},
          {QStringLiteral("icon"), shellIcon(d.icon)},
          {QStringLiteral("label"), d.label},
          {QStringLiteral("hasBadge"), d.hasBadge}};
}

QVariantList destinationList(const QList<shell::ModuleDestination>& destinations) {
  QVariantList list;
  for (const shell::ModuleDestination& d : destinations) list << destinationMap(d);
  return list;
}

}  // namespace

AppNavigator::AppNavigator(AppModule module, bridge::AppEdition edition, QObject* parent)
    : QObject(parent), module_(std::move(module)), edition_(edition) {
  router_ = std::make_unique<routing::Router>(*module_.root, module_.routes);
  session_ = module_.root->get<session::AppSession>();
  monitor_ = module_.root->get<sync::SyncMonitor>();
  for (const shell::ModuleEntry& section : shell::modulesFor(edition_)) {
    sections_ << QVariantMap{
        {QStringLiteral("id"), section.id},
        {QStringLiteral("title"), section.title},
        {QStringLiteral("destinations"), destinationList(section.destinations)}};
  }
  if (session_) {
    connect(session_.get(), &session::AppSession::changed, this, [this] {
      leaveWhenLocked();
      emit syncChanged();
    });
  }
  if (monitor_)
    connect(monitor_.get(), &sync::SyncMonitor::changed, this, &AppNavigator::syncChanged);
}

AppNavigator::~AppNavigator() {
  // The pages go before the services they were made from.
  router_.reset();
}

QString AppNavigator::page() const {
  return router_->page() != nullptr ? router_->page()->route().page : QString();
}

QString AppNavigator::outletPage() const {
  return router_->outletPage() != nullptr ? router_->outletPage()->route().page : QString();
}

QString AppNavigator::activeRoute() const {
  return shell::activeRoute(path(), shell::allRoutes(shell::modulesFor(edition_)))
      .value_or(QString());
}

QVariantList AppNavigator::compactBar() const {
  return destinationList(shell::compactBar(shell::modulesFor(edition_), path()).bar);
}

QVariantList AppNavigator::compactSheet() const {
  return destinationList(shell::compactBar(shell::modulesFor(edition_), path()).sheet);
}

int AppNavigator::compactSelected() const {
  return shell::compactBar(shell::modulesFor(edition_), path()).selected.value_or(-1);
}

bool AppNavigator::syncRunning() const { return session_ != nullptr && session_->unlocked(); }

QString AppNavigator::syncCaption() const {
  return shell::syncLabel(syncRunning() && monitor_ ? monitor_->status() : std::nullopt).caption;
}

QString AppNavigator::syncColour() const {
  return shell::syncLabel(syncRunning() && monitor_ ? monitor_->status() : std::nullopt).colour;
}

QString AppNavigator::syncTooltip() const {
  return shell::syncLabel(syncRunning() && monitor_ ? monitor_->status() : std::nullopt)
      .details.join(QLatin1Char('\n'));
}

QString AppNavigator::syncAccessibleName() const {
  return shell::syncLabel(syncRunning() && monitor_ ? monitor_->status() : std::nullopt)
      .details.join(QStringLiteral(". "));
}

bool AppNavigator::go(const QString& location) {
  if (!router_->go(location)) return false;
  emit navigated();
  return true;
}

bool AppNavigator::open(const QString& location) { return go(location); }

void AppNavigator::lock() {
  if (session_) (void)session_->lock(session::LockReason::manual);
}

void AppNavigator::leaveWhenLocked() {
  if (session_ && !session_->unlocked() && page() == QLatin1String(pages::kShell)) {
    go(QString::fromLatin1(kVaultRoute));
  }
}

}  // namespace tavrel::client::app
