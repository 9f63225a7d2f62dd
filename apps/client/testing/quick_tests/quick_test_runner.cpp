#include "client/testing/quick_tests/quick_test_runner.h"

#include <QtQuickTest/quicktest.h>

#include <QAccessible>
#include <QObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <cstdlib>

namespace tavrel::quick_tests {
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

void prepare() {
  // Before any thread of Qt's exists: the environment is not written later.
  if (std::getenv("FONTCONFIG_FILE") == nullptr) {
    setenv("FONTCONFIG_FILE", TAVREL_FONTS_DIR "/fonts.conf", 1);
  }
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

int run(int argc, char** argv, const char* name, Options options) {
  prepare();
  if (options.accessible) {
    QAccessible::setActive(true);
  }
  Setup setup;
  return quick_test_main_with_setup(argc, argv, name, nullptr, &setup);
}

}  // namespace tavrel::quick_tests

#include "quick_test_runner.moc"
