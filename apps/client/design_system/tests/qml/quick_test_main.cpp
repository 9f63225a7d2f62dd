// The main of the controls' Quick Tests: the interface fonts are known
// before the application exists, the design system's module is imported
// from the resources, and motion is reduced so that every state shows at
// once. Accessibility is switched on, as an assistive tool would, so that
// the tests see what such a tool is told.

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <QAccessible>

#include <QObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <cstdlib>

Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)

namespace {

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    // Qt 6.4 does not look for modules in the resources by itself.
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("FONTCONFIG_FILE") == nullptr) {
    setenv("FONTCONFIG_FILE", TAVREL_FONTS_DIR "/fonts.conf", 1);
  }
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QAccessible::setActive(true);
  Setup setup;
  return quick_test_main_with_setup(argc, argv, "design_system", nullptr, &setup);
}

#include "quick_test_main.moc"
