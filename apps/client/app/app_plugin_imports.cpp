// The QML modules linked statically into the interface's plugin, imported
// so that their types register when the plugin loads.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(OrvaneRoutingPlugin)
Q_IMPORT_QML_PLUGIN(OrvaneProcedureLogPlugin)
Q_IMPORT_QML_PLUGIN(OrvaneSettingsPlugin)
