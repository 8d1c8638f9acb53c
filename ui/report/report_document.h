#pragma once

// The report as a rich-text document: the title and its block, the
// assumptions, the findings first, then the tables with rules and their
// notes, and, for print, the two charts. The dialog shows it (without the
// charts, which it shows beside it) and the PDF pages it, so both say the
// same as the text report: all three are laid out from the one report.

#include <QFont>

#include <memory>

#include "report/report.h"

class QPaintDevice;
class QTextDocument;

namespace ui {

struct DocumentStyle {
  QFont body;                      // the report's face and size; headings are made from it
  QPaintDevice* device = nullptr;  // what it is laid out for; the screen when none
  bool charts = false;             // the two charts on a page of their own, as vector drawing
  double chartWidth = 0;           // in the device's units
  double chartHeight = 0;
  QFont chartFont;  // the charts' texts
};

std::unique_ptr<QTextDocument> ReportDocument(const report::Report& report,
                                              const DocumentStyle& style);

// On a paged document: moves each heading that has less than `room` (in
// the device's units) left beneath it on its page to the next page, so no
// heading stands alone at a page's foot.
void KeepHeadingsWithText(QTextDocument& doc, double room);

// The face the report is written in, on screen and on paper: a Latin sans
// face for letters and digits, a CJK sans face for the Chinese.
QFont ReportFace(double pointSize);

}  // namespace ui
