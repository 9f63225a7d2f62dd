#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QVariantList>

#include "client/foundation/preferences/appearance_controller.h"

// The appearance card's state: the theme and zoom this device shows and
// the choices offered for each. A choice that cannot be stored is told in
// the snack bar.
//
// Thread rules: the application's thread only.
namespace tavrel::client::settings {

class SettingsDialogs;

class SettingsAppearanceState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the settings page's state")

  // The stored name: "light", "dark" or "system".
  Q_PROPERTY(QString theme READ theme NOTIFY themeChanged FINAL)
  Q_PROPERTY(int zoom READ zoom NOTIFY zoomChanged FINAL)
  // Each a design_system::ChoiceOption.
  Q_PROPERTY(QVariantList themeOptions READ themeOptions CONSTANT FINAL)
  Q_PROPERTY(QVariantList zoomOptions READ zoomOptions CONSTANT FINAL)

 public:
  // `dialogs` outlives the state.
  explicit SettingsAppearanceState(SettingsDialogs& dialogs, QObject* parent = nullptr);

  // The appearance followed (may be null).
  void follow(preferences::AppearanceController* look);
  preferences::AppearanceController* look() const { return look_; }

  QString theme() const;
  int zoom() const;
  static QVariantList themeOptions();
  static QVariantList zoomOptions();

  Q_INVOKABLE void selectTheme(const QString& theme);
  Q_INVOKABLE void selectZoom(int percent);

 signals:
  void themeChanged();
  void zoomChanged();

 private:
  void refresh();

  SettingsDialogs& dialogs_;
  QPointer<preferences::AppearanceController> look_;
  QMetaObject::Connection following_;
  QString theme_;
  int zoom_ = 0;
};

}  // namespace tavrel::client::settings
