#pragma once

#include <QByteArray>
#include <QString>

#include "expected/expected.h"

// The fonts the printed report embeds: Noto Sans regular and bold, and
// Noto Sans Math for the few signs Noto Sans lacks (the minus sign of a
// negative change). They are read from the interface's data folder, never
// from the system, so every report embeds the same fonts.
//
// Thread rules: `load` reads files, any thread; `registerFonts` the
// application's thread (it touches the font database).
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

// File names inside the folder.
inline constexpr auto kReportRegularFont = "NotoSans-Regular.ttf";
inline constexpr auto kReportBoldFont = "NotoSans-Bold.ttf";
inline constexpr auto kReportFallbackFont = "NotoSansMath-Regular.ttf";

}  // namespace tavrel::client::data_page
