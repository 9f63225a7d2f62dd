// The main of the controls' Quick Tests, with the design system's module,
// accessibility on.
#include <QtQml/qqmlextensionplugin.h>

#include "client/testing/quick_tests/quick_test_runner.h"

Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)

int main(int argc, char** argv) {
  return tavrel::quick_tests::run(argc, argv, "design_system", {.accessible = true});
}
