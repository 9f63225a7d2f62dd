#include "runner/runner_start.h"

#include <QApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>
#include <QStringList>
#include <QUrl>

#include "runner/app_icon.h"
#include "runner/log/message_log.h"
#include "runner/platform/colour_scheme.h"
#include "runner/platform/platform.h"
#include "runner/platform/session_end.h"
#include "runner/services/data_directory.h"
#include "runner/services/platform_service_names.h"
#include "runner/services/platform_services.h"
#include "runner/services/qt_translations.h"
#include "runner/window_placement.h"

namespace tavrel::runner {
namespace {

constexpr auto kTitle = "Tavrel";
constexpr auto kApplicationName = "Tavrel";
constexpr auto kVersion = "1.0.0+1";
constexpr QPoint kOrigin{10, 10};
constexpr QSize kSize{1440, 900};
// The one-line document that imports the compiled interface.
constexpr auto kRootDocument = "qrc:/tavrel/runner/main.qml";
// Where Qt finds QML modules linked statically into the interface's plugin.
constexpr auto kStaticModules = "qrc:/qt/qml";

void report_errors(const QQuickView& view) {
  for (const QQmlError& error : view.errors())
    qCritical("orvane: %s", qPrintable(error.toString()));
}

}  // namespace

int start(int& argc, char** argv, const StartHooks& hooks) {
  platform::attach_console();
  const platform::ComApartment com;
  const std::filesystem::path data_folder = platform::executable_folder() / "data";
  const std::vector<std::string> arguments = platform::command_line_arguments(argc, argv);
  platform::use_bundled_fonts(data_folder);
  // Set before the application exists: the data folder's default is named
  // after it, and the log is opened before Qt has anything to say.
  QApplication::setApplicationName(QString::fromLatin1(kApplicationName));
  QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
  const log::MessageLog message_log(platform_services::dataDirectory().toStdString());

  // A QApplication rather than a QGuiApplication: the file dialogs are widgets.
  QApplication application(argc, argv);
  QApplication::setWindowIcon(app_icon());
  if (!services::installQtFrenchTranslations(application))
    qWarning("orvane: Qt's French translations are not installed; its dialogs speak English");

  platform::DesktopColourScheme desktop(&application);
  desktop.start();
  services::PlatformServices registry(desktop, nullptr);

  QQuickView view;
  view.setTitle(QString::fromLatin1(kTitle));
  // Logical pixels: Qt scales both by the screen's device pixel ratio. The
  // screen under the origin decides, as the window opens there.
  const QScreen* screen = QGuiApplication::screenAt(kOrigin);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QRect placed =
      fit_window(kOrigin, kSize, screen != nullptr ? screen->availableGeometry() : QRect());
  view.setPosition(placed.topLeft());
  view.resize(placed.size());
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  QQmlEngine& engine = *view.engine();
  engine.addImportPath(QString::fromStdString(data_folder.string()));
  engine.addImportPath(QString::fromLatin1(kStaticModules));
  engine.setProperty(platform_services::kRegistryProperty,
                     QVariant::fromValue(static_cast<QObject*>(&registry)));
  QStringList argument_texts;
  for (const std::string& argument : arguments) argument_texts << QString::fromStdString(argument);
  engine.setProperty(platform_services::kArgumentsProperty, argument_texts);

  const auto apply_theme = [&] {
    if (const auto scheme = desktop.scheme()) platform::apply_title_bar_theme(view, *scheme);
  };
  QObject::connect(&desktop, &platform::DesktopColourScheme::changed, &view, apply_theme);
  apply_theme();

  platform::SessionEnd session_end(&application);
  // As the user's close, then the end of the loop when the window is not
  // shown (closing a hidden window quits nothing). A close the interface
  // held back (it saves its open editors first) leaves the window shown:
  // the interface closes it again once ready, and the last window's close
  // ends the loop.
  QObject::connect(&session_end, &platform::SessionEnd::requested, &view, [&view] {
    view.close();
    if (!view.isVisible()) QCoreApplication::quit();
  });

  if (hooks.viewCreated) hooks.viewCreated(view);

  // A hidden Qt Quick window never renders, so there is no first frame to
  // wait for: the window is shown once the interface has loaded.
  int failed = 0;
  QObject::connect(&view, &QQuickView::statusChanged, &view, [&](QQuickView::Status status) {
    if (status == QQuickView::Ready) {
      view.show();
    } else if (status == QQuickView::Error) {
      report_errors(view);
      failed = 1;
      application.exit(1);
    }
  });
  view.setSource(QUrl(QString::fromLatin1(kRootDocument)));
  if (view.status() == QQuickView::Error) return 1;
  const int code = application.exec();
  return failed != 0 ? 1 : code;
}

}  // namespace tavrel::runner
