#pragma once

// The report's document cut into pages as a printed document is cut: each
// block (a paragraph, a finding, a note, a table's row, a chart with its
// legend) stands whole on one page; a heading, and a table's header row,
// stay on the page of what follows them; a table that runs on to the next
// page repeats its header row there. Each block is drawn once, on its own
// page only, so a PDF's text layer holds every line exactly once.

#include <QRectF>
#include <QTextBlock>

#include <vector>

class QPainter;
class QTextDocument;

namespace ui {

class ReportPages {
 public:
  // `doc` laid out to its width, unpaginated, in the units `pageHeight` is
  // in; it must outlive this.
  ReportPages(const QTextDocument& doc, double pageHeight);

  int PageCount() const { return pages_; }

  // Draws page `page` (from 0) with its top at the painter's origin.
  void Draw(QPainter& painter, int page) const;

  // Where each block was placed, on its page: for the tests.
  struct Placed {
    int page;
    QRectF rect;  // page coordinates
    bool keepsWithNext;
    int table;        // the table a row is of (counted from 0), or -1
    bool header;      // a table's header row
    bool repeated;    // that again, atop a page its table runs on to
    double gapAbove;  // the room the document leaves above it, after the one before
  };
  std::vector<Placed> Placements() const;

  ~ReportPages();
  ReportPages(const ReportPages&) = delete;
  ReportPages& operator=(const ReportPages&) = delete;

 private:
  // A block that moves whole, in document coordinates.
  struct Unit {
    std::vector<QTextBlock> blocks;
    // Each block's rectangle in the document, as measured once: the
    // layout finds a table cell's block anew on every ask.
    std::vector<QRectF> rects;
    double top = 0, bottom = 0;  // with a table row's paddings and rules
    bool keepWithNext = false;
    int table = -1;  // the table a row is of, or none
    bool header = false;
  };
  struct Table {
    int header = -1;              // the unit of its header row, if it has one
    double heavy = 0, light = 0;  // its rules' widths: outside, beneath the header
  };
  struct Placement {
    int unit;
    int page;
    double shift;  // page y = document y + shift
    bool repeated = false;
  };

  void Collect();
  void Paginate();
  double GapAbove(int unit) const;

  const QTextDocument& doc_;
  double height_;
  std::vector<Unit> units_;
  std::vector<Table> tables_;
  std::vector<Placement> placed_;
  int pages_ = 0;
};

}  // namespace ui
