#pragma once

#include <QByteArray>
#include <QString>

#include "expected/expected.h"

// The fonts the printed report embeds: Noto Sans regular and bold, and
// Noto Sans Math for the few signs Noto Sans lacks (the minus sign of a
// negative change). They live in the interface's data folder, never the
// system's, so every report embeds the same fonts; the interface's
// fonts.conf lists that folder, and the report asks the font database for
// their families by name. They are never added to the running process: a
// font added while the window draws resets the font caches its renderer
// still uses, and FreeType then reads a released face.
//
// Thread rules: `load` reads files, any thread.
namespace tavrel::client::data_page {

struct ReportFonts {
  QByteArray regular;
  QByteArray bold;
  QByteArray fallback;

  // The folder beside the executable the build copies the fonts to.
  static QString folder();
  // The three files of `folder`, regular first; the failure names the file
  // that could not be read.
  static tavrel::Expected<ReportFonts, QString> load(const QString& folder = ReportFonts::folder());
};

// The families the files hold, as the font database lists them.
inline constexpr auto kReportFamily = "Noto Sans";
inline constexpr auto kReportFallbackFamily = "Noto Sans Math";

// File names inside the folder.
inline constexpr auto kReportRegularFont = "NotoSans-Regular.ttf";
inline constexpr auto kReportBoldFont = "NotoSans-Bold.ttf";
inline constexpr auto kReportFallbackFont = "NotoSansMath-Regular.ttf";

}  // namespace tavrel::client::data_page
