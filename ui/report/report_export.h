#pragma once

// The three forms a design report is exported in, and which one a chosen
// file name and file type ask for.

#include <QByteArray>
#include <QString>

#include <string_view>

#include "report/report.h"

namespace ui {

enum class ExportKind { Pdf, Csv, Text };

struct ExportType {
  ExportKind kind;
  std::string_view filter;  // as the file dialog offers it
  std::string_view suffix;
};
inline constexpr ExportType kExportTypes[] = {
    {ExportKind::Pdf, "PDF文件(*.pdf)", "pdf"},
    {ExportKind::Csv, "CSV文件(*.csv)", "csv"},
    {ExportKind::Text, "文本文件(*.txt)", "txt"},
};

struct ExportTarget {
  QString path;
  ExportKind kind;
};

// A typed suffix of one of the types decides the type; otherwise the chosen
// file type does, and its suffix is added to a name that has none.
ExportTarget TargetOf(const QString& path, const QString& chosenFilter);

// The file's bytes: the report as an A4 design-review document (title block,
// findings, ruled tables, both charts, "第 n 页 共 m 页" beneath every page),
// or the report's CSV or text.
QByteArray ExportBytes(const report::Report& report, ExportKind kind);

}  // namespace ui
