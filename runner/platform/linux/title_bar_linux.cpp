#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <string_view>

#include "runner/platform/colour_scheme.h"

namespace tavrel::runner::platform {
namespace {

xcb_atom_t intern(xcb_connection_t* connection, std::string_view name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data());
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace

void apply_title_bar_theme(QWindow& window, ColourScheme scheme) {
  // Only X11 window managers read a theme variant from the window; Wayland
  // compositors and the offscreen platform choose for themselves.
  // The offscreen platform answers as an X11 application without a display.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;
  xcb_connection_t* connection = x11->connection();
  const xcb_atom_t property = intern(connection, "_GTK_THEME_VARIANT");
  const xcb_atom_t utf8 = intern(connection, "UTF8_STRING");
  if (property == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) return;
  const std::string_view variant = scheme == ColourScheme::dark ? "dark" : "light";
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      property, utf8, 8, static_cast<uint32_t>(variant.size()), variant.data());
  xcb_flush(connection);
}

}  // namespace tavrel::runner::platform
