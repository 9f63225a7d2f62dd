// The whole interface started in a test's window on a data folder: the
// application's root loaded, shown, and its core running.
#pragma once

#include <gtest/gtest.h>

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QString>
#include <QTest>
#include <QUrl>

#include "client/app/startup/startup.h"

namespace tavrel::testing {

// Starts the interface in `view` on the folder `dataDir` and waits up to
// `waitMs` for its core to run; `startup` is the root's start-up steps.
inline void startInterfaceOn(QQuickView& view, const QString& dataDir, int waitMs,
                             client::startup::Startup*& startup) {
  qputenv("OV_DATA_DIR", dataDir.toUtf8());
  view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.resize(1440, 900);
  view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/OrvaneApp/Main.qml")));
  ASSERT_EQ(view.status(), QQuickView::Ready);
  view.show();
  startup = view.rootObject()->findChild<client::startup::Startup*>();
  ASSERT_NE(startup, nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return startup->stage() == client::startup::Startup::Stage::Running ||
               startup->stage() == client::startup::Startup::Stage::Failed;
      },
      waitMs));
  ASSERT_EQ(startup->stage(), client::startup::Startup::Stage::Running);
}

}  // namespace tavrel::testing
