#pragma once

#include <string_view>

// Names and namespaces of the parts of a workbook package (Office Open XML,
// SpreadsheetML). Frozen by that standard.
namespace xlsx::detail {

inline constexpr std::string_view kContentTypesPart = "[Content_Types].xml";
inline constexpr std::string_view kRootRelsPart = "_rels/.rels";
inline constexpr std::string_view kWorkbookPart = "xl/workbook.xml";
inline constexpr std::string_view kWorkbookRelsPart = "xl/_rels/workbook.xml.rels";
inline constexpr std::string_view kStylesPart = "xl/styles.xml";

inline constexpr std::string_view kMainNamespace =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view kPackageRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";

inline constexpr std::string_view kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// The entry time of every part: 1980-01-01 00:00:00, the first time a ZIP
// entry can hold, in MS-DOS form.
inline constexpr unsigned short kEntryDosTime = 0;
inline constexpr unsigned short kEntryDosDate = (0 << 9) | (1 << 5) | 1;

}  // namespace xlsx::detail
