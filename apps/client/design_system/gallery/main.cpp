// ds_gallery: every control of the design system on one of its pages, in
// the light or dark theme and at a display zoom, drawn still (no motion,
// no cursor blink). --grab saves the frame as a PNG; with --reference the
// frame is compared with a reference image and a difference image is
// saved when they differ.

#include <QtQml/qqmlextensionplugin.h>

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QQuickView>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "client/testing/screen_check/frame_compare.h"

Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)

namespace {

constexpr const char* kPagesDir = ":/qt/qml/DesignSystemGallery/pages";
constexpr const char* kGalleryUrl = "qrc:/qt/qml/DesignSystemGallery/Gallery.qml";

// "ButtonsPage.qml" is the page "buttons".
QStringList pageNames() {
  QStringList names;
  for (const QString& file : QDir(QString::fromLatin1(kPagesDir)).entryList({"*Page.qml"})) {
    names.append(file.left(file.size() - int(std::strlen("Page.qml"))).toLower());
  }
  return names;
}

QString pageUrl(const QString& name) {
  for (const QString& file : QDir(QString::fromLatin1(kPagesDir)).entryList({"*Page.qml"})) {
    if (file.compare(name + "Page.qml", Qt::CaseInsensitive) == 0) {
      return QStringLiteral("qrc:/qt/qml/DesignSystemGallery/pages/") + file;
    }
  }
  return {};
}

bool hasArgument(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // The fonts must be known before the application exists.
  if (std::getenv("FONTCONFIG_FILE") == nullptr) {
    setenv("FONTCONFIG_FILE", TAVREL_FONTS_DIR "/fonts.conf", 1);
  }
  const bool still = hasArgument(argc, argv, "--grab");
  if (still && std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (still) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

  QGuiApplication app(argc, argv);
  // A still has no blinking cursor.
  if (still) QGuiApplication::styleHints()->setCursorFlashTime(0);
  QCommandLineParser parser;
  parser.setApplicationDescription("The design system's controls, page by page.");
  parser.addHelpOption();
  const QCommandLineOption page("page", "Page to show.", "P", "buttons");
  const QCommandLineOption theme("theme", "light or dark.", "THEME", "light");
  const QCommandLineOption zoom("zoom", "80, 90, 100 or 110.", "PERCENT", "100");
  const QCommandLineOption size("size", "Window size.", "WxH", "960x720");
  const QCommandLineOption grab("grab", "Save the frame to FILE and quit.", "FILE");
  const QCommandLineOption reference("reference", "Compare the frame with FILE.", "FILE");
  const QCommandLineOption diff("diff", "Where a failed comparison saves its difference.", "FILE");
  const QCommandLineOption list("list-pages", "Print the page names.");
  parser.addOptions({page, theme, zoom, size, grab, reference, diff, list});
  parser.process(app);

  QTextStream out(stdout);
  QTextStream err(stderr);
  if (parser.isSet(list)) {
    for (const QString& name : pageNames()) out << name << '\n';
    return 0;
  }
  const QString url = pageUrl(parser.value(page));
  const int percent = parser.value(zoom).toInt();
  const QStringList wh = parser.value(size).split('x');
  const QString themeName = parser.value(theme);
  if (url.isEmpty() || (percent != 80 && percent != 90 && percent != 100 && percent != 110) ||
      wh.size() != 2 || wh[0].toInt() <= 0 || wh[1].toInt() <= 0 ||
      (themeName != "light" && themeName != "dark")) {
    err << "ds_gallery: bad --page, --theme, --zoom or --size (see --help, --list-pages)\n";
    return 2;
  }

  QQuickView view;
  // Qt 6.4 does not look for modules in the resources by itself.
  view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.setInitialProperties({{"pageUrl", url},
                             {"dark", themeName == "dark"},
                             {"still", still},
                             {"zoom", percent / 100.0}});
  view.setSource(QUrl(QString::fromLatin1(kGalleryUrl)));
  if (view.status() != QQuickView::Ready) {
    for (const auto& e : view.errors()) err << e.toString() << '\n';
    return 1;
  }
  view.resize(wh[0].toInt(), wh[1].toInt());
  view.show();
  if (!still) return app.exec();

  // Let the pages open their overlays and settle before the frame is taken.
  int status = 0;
  QTimer::singleShot(400, &app, [&] {
    const QImage frame = view.grabWindow();
    const QString file = parser.value(grab);
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!frame.save(file)) {
      err << "ds_gallery: cannot save " << file << '\n';
      status = 1;
    } else if (parser.isSet(reference)) {
      const tavrel::screen_check::FrameComparison result =
          tavrel::screen_check::compareFrames(frame, parser.value(reference));
      if (!result.passed) {
        err << "ds_gallery: " << result.message << '\n';
        if (parser.isSet(diff) && !result.difference.isNull()) {
          result.difference.save(parser.value(diff));
          err << "ds_gallery: difference saved in " << parser.value(diff) << '\n';
        }
        status = 1;
      }
    }
    app.quit();
  });
  app.exec();
  return status;
}
