// The main of the billing and payment views' Quick Tests: the interface
// fonts are known before the application exists, the design system's and
// the procedure log's modules are imported from the resources, rendering
// is software and offscreen, and motion is reduced so that every state
// shows at once.

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <QObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <cstdlib>

Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(OrvaneProcedureLogPlugin)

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
  Setup setup;
  return quick_test_main_with_setup(argc, argv, "procedure_editor_billing", nullptr, &setup);
}

#include "quick_test_main.moc"
