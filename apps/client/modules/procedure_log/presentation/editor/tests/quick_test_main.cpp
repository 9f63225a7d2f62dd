// The editor panel's Quick Tests: one real core with a vault serves every
// test (it is started once per process), accessibility is on, as an
// assistive tool would have it.
#include <QtQml/qqmlextensionplugin.h>

#include <QGuiApplication>
#include <cstdio>

#include "client/modules/procedure_log/presentation/editor/tests/host/editor_fixture.h"
#include "client/testing/quick_tests/quick_test_runner.h"

Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(OrvaneProcedureLogPlugin)

int main(int argc, char** argv) {
  tavrel::quick_tests::prepare();
  QGuiApplication app(argc, argv);
  tavrel::client::procedure_editor::testing::EditorFixture fixture(nullptr);
  if (!fixture.start(QString())) {
    std::fprintf(stderr, "procedure_editor_quick_tests: %s\n", qPrintable(fixture.error()));
    return 1;
  }
  return tavrel::quick_tests::run(argc, argv, "procedure_editor", {.accessible = true});
}
