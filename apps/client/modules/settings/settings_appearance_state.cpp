/*
 * Mirrors an appearance controller's theme and zoom as plain values for QML, and passes the user's
 * choices back to it. `follow` swaps the controller and its connection, and `refresh` then copies
 * the values and signals those that differ. A selection does not touch the mirrored values itself:
 * they move when the controller emits `changed`.
 */
#include "client/modules/settings/settings_appearance_state.h"

#include "client/design_system/selection/choice_option.h"
#include "client/modules/settings/settings_dialogs.h"
#include "client/modules/settings/settings_texts.h"

namespace tavrel::client::settings {
namespace {

using bridge::ThemePreference;
using bridge::ZoomPreference;

// Read in both directions: `refresh` goes from preference to percent, `selectZoom` from percent to
// preference, and `zoomOptions` offers the entries in this order. A preference left out here could
// not be chosen and would show as 100.
constexpr std::pair<ZoomPreference, int> kZooms[] = {{ZoomPreference::percent80, 80},
                                                     {ZoomPreference::percent90, 90},
                                                     {ZoomPreference::percent100, 100},
                                                     {ZoomPreference::percent110, 110}};

// Qt's French percent puts U+202F before "%"; the settings write U+00A0.
QString zoomLabel(int percent) {
  return QString::number(percent) + QChar(0x00A0) + QLatin1Char('%');
}

}  // namespace

SettingsAppearanceState::SettingsAppearanceState(SettingsDialogs& dialogs, QObject* parent)
    : QObject(parent), dialogs_(dialogs) {
  // No controller is followed yet, so this fills in the system theme and 100 percent, replacing
  // the initial zoom of 0.
  refresh();
}

void SettingsAppearanceState::follow(preferences::AppearanceController* look) {
  if (look == look_) return;
  // Without this, an earlier controller that is still alive would go on triggering `refresh`. On
  // the first call the connection is empty and nothing happens.
  QObject::disconnect(following_);
  look_ = look;
  if (look_) {
    following_ = connect(look_, &preferences::AppearanceController::changed, this,
                         &SettingsAppearanceState::refresh);
  }
  refresh();
}

void SettingsAppearanceState::refresh() {
  const QString theme = bridge::nameOf(look_ ? look_->theme() : ThemePreference::system);
  const ZoomPreference current = look_ ? look_->zoom() : ZoomPreference::percent100;
  int zoom = 100;
  for (const auto& [value, percent] : kZooms) {
    if (value == current) zoom = percent;
  }
  if (theme != theme_) {
    theme_ = theme;
    emit themeChanged();
  }
  if (zoom != zoom_) {
    zoom_ = zoom;
    emit zoomChanged();
  }
}

QString SettingsAppearanceState::theme() const { return theme_; }

int SettingsAppearanceState::zoom() const { return zoom_; }

// These values come back through `selectTheme`, which compares them with `bridge::nameOf`; a
// spelling that differs would make the choice do nothing.
QVariantList SettingsAppearanceState::themeOptions() {
  const auto option = [](const char* value, const QString& label) {
    return QVariant::fromValue(design_system::ChoiceOption{QString::fromLatin1(value), label});
  };
  return {option("light", texts::themeLight()), option("dark", texts::themeDark()),
          option("system", texts::themeSystem())};
}

QVariantList SettingsAppearanceState::zoomOptions() {
  QVariantList options;
  for (const auto& [value, percent] : kZooms)
    options << QVariant::fromValue(design_system::ChoiceOption{percent, zoomLabel(percent)});
  return options;
}

void SettingsAppearanceState::selectTheme(const QString& theme) {
  if (look_ == nullptr) return;
  for (ThemePreference value :
       {ThemePreference::light, ThemePreference::dark, ThemePreference::system}) {
    if (bridge::nameOf(value) == theme) dialogs_.showFailure(look_->selectTheme(value));
  }
}

// Only a percent from the table is stored: 90 selects `percent90`, while 95 matches no entry and
// is ignored.
void SettingsAppearanceState::selectZoom(int percent) {
  if (look_ == nullptr) return;
  for (const auto& [value, p] : kZooms) {
    if (p == percent) dialogs_.showFailure(look_->selectZoom(value));
  }
}

}  // namespace tavrel::client::settings
