/*
 * Joins the router, the session and the sync, badge and appearance services into one object that
 * the views read and steer. A navigation goes through go(), which moves the router, brings the
 * inactivity lock in line with the page shown and then announces the change. Signals of the
 * services are passed on as the navigator's own, and the values behind them are worked out anew
 * from the current path and service state when read. A session found locked while the shell is
 * shown leads back to the vault by the same go(). Most services are optional here, with a neutral
 * value when one is absent.
 */
#include "client/app/app_navigator.h"

#include <QPointer>
#include <QQmlEngine>

#include "client/app/session/app_session.h"
#include "client/app/session/inactivity_lock.h"
#include "client/app/shell/shell_model.h"
#include "client/foundation/lifecycle/app_lifecycle.h"
#include "client/foundation/links/legal_document.h"
#include "client/foundation/links/link_opener.h"
#include "client/foundation/preferences/appearance_controller.h"
#include "client/foundation/preferences/auto_lock_controller.h"
#include "client/foundation/sync/lan_sync.h"
#include "client/foundation/sync/sync_monitor.h"
#include "client/l10n/app_localizations.h"
#include "client/modules/procedure_log/data/attention_store.h"
#include "client/modules/vault/vault_flow_controller.h"
#include "client/modules/vault/vault_module.h"
#include "shell_icons.h"

