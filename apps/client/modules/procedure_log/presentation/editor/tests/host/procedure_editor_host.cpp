// procedure_editor_host: the editor's screens on a real core, for looking
// at them and for screenshots. The core runs in the data folder of
// OV_DATA_DIR (which must be empty: the host makes the vault through the
// client's calls), or in a temporary one. `--view panel` shows a fixture
// procedure (eight acts priced on the seeder's small nomenclature, payments,
// an adverse event) after a failed save: the seeder makes the vault there
// first; `profile-card` the billing profile card (`--no-profile` before any
// profile is set); `redevance` the redevance dialog with two changes on
// the same date. --grab saves the frame as a PNG and quits.
#include <QtQml/qqmlextensionplugin.h>

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <cstdlib>
#include <cstring>

#include "client/modules/procedure_log/presentation/editor/tests/host/editor_fixture.h"
#include "seeded_vault.h"

Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(OrvaneProcedureLogPlugin)

namespace {

bool hasArgument(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  using tavrel::client::procedure_editor::testing::EditorFixture;
  if (std::getenv("FONTCONFIG_FILE") == nullptr) {
    setenv("FONTCONFIG_FILE", TAVREL_FONTS_DIR "/fonts.conf", 1);
  }
  const bool still = hasArgument(argc, argv, "--grab");
  if (still && std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (still) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

  QGuiApplication app(argc, argv);
  if (still) QGuiApplication::styleHints()->setCursorFlashTime(0);
  QCommandLineParser parser;
  parser.setApplicationDescription("The procedure editor's screens on a real core.");
  parser.addHelpOption();
  const QCommandLineOption view("view", "panel, profile-card or redevance.", "VIEW", "panel");
  const QCommandLineOption theme("theme", "light or dark.", "THEME", "light");
  const QCommandLineOption zoom("zoom", "100 or 110.", "PERCENT", "100");
  const QCommandLineOption size("size", "Window size.", "WxH", "540x900");
  const QCommandLineOption grab("grab", "Save the frame to FILE and quit.", "FILE");
  const QCommandLineOption noProfile("no-profile", "Set no billing profile.");
  parser.addOptions({view, theme, zoom, size, grab, noProfile});
  parser.process(app);

  QTextStream err(stderr);
  const QString viewName = parser.value(view);
  const int percent = parser.value(zoom).toInt();
  const QStringList wh = parser.value(size).split('x');
  const QString themeName = parser.value(theme);
  if ((viewName != "panel" && viewName != "profile-card" && viewName != "redevance") ||
      (percent != 100 && percent != 110) || wh.size() != 2 || wh[0].toInt() <= 0 ||
      wh[1].toInt() <= 0 || (themeName != "light" && themeName != "dark")) {
    err << "procedure_editor_host: bad --view, --theme, --zoom or --size (see --help)\n";
    return 2;
  }
  QString dataDir = qEnvironmentVariable("OV_DATA_DIR");
  if (!dataDir.isEmpty() && !QDir(dataDir).isEmpty()) {
    err << "procedure_editor_host: OV_DATA_DIR must be an empty folder\n";
    return 2;
  }

  // The panel's acts are priced: its vault holds the seeder's nomenclature.
  std::optional<tavrel::client::procedure_editor::testing::ExistingVault> existing;
  QTemporaryDir temporary;
  if (viewName == "panel") {
    const QString folder = dataDir.isEmpty() ? temporary.path() : dataDir;
    const auto seeded = tavrel::testing::seedReference(folder, QStringLiteral("editor"));
    if (!seeded) {
      err << "procedure_editor_host: the seeder failed\n";
      return 1;
    }
    existing = {seeded->pin, seeded->deviceSecret};
    if (dataDir.isEmpty()) dataDir = folder;
  }

  EditorFixture fixture(nullptr);
  fixture.setNow(QDateTime(QDate(2026, 3, 20), QTime(10, 0)));
  if (!fixture.start(dataDir, !parser.isSet(noProfile), existing)) {
    err << "procedure_editor_host: " << fixture.error() << '\n';
    return 1;
  }
  QObject* controller = nullptr;
  if (viewName == "panel") {
    auto* editor = fixture.openFixture(3);
    if (!editor) {
      err << "procedure_editor_host: the fixture procedure could not be stored\n";
      return 1;
    }
    // Its quote first (the refused over-fee below gets none), then a
    // failed save, as the core refuses it.
    QElapsedTimer waited;
    waited.start();
    while (!editor->hasQuote() && waited.elapsed() < 30'000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    fixture.refuseNextSave(editor);
    auto done = editor->flush();
    while (!done.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    controller = editor;
  }

  QQuickView window;
  window.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
  window.setResizeMode(QQuickView::SizeRootObjectToView);
  window.setInitialProperties({{"view", viewName},
                               {"dark", themeName == "dark"},
                               {"zoom", percent / 100.0},
                               {"controller", QVariant::fromValue(controller)}});
  window.setSource(QUrl(QStringLiteral("qrc:/qt/qml/ProcedureEditorHost/HostRoot.qml")));
  if (window.status() != QQuickView::Ready) {
    for (const auto& e : window.errors()) err << e.toString() << '\n';
    return 1;
  }
  window.resize(wh[0].toInt(), wh[1].toInt());
  window.show();
  if (!still) return app.exec();

  int status = 0;
  // The frame is taken once the scene has settled.
  QTimer::singleShot(800, &app, [&] {
    const QImage frame = window.grabWindow();
    const QString file = parser.value(grab);
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!frame.save(file)) {
      err << "procedure_editor_host: cannot save " << file << '\n';
      status = 1;
    }
    app.quit();
  });
  app.exec();
  return status;
}
