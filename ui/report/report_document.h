#pragma once

// The report as a rich-text document: the title and its block, the
// assumptions, the findings first, then the tables with rules and their
// notes, and, for print, the two charts. The dialog shows it (without the
// charts, which it shows beside it) and the PDF pages it, so both say the
// same as the text report: all three are laid out from the one report.

#include <QFont>
#include <QString>

#include <memory>

#include "report/report.h"

class QPaintDevice;
class QTextBlock;
class QTextDocument;

namespace ui {

struct DocumentStyle {
  QFont body;                      // the report's face and size; headings are made from it
  QPaintDevice* device = nullptr;  // what it is laid out for; the screen when none
  double width = 0;                // the text's width in the device's units; 0: the view sets it
  bool charts = false;             // the two charts after the tables, as vector drawing
  double chartWidth = 0;           // in the device's units
  double chartHeight = 0;
  QFont chartFont;  // the charts' texts
};

std::unique_ptr<QTextDocument> ReportDocument(const report::Report& report,
                                              const DocumentStyle& style);

// Whether a top-level block of the document must stand on the same page as
// what follows it: a heading, the line that names the assumptions.
bool KeepsWithNext(const QTextBlock& block);

// The text as the document writes it: the space between a number and its
// unit made one that no line breaks at ("2.275 V", "2 W").
QString GlueUnits(const QString& text);

// The size of the tables' figures and notes against the body's.
inline constexpr double kSmallScale = 0.9;

// The whole pixels a font of `pointSize` takes on `device`: the font
// database rounds a point size so, and loads one font engine per result.
int PixelSizeOn(double pointSize, const QPaintDevice& device);

// The face the report is written in, on screen and on paper: a Latin sans
// face for letters and digits, a CJK sans face for the Chinese.
QFont ReportFace(double pointSize);

}  // namespace ui