namespace tavrel::client::app {
namespace {

// Only the fact that a badge can appear is copied, not its count, since the rows in sections_ are
// built once and the count changes while the application runs.
NavDestination destinationRow(const shell::ModuleDestination& d) {
  NavDestination row;
  row.route = d.route;
  row.icon = shellIcon(d.icon);
  row.label = d.label;
  row.hasBadge = d.hasBadge;
  return row;
}

// A badge's count for the kit's navigation (null for none) and its tone.
QVariant badgeCount(int count) { return count > 0 ? QVariant(count) : QVariant(); }

QVariantList destinationList(const QList<shell::ModuleDestination>& destinations) {
  QVariantList list;
  for (const shell::ModuleDestination& d : destinations)
    list << QVariant::fromValue(destinationRow(d));
  return list;
}

}  // namespace

// Builds the router on the module's own container, so module_ has to be in place first and to
// outlive it. No navigation happens here: the first page comes with the first call of go().
AppNavigator::AppNavigator(AppModule module, bridge::AppEdition edition, QObject* parent)
    : PageNavigator(parent), module_(std::move(module)), edition_(edition) {
  router_ = std::make_unique<routing::Router>(*module_.root, module_.routes);
  session_ = module_.root->get<session::AppSession>();
  monitor_ = module_.root->get<sync::SyncMonitor>();
  // The edition does not change during the run, so the sections are built once; what depends on
  // the path or the badge is left to the other accessors.
  for (const shell::ModuleEntry& section : shell::modulesFor(edition_)) {
    NavSection row;
    row.id = section.id;
    row.title = section.title;
    row.destinations = destinationList(section.destinations);
    sections_ << QVariant::fromValue(row);
  }
  // The bottom items and sheet entries depend on both the path and the badge, so either change
  // announces them.
  connect(this, &AppNavigator::navigated, this, &AppNavigator::shellItemsChanged);
  connect(this, &AppNavigator::badgeChanged, this, &AppNavigator::shellItemsChanged);
  if (session_) {
    // The shell is left before the sync change is announced, so listeners that read the navigator
    // then find the page already changed.
    connect(session_.get(), &session::AppSession::changed, this, [this] {
      leaveWhenLocked();
      emit syncChanged();
    });
  }
  if (monitor_)
    connect(monitor_.get(), &sync::SyncMonitor::changed, this, &AppNavigator::syncChanged);
  // The to-do badge's store lives from here on, for the whole application.
  if (module_.root->has<todo::AttentionStore>()) {
    attention_ = module_.root->get<todo::AttentionStore>();
    connect(attention_.get(), &todo::AttentionStore::changed, this, &AppNavigator::badgeChanged);
  }
  appearance_ = module_.root->get<preferences::AppearanceController>();
  if (appearance_) {
    connect(appearance_.get(), &preferences::DeviceChoices::changed, this,
            &AppNavigator::appearanceChanged);
  }
  // Back in the foreground: the device announces itself again and syncs.
  if (const auto lifecycle = module_.root->get<lifecycle::AppLifecycle>()) {
    // Returning to the foreground with a locked session does nothing; the LAN refresh needs an
    // unlocked one. The state is tested when the signal arrives, since the session may have been
    // locked while the application was away.
    connect(lifecycle.get(), &lifecycle::AppLifecycle::stateChanged, this,
            [this](Qt::ApplicationState state) {
              if (state != Qt::ApplicationActive || !session_ || !session_->unlocked()) return;
              if (const auto lan = module_.root->get<sync::LanSync>()) lan->refresh();
            });
  }
}

QString AppNavigator::theme() const {
  if (!appearance_) return QStringLiteral("system");
  return bridge::nameOf(appearance_->theme());
}

double AppNavigator::zoomFactor() const { return appearance_ ? appearance_->zoomFactor() : 1.0; }

void AppNavigator::selectTheme(const QString& theme) {
  if (!appearance_) return;
  // The names compared are those theme() gives, so a value read there can be handed back here. A
  // name that matches none of the three leaves the theme as it is.
  for (const auto value : {bridge::ThemePreference::system, bridge::ThemePreference::light,
                           bridge::ThemePreference::dark}) {
    if (bridge::nameOf(value) == theme) (void)appearance_->selectTheme(value);
  }
}

void AppNavigator::selectZoom(int percent) {
  if (!appearance_) return;
  // Only these four steps exist and nothing is rounded: 90 selects percent90, while 95 matches no
  // entry and leaves the zoom unchanged.
  const std::pair<int, bridge::ZoomPreference> zooms[] = {
      {80, bridge::ZoomPreference::percent80},
      {90, bridge::ZoomPreference::percent90},
      {100, bridge::ZoomPreference::percent100},
      {110, bridge::ZoomPreference::percent110}};
  for (const auto& [p, value] : zooms) {
    if (p == percent) (void)appearance_->selectZoom(value);
  }
}

// The inactivity lock goes first: it has no parent to delete it, it works on the container's clock
// and lifecycle, and it listens to the controller in autoLock_. The container itself is still
// there during this body, because module_ is destroyed only after it.
AppNavigator::~AppNavigator() {
  delete inactivity_;
  autoLock_.reset();
  // The pages go before the services they were made from.
  router_.reset();
}

// Names the router's own page, which is the shell for the routes inside it; outletPage() names the
// page shown within the shell. Both are empty when there is no such page.
QString AppNavigator::page() const {
  return router_->page() != nullptr ? router_->page()->route().page : QString();
}

// A name other than the shell's or the vault's gives Empty, as does having no page yet.
AppNavigator::Page AppNavigator::shownPage() const {
  const QString name = page();
  if (name == QLatin1String(pages::kShell)) return Shell;
  if (name == QLatin1String(vault::kVaultPage)) return Vault;
  return Empty;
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

// Lists the destinations of the compact bar and, only if some did not fit, a last item that opens
// the sheet. With four destinations in the bar and two in the sheet this gives five items; with an
// empty sheet, four. The last item gets no route, which tells it apart from a destination.
QVariantList AppNavigator::bottomItems() const {
  const auto compact = shell::compactBar(shell::modulesFor(edition_), path());
  QVariantList items;
  for (const shell::ModuleDestination& d : compact.bar) {
    BottomNavItem item;
    item.route = d.route;
    item.icon = shellIcon(d.icon);
    item.label = d.label;
    // There is one to-do badge for the application, so each destination marked hasBadge shows the
    // same count. Zero becomes a null variant, which the navigation takes as no badge.
    item.count = badgeCount(d.hasBadge ? todoBadgeCount() : 0);
    item.tone = todoBadgeTone();
    items << QVariant::fromValue(item);
  }
  if (!compact.sheet.isEmpty()) {
    BottomNavItem more;
    more.icon = shellIcon(QStringLiteral("more"));
    more.label = l10n::navMore();
    // Carries the badges of the destinations hidden in the sheet, so that a waiting to-do still
    // shows while the sheet is closed.
    more.count = badgeCount(moreBadgeCount());
    more.tone = moreBadgeTone();
    items << QVariant::fromValue(more);
  }
  return items;
}

QVariantList AppNavigator::sheetEntries() const {
  // Taken once before the loop, as it does not change while the entries are built.
  const QString active = activeRoute();
  QVariantList entries;
  for (const shell::ModuleDestination& d :
       shell::compactBar(shell::modulesFor(edition_), path()).sheet) {
    NavSheetEntry entry;
    entry.value = d.route;
    entry.icon = shellIcon(d.icon);
    entry.label = d.label;
    entry.selected = d.route == active;
    entry.count = badgeCount(d.hasBadge ? todoBadgeCount() : 0);
    entry.tone = todoBadgeTone();
    entries << QVariant::fromValue(entry);
  }
  return entries;
}

std::optional<shell::DestinationBadge> AppNavigator::todoBadge() const {
  return attention_ ? attention_->badge() : std::nullopt;
}

int AppNavigator::todoBadgeCount() const {
  const auto badge = todoBadge();
  return badge ? badge->count : 0;
}

// Without a badge the tone is still warning; the count is then 0, so no badge is drawn with it.
QString AppNavigator::todoBadgeTone() const {
  const auto badge = todoBadge();
  return badge && badge->tone == shell::BadgeTone::danger ? QStringLiteral("danger")
                                                          : QStringLiteral("warning");
}

// Gives shell::moreBadge one entry for each destination in the sheet, with no value where the
// destination has no badge, and leaves the combining to it. If the badged destination sits in the
// bar, the list holds only empty entries.
std::optional<shell::DestinationBadge> AppNavigator::moreBadge() const {
  QList<std::optional<shell::DestinationBadge>> sheet;
  for (const auto& d : shell::compactBar(shell::modulesFor(edition_), path()).sheet)
    sheet << (d.hasBadge ? todoBadge() : std::nullopt);
  return shell::moreBadge(sheet);
}

int AppNavigator::moreBadgeCount() const {
  const auto badge = moreBadge();
  return badge ? badge->count : 0;
}

QString AppNavigator::moreBadgeTone() const {
  const auto badge = moreBadge();
  return badge && badge->tone == shell::BadgeTone::danger ? QStringLiteral("danger")
                                                          : QStringLiteral("warning");
}

// An index into the bar, or -1 when the current path selects nothing there.
int AppNavigator::compactSelected() const {
  return shell::compactBar(shell::modulesFor(edition_), path()).selected.value_or(-1);
}

// Means that the session is unlocked, not that a transfer is under way. The sync texts below pass
// on the monitor's status only while this holds; otherwise the label is made from no status, so an
// old one is not shown after a lock.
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

// The same details as the tooltip, joined into sentences instead of lines: the details A and B
// read as "A. B" here.
QString AppNavigator::syncAccessibleName() const {
  return shell::syncLabel(syncRunning() && monitor_ ? monitor_->status() : std::nullopt)
      .details.join(QStringLiteral(". "));
}

// The inactivity lock is brought up to date before the signal, so that listeners reading
// autoLockObject() get the controller of the new page. A refused location gives false and emits
// nothing.
bool AppNavigator::go(const QString& location) {
  if (!router_->go(location)) return false;
  followShell();
  emit navigated();
  return true;
}

// Starts the inactivity lock on entering the shell and ends it on leaving. The shell page's
// auto-lock controller serves as the mark: any other page, or none, gives null.
void AppNavigator::followShell() {
  const routing::Page* shown = router_->page();
  std::shared_ptr<session::AutoLockController> autoLock =
      shown != nullptr && shown->route().page == QLatin1String(pages::kShell)
          ? shown->scoped<session::AutoLockController>(QString::fromLatin1(scoped::kAutoLock))
          : nullptr;
  // The same controller as before means the same shell page, as when moving between pages inside
  // it, and two nulls mean still outside. The running lock is then kept, not replaced by a new
  // one.
  if (autoLock == autoLock_) return;
  // The lock may be the caller (its request locked the session, which
  // left the shell): it goes once its call has returned.
  if (inactivity_ != nullptr) {
    inactivity_->deleteLater();
    inactivity_ = nullptr;
  }
  // Shares ownership, so the controller stays alive for the connection below and for
  // autoLockObject() until the next change of page is followed.
  autoLock_ = std::move(autoLock);
  if (!autoLock_) return;
  auto clock = module_.root->get<timing::Clock>();
  auto lifecycle = module_.root->get<lifecycle::AppLifecycle>();
  if (!clock || !lifecycle) return;
  // The callback can outlast the navigator's interest in it; the guarded pointer turns null when
  // the navigator is destroyed, and the request is then dropped.
  QPointer<AppNavigator> self(this);
  inactivity_ =
      new session::InactivityLock(*clock, *lifecycle, autoLock_->delay(), [self](bool away) {
        if (self && self->session_)
          (void)self->session_->lock(away ? session::LockReason::away : session::LockReason::idle);
      });
  session::InactivityLock* lock = inactivity_;
  session::AutoLockController* choices = autoLock_.get();
  // With the lock as the context object, the connection ends when either it or the controller is
  // destroyed, so both raw pointers are valid whenever the lambda runs. A delay changed in the
  // settings thus reaches the running lock without a restart.
  connect(choices, &preferences::DeviceChoices::changed, lock,
          [lock, choices] { lock->setDelay(choices->delay()); });
}

bool AppNavigator::open(const QString& location) { return go(location); }

QString AppNavigator::outletView() const {
  return router_->outletPage() != nullptr ? router_->outletPage()->route().view : QString();
}

QObject* AppNavigator::outletObject(const QString& name) const {
  const routing::Page* shown = router_->outletPage();
  QObject* object = shown != nullptr ? shown->scopedObject(name) : nullptr;
  // An object without a parent returned to QML would become the script
  // engine's to collect; the route owns it.
  if (object != nullptr) QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
  return object;
}

// The flow controller is a scoped object of the vault's route, so it is asked for only while that
// page is shown; on other pages this is null.
QObject* AppNavigator::vaultFlow() const {
  const routing::Page* shown = router_->page();
  if (shown == nullptr || shown->route().page != QLatin1String(vault::kVaultPage)) return nullptr;
  return static_cast<QObject*>(
      shown->scoped<vault::VaultFlowController>(QString::fromLatin1(vault::kFlowController)).get());
}

QObject* AppNavigator::autoLockObject() const { return autoLock_.get(); }

// Gives the message to show, or an empty text when there is nothing to report. That covers both a
// browser that opened and a number outside the enumeration, for which nothing is opened;
// legalNotice is the highest number accepted.
QString AppNavigator::openLegalDocument(int document) {
  if (document < 0 || document > int(links::LegalDocument::legalNotice)) return QString();
  const auto opener = module_.root->get<links::LinkOpener>();
  const QString address = links::addressOf(static_cast<links::LegalDocument>(document));
  // A missing opener and one that fails end in the same message.
  if (opener && opener->open(address)) return QString();
  return links::browserUnavailableMessage();
}

// Only asks the session to lock. Leaving the shell is not done here: it follows from the session's
// changed signal, through leaveWhenLocked().
void AppNavigator::lock() {
  if (session_) (void)session_->lock(session::LockReason::manual);
}

// Acts only while the shell is shown, so further changes of a locked session do not navigate again
// once the vault is reached. It uses go(), and so also ends the inactivity lock, which may itself
// have asked for the locking.
void AppNavigator::leaveWhenLocked() {
  if (session_ && !session_->unlocked() && shownPage() == Shell) {
    go(QString::fromLatin1(kVaultRoute));
  }
}

}  // namespace tavrel::client::app
