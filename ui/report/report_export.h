#pragma once

// The forms a design report is exported in, and which one a chosen file
// name and file type ask for.

#include <QByteArray>
#include <QString>

#include <string_view>

#include "fileio/error.h"
#include "report/report.h"

namespace ui {

enum class ExportKind { Pdf, Csv, Json, Text, Bom };

struct ExportType {
  ExportKind kind;
  std::string_view filter;  // as the file dialog offers it
  std::string_view suffix;
};
inline constexpr ExportType kExportTypes[] = {
    {ExportKind::Pdf, "PDF文件(*.pdf)", "pdf"},
    {ExportKind::Csv, "CSV文件(*.csv)", "csv"},
    {ExportKind::Json, "JSON文件(*.json)", "json"},
    {ExportKind::Text, "文本文件(*.txt)", "txt"},
    {ExportKind::Bom, "物料清单 CSV(*.bom.csv)", "bom.csv"},
};

struct ExportTarget {
  QString path;
  ExportKind kind;
};

// A name that ends in one of the types' suffixes is of that type (the
// longest that fits: "x.bom.csv" is a bill of materials); any other name is
// of the chosen file type, and its suffix is added.
ExportTarget TargetOf(const QString& path, const QString& chosenFilter);

// The PDF's page: A4, its margins, and the band beneath the body where the
// page's number stands. In millimetres.
inline constexpr double kPdfMarginMm = 18;
inline constexpr double kPdfFooterMm = 8;

// The file's bytes: the report as an A4 design-review document (title block,
// findings, ruled tables, both charts, "第 n 页 共 m 页" beneath every page),
// or the report's CSV, JSON, text or bill of materials. The PDF needs a
// QGuiApplication (its fonts), not a display, and may be made on any thread.
QByteArray ExportBytes(const report::Report& report, ExportKind kind);

// The PDF written to `path` through the safe write.
fileio::Error WritePdf(const report::Report& report, const QString& path);

}  // namespace ui
