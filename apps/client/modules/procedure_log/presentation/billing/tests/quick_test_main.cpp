// The main of the billing and payment views' Quick Tests (and of the period
// control's), with the design system's and the procedure log's modules.
#include <QtQml/qqmlextensionplugin.h>

#include <QQmlEngine>

#include "billed_act_samples.h"
#include "client/testing/quick_tests/quick_test_runner.h"

Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(OrvaneProcedureLogPlugin)

int main(int argc, char** argv) {
  tavrel::client::billing::BilledActSamples samples;
  qmlRegisterSingletonInstance("BillingTesting", 1, 0, "BilledActSamples", &samples);
  return tavrel::quick_tests::run(argc, argv, "procedure_editor_billing");
}
