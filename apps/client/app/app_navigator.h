#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QVariantList>
#include <memory>

#include "client/app/app_module.h"
#include "client/app/navigation_rows.h"
#include "client/app/shell/shell_model.h"
#include "client/foundation/routing/page_navigator.h"

namespace tavrel::client::session {
class AppSession;
class AutoLockController;
class InactivityLock;
}  // namespace tavrel::client::session
namespace tavrel::client::sync {
class SyncMonitor;
}
namespace tavrel::client::preferences {
class AppearanceController;
}
namespace tavrel::client::todo {
class AttentionStore;
}

// The running application for its QML: the root container and the router
// over the route table, the page shown and the shell's outlet page, the
// shell's navigation and sync label, and the lock; to the pages, the
// PageNavigator they reach. It leaves the shell for the vault gate as soon
// as the session is no longer unlocked.
//
// Thread rules: the application's thread only.
namespace tavrel::client::app {

class AppNavigator : public routing::PageNavigator {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the start")

  Q_PROPERTY(Page page READ shownPage NOTIFY navigated FINAL)
  Q_PROPERTY(QString outletPage READ outletPage NOTIFY navigated FINAL)
  // The QML file the outlet shows for its page; empty for the empty page.
  Q_PROPERTY(QString outletView READ outletView NOTIFY navigated FINAL)
  Q_PROPERTY(QString path READ path NOTIFY navigated FINAL)
  Q_PROPERTY(QVariantList sections READ sections CONSTANT FINAL)
  Q_PROPERTY(QString activeRoute READ activeRoute NOTIFY navigated FINAL)
  Q_PROPERTY(QVariantList compactBar READ compactBar NOTIFY navigated FINAL)
  Q_PROPERTY(QVariantList compactSheet READ compactSheet NOTIFY navigated FINAL)
  Q_PROPERTY(int compactSelected READ compactSelected NOTIFY navigated FINAL)
  // The compact shell's bottom bar as the kit's BottomNav takes it: the
  // bar's destinations then "Plus" when the sheet holds any, each
  // {route ("" for "Plus"), icon, label, count (a number, or null), tone};
  // and the sheet's rows as NavSheet takes them: {value (the route), icon,
  // label, selected, count, tone}.
  Q_PROPERTY(QVariantList bottomItems READ bottomItems NOTIFY shellItemsChanged FINAL)
  Q_PROPERTY(QVariantList sheetEntries READ sheetEntries NOTIFY shellItemsChanged FINAL)
  Q_PROPERTY(QString syncCaption READ syncCaption NOTIFY syncChanged FINAL)
  Q_PROPERTY(QString syncColour READ syncColour NOTIFY syncChanged FINAL)
  Q_PROPERTY(QString syncTooltip READ syncTooltip NOTIFY syncChanged FINAL)
  Q_PROPERTY(QString syncAccessibleName READ syncAccessibleName NOTIFY syncChanged FINAL)
  Q_PROPERTY(bool syncRunning READ syncRunning NOTIFY syncChanged FINAL)
  // The vault gate's controller while the gate is shown, else null.
  Q_PROPERTY(QObject* vaultFlow READ vaultFlow NOTIFY navigated FINAL)
  // The device's theme choice ("system", "light" or "dark") and the
  // display zoom factor (0.8 to 1.1).
  Q_PROPERTY(QString theme READ theme NOTIFY appearanceChanged FINAL)
  Q_PROPERTY(double zoomFactor READ zoomFactor NOTIFY appearanceChanged FINAL)
  // The to-do destination's badge: its count (0 for none) and tone
  // ("warning" or "danger"); then the "Plus" item's, from the destinations
  // in its sheet.
  Q_PROPERTY(int todoBadgeCount READ todoBadgeCount NOTIFY badgeChanged FINAL)
  Q_PROPERTY(QString todoBadgeTone READ todoBadgeTone NOTIFY badgeChanged FINAL)
  Q_PROPERTY(int moreBadgeCount READ moreBadgeCount NOTIFY badgeChanged FINAL)
  Q_PROPERTY(QString moreBadgeTone READ moreBadgeTone NOTIFY badgeChanged FINAL)

 public:
  // The page shown over the whole window: the vault gate, the shell, or
  // the empty page while the route has none.
  enum Page { Empty, Vault, Shell };
  Q_ENUM(Page)

  AppNavigator(AppModule module, bridge::AppEdition edition, QObject* parent = nullptr);
  ~AppNavigator() override;

  Page shownPage() const;
  // The shown page's name in the route table ("vault", "shell"), empty for
  // none.
  QString page() const;
  QString outletPage() const;
  QString outletView() const;
  QObject* outletObject(const QString& name) const override;
  QString path() const { return router_->location().path; }
  QVariantList sections() const { return sections_; }
  QString activeRoute() const;
  QVariantList compactBar() const;
  QVariantList compactSheet() const;
  // An index into the bar, the bar's size for "Plus", or -1.
  int compactSelected() const;
  QVariantList bottomItems() const;
  QVariantList sheetEntries() const;
  QString syncCaption() const;
  QString syncColour() const;
  QString syncTooltip() const;
  QString syncAccessibleName() const;
  // Whether the sync monitor is followed (the vault is unlocked).
  bool syncRunning() const;
  QObject* vaultFlow() const;
  QString theme() const;
  double zoomFactor() const;
  int todoBadgeCount() const;
  QString todoBadgeTone() const;
  int moreBadgeCount() const;
  QString moreBadgeTone() const;

  bool go(const QString& location) override;
  // From the shell: inside its outlet when the path lies below it.
  Q_INVOKABLE bool open(const QString& location);
  // The lock button: a manual lock.
  Q_INVOKABLE void lock();
  // The settings' appearance choices; a refused one comes back by itself.
  Q_INVOKABLE void selectTheme(const QString& theme);
  Q_INVOKABLE void selectZoom(int percent);
  QString openLegalDocument(int document) override;

  const routing::Container& container() const { return *module_.root; }
  // The shell's automatic-lock choice and the lock that follows it; null
  // while the shell is not shown.
  session::AutoLockController* autoLock() const { return autoLock_.get(); }
  QObject* autoLockObject() const override;
  session::InactivityLock* inactivityLock() const { return inactivity_; }

 signals:
  void appearanceChanged();
  void syncChanged();
  void badgeChanged();
  // After navigated or badgeChanged: the compact shell's items follow both.
  void shellItemsChanged();

 private:
  void leaveWhenLocked();
  std::optional<shell::DestinationBadge> todoBadge() const;
  std::optional<shell::DestinationBadge> moreBadge() const;
  // Follows the shell's comings and goings: while it is shown, an
  // inactivity lock with its route's delay asks for the lock.
  void followShell();

  AppModule module_;
  bridge::AppEdition edition_;
  std::unique_ptr<routing::Router> router_;
  std::shared_ptr<session::AppSession> session_;
  std::shared_ptr<preferences::AppearanceController> appearance_;
  std::shared_ptr<sync::SyncMonitor> monitor_;
  std::shared_ptr<todo::AttentionStore> attention_;
  QVariantList sections_;
  std::shared_ptr<session::AutoLockController> autoLock_;
  session::InactivityLock* inactivity_ = nullptr;
};

}  // namespace tavrel::client::app
