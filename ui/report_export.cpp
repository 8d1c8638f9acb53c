#include "ui/report_export.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <algorithm>
#include <string>

#include "appinfo/app_info.h"
#include "ui/charge_chart.h"
#include "ui/pdf_text_map.h"
#include "ui/qt_text.h"

namespace ui {
namespace {

QByteArray Bytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// The report text in lines down the A4 pages, then the picture beneath it,
// on a page of its own when too little room is left.
QByteArray Pdf(const report::Report& report) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setTitle(QStringLiteral("UC3909充电参数设计报告"));
    writer.setCreator(QString::fromLatin1(appinfo::kProgramName));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    writer.setResolution(300);
    QPainter painter(&writer);
    const QFont font = ReportFont(9);
    painter.setFont(font);
    const QRectF page(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
    const double line = QFontMetricsF(font, &writer).lineSpacing();
    double y = 0;
    const QStringList lines = ToQ(report::Text(report)).split(QLatin1Char('\n'));
    // A finding is one long line: wrapped at the page's edge, not cut off.
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;
    for (const QString& text : lines) {
      const double height = std::max(
          line,
          painter.boundingRect(QRectF(0, 0, page.width(), page.height()), flags, text).height());
      if (y + height > page.height()) {
        writer.newPage();
        y = 0;
      }
      painter.drawText(QRectF(0, y, page.width(), height), flags, text);
      y += height;
    }
    const double chartHeight = page.height() * 0.45;
    if (page.height() - y < chartHeight) {
      writer.newPage();
      y = 0;
    }
    ChargeChart::Draw(painter, QRectF(0, y + line, page.width(), chartHeight - line), report, font);
  }
  QByteArray pdf = buffer.data();
  FixRadicalTextMap(pdf);
  return pdf;
}

}  // namespace

ExportTarget TargetOf(const QString& path, const QString& chosenFilter) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  for (const ExportType& t : kExportTypes) {
    if (suffix == ToQ(t.suffix)) return {path, t.kind};
  }
  const ExportType* chosen = &kExportTypes[0];
  for (const ExportType& t : kExportTypes) {
    if (chosenFilter == ToQ(t.filter)) chosen = &t;
  }
  QString target = path;
  if (suffix.isEmpty() && !target.endsWith(QLatin1Char('.'))) {
    target += QLatin1Char('.') + ToQ(chosen->suffix);
  }
  return {target, chosen->kind};
}

QByteArray ExportBytes(const report::Report& report, ExportKind kind) {
  switch (kind) {
    case ExportKind::Pdf:
      return Pdf(report);
    case ExportKind::Csv:
      return Bytes(report::Csv(report));
    case ExportKind::Text:
      return Bytes(report::Text(report));
  }
  return {};
}

QFont ReportFont(int pointSize) {
  QFont font(QStringLiteral("Noto Sans Mono CJK SC"));
  font.setStyleHint(QFont::Monospace);
  font.setFamilies({QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                    QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
  font.setPointSize(pointSize);
  return font;
}

}  // namespace ui
