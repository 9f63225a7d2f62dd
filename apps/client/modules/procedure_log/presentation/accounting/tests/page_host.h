#pragma once

#include <QDir>
#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <memory>

// A page of the module in an offscreen window, given a navigator whose
// outlet object "controller" is the test's: the frames go to
// test-artifacts/procedure_log/ of the build (or $TAVREL_SCREENSHOT_DIR).
namespace tavrel::client::testing {

class TestNavigator : public QObject {
  Q_OBJECT

 public:
  explicit TestNavigator(QObject* controller) : controller_(controller) {
    // The test owns it, as the route does in the application.
    if (controller_) QJSEngine::setObjectOwnership(controller_, QJSEngine::CppOwnership);
  }

  Q_INVOKABLE QObject* outletObject(const QString& name) const {
    return name == QLatin1String("controller") ? controller_ : nullptr;
  }
  Q_INVOKABLE bool go(const QString& location) {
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
    window_.resize(size);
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
  ~PageHost() { page_.reset(); }

  QQuickItem* page() const { return page_.get(); }
  const QString& errors() const { return errors_; }
  // What QML reported while the page ran (type errors, failed bindings).
  const QStringList& warnings() const { return warnings_; }
  TestNavigator& navigator() { return navigator_; }

  void resize(QSize size) {
    window_.resize(size);
    page_->setSize(size);
    QTest::qWait(30);
  }

  // Saves the current frame as `name`.png.
  void keep(const char* name) {
    QTest::qWait(50);
    QString folder = qEnvironmentVariable("TAVREL_SCREENSHOT_DIR");
    if (folder.isEmpty()) folder = QStringLiteral(TAVREL_ARTIFACT_DIR);
    QDir().mkpath(folder);
    window_.grabWindow().save(
        QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
  }

  // The texts of the visible text items, in item order.
  QStringList texts() const {
    QStringList out;
    collect(page_.get(), out);
    return out;
  }
  bool shows(const QString& text) const { return texts().contains(text); }

 private:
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
  std::unique_ptr<QQuickItem> page_;
  QString errors_;
  QStringList warnings_;
};

}  // namespace tavrel::client::testing
