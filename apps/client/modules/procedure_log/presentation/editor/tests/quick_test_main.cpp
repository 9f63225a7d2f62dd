// The editor panel's Quick Tests: the interface fonts are known before the
// application exists, one real core with a vault serves every test (it is
// started once per process), motion is reduced and accessibility is on, as
// an assistive tool would have it.
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <QAccessible>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <cstdio>
#include <cstdlib>

#include "host/editor_fixture.h"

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
  QGuiApplication app(argc, argv);
  QAccessible::setActive(true);
  tavrel::client::procedure_editor::testing::EditorFixture fixture(nullptr);
  if (!fixture.start(QString())) {
    std::fprintf(stderr, "procedure_editor_quick_tests: %s\n", qPrintable(fixture.error()));
    return 1;
  }
  Setup setup;
  return quick_test_main_with_setup(argc, argv, "procedure_editor", nullptr, &setup);
}

#include "quick_test_main.moc"
