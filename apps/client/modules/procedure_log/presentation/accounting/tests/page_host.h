#pragma once

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTest>
#include <memory>
#include <string>

#include "client/design_system/app_motion.h"
#include "client/design_system/app_palette.h"
#include "client/foundation/routing/page_navigator.h"
#include "client/testing/screen_check/screen_check.h"

// A page of the module in an offscreen window, given a navigator whose
// outlet object "controller" is the test's: each kept frame is compared
// with its reference (screen_check), in the light theme or the dark one.
// The page's dialogs draw in an overlay host over it, as in the shell.
namespace tavrel::client::testing {

class TestNavigator : public routing::PageNavigator {
  Q_OBJECT

 public:
  explicit TestNavigator(QObject* controller) : controller_(controller) {
    // The test owns it, as the route does in the application.
    if (controller_) QJSEngine::setObjectOwnership(controller_, QJSEngine::CppOwnership);
  }

  Q_INVOKABLE QObject* outletObject(const QString& name) const override {
    return name == QLatin1String("controller") ? controller_ : nullptr;
  }
  Q_INVOKABLE bool go(const QString& location) override {
    visited.append(location);
    return true;
  }

  QStringList visited;

 private:
  QObject* controller_;
};

class PageHost {
 public:
  PageHost(const char* view, QObject* controller, QSize size = {1300, 900})
      : navigator_(controller) {
    engine_.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(&engine_, &QQmlEngine::warnings, [this](const QList<QQmlError>& list) {
      for (const QQmlError& e : list) warnings_ << e.toString();
    });
    // A still has no blinking caret.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    window_.resize(size);
    stills();
    overlays();
    setDark(false);
    QQmlComponent component(
        &engine_, QUrl(QStringLiteral("qrc:/qt/qml/OrvaneProcedureLog/") + QLatin1String(view)));
    errors_ = component.errorString();
    page_.reset(qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{"navigator", QVariant::fromValue(&navigator_)}})));
    if (!page_) {
      errors_ += component.errorString();
      return;
    }
    page_->setParentItem(window_.contentItem());
    page_->setSize(size);
    window_.show();
  }
  ~PageHost() {
    page_.reset();
    snackBars_.reset();
    overlayHost_.reset();
  }

  QQuickItem* page() const { return page_.get(); }
  const QString& errors() const { return errors_; }
  // What QML reported while the page ran (type errors, failed bindings).
  const QStringList& warnings() const { return warnings_; }
  TestNavigator& navigator() { return navigator_; }
  // The window, for keys and clicks.
  QQuickWindow& window() { return window_; }

  // A snack bar host over the page, as the shell has (the frames of a page
  // without one show no snack bar).
  void addSnackBars() {
    QQmlComponent component(&engine_);
    component.setData("import QtQuick\nimport DesignSystem\nSnackBarHost {}", QUrl());
    snackBars_.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!snackBars_) return;
    snackBars_->setParentItem(window_.contentItem());
    snackBars_->setSize(window_.size());
  }

  void resize(QSize size) {
    window_.resize(size);
    page_->setSize(size);
    if (overlayHost_) overlayHost_->setSize(size);
    if (snackBars_) snackBars_->setSize(size);
    QTest::qWait(30);
  }

  // Compares the current frame with the reference `name` (the frame is
  // kept as an artefact beside it).
  ::testing::AssertionResult matches(const char* name) {
    return screen_check::windowMatchesReference(&window_, QString::fromLatin1(name));
  }
  void keep(const char* name) { EXPECT_TRUE(matches(name)) << name; }
  // The frame `name` in the light theme, then in the dark one.
  void keepBoth(const char* name) {
    keep((std::string(name) + "-light").c_str());
    setDark(true);
    keep((std::string(name) + "-dark").c_str());
    setDark(false);
  }

  // The theme of the frames, at once (no blend); the window under the page
  // is the shell's canvas of that theme.
  void setDark(bool dark) {
    auto* palette = engine_.singletonInstance<design_system::AppPalette*>(
        qmlTypeId("DesignSystem", 1, 0, "AppPalette"));
    if (palette) {
      palette->switchTo(dark, false);
      window_.setColor(palette->canvas());
    }
    QTest::qWait(30);
  }

  // The texts of the visible text items, in item order (the page's, then
  // its open dialogs', then its snack bar's).
  QStringList texts() const {
    QStringList out;
    collect(page_.get(), out);
    collect(overlayHost_.get(), out);
    collect(snackBars_.get(), out);
    return out;
  }
  bool shows(const QString& text) const { return texts().contains(text); }

 private:
  // No motion, so that every frame shows the final geometry.
  void stills() {
    QQmlComponent importer(&engine_);
    importer.setData("import QtQuick\nimport DesignSystem\nQtObject {}", QUrl());
    std::unique_ptr<QObject> imported(importer.create());
    if (auto* motion = engine_.singletonInstance<design_system::AppMotion*>(
            qmlTypeId("DesignSystem", 1, 0, "AppMotion")))
      motion->setForced(1);
  }

  // The host the page's dialogs and menus draw in, over the page, as the
  // shell has.
  void overlays() {
    QQmlComponent component(&engine_);
    component.setData("import QtQuick\nimport DesignSystem\nOverlayHost {}", QUrl());
    overlayHost_.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!overlayHost_) return;
    overlayHost_->setParentItem(window_.contentItem());
    overlayHost_->setSize(window_.size());
  }

  static void collect(QQuickItem* item, QStringList& out) {
    if (!item || !item->isVisible() || item->opacity() == 0) return;
    if (qstrcmp(item->metaObject()->className(), "QQuickText") == 0) {
      const QString text = item->property("text").toString();
      if (!text.isEmpty()) out << text;
    }
    for (QQuickItem* child : item->childItems()) collect(child, out);
  }

  TestNavigator navigator_;
  QQmlEngine engine_;
  QQuickWindow window_;
  std::unique_ptr<QQuickItem> overlayHost_;
  std::unique_ptr<QQuickItem> snackBars_;
  std::unique_ptr<QQuickItem> page_;
  QString errors_;
  QStringList warnings_;
};

}  // namespace tavrel::client::testing
