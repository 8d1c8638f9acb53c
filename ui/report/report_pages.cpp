#include "ui/report/report_pages.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <limits>

#include "ui/report/report_document.h"

namespace ui {

ReportPages::ReportPages(const QTextDocument& doc, double pageHeight)
    : doc_(doc), height_(pageHeight) {
  Collect();
  Paginate();
}

ReportPages::~ReportPages() = default;

void ReportPages::Collect() {
  QAbstractTextDocumentLayout* layout = doc_.documentLayout();
  // Laid out to the end before anything is measured.
  layout->documentSize();
  // A table's paddings and rules are given at 96 dpi; the layout scales
  // them to its device.
  const QPaintDevice* device = layout->paintDevice();
  const double scale = device ? device->logicalDpiY() / 96.0 : 1.0;
  for (QTextFrame::iterator it = doc_.rootFrame()->begin(); !it.atEnd(); ++it) {
    if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
      const QTextTableFormat format = table->format();
      const double padding = format.cellPadding() * scale;
      Table t;
      const int headerRows = format.headerRowCount();
      if (table->rows() > 0 && table->columns() > 0) {
        const QTextTableCellFormat first = table->cellAt(0, 0).format().toTableCellFormat();
        t.heavy = first.topBorder() * scale;
        t.light = headerRows > 0 ? first.bottomBorder() * scale : 0;
      }
      const int index = static_cast<int>(tables_.size());
      for (int r = 0; r < table->rows(); ++r) {
        Unit row;
        row.table = index;
        row.header = r < headerRows;
        row.keepWithNext = row.header;
        double top = std::numeric_limits<double>::max();
        double bottom = std::numeric_limits<double>::lowest();
        double above = 0, below = 0;
        for (int c = 0; c < table->columns(); ++c) {
          const QTextTableCell cell = table->cellAt(r, c);
          // A row's rules run across it: its first cell carries them as
          // every other does (a cell's format is a copy made on each ask).
          if (c == 0) {
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            above = cf.topBorder() * scale;
            below = cf.bottomBorder() * scale;
          }
          for (QTextBlock b = doc_.findBlock(cell.firstPosition());
               b.isValid() && b.position() <= cell.lastPosition(); b = b.next()) {
            const QRectF at = layout->blockBoundingRect(b);
            top = std::min(top, at.top());
            bottom = std::max(bottom, at.bottom());
            row.blocks.push_back(b);
            row.rects.push_back(at);
          }
        }
        if (row.blocks.empty()) continue;
        // The tallest cell fills its row but for the paddings and rules.
        row.top = top - padding - above;
        row.bottom = bottom + padding + below;
        if (row.header) t.header = static_cast<int>(units_.size());
        units_.push_back(std::move(row));
      }
      tables_.push_back(t);
    } else if (it.currentBlock().isValid()) {
      const QTextBlock b = it.currentBlock();
      const QRectF at = layout->blockBoundingRect(b);
      Unit unit;
      unit.blocks.push_back(b);
      unit.rects.push_back(at);
      unit.top = at.top();
      unit.bottom = at.bottom();
      unit.keepWithNext = KeepsWithNext(b);
      units_.push_back(std::move(unit));
    }
  }
}

// The space the document leaves between a unit and the one before it.
double ReportPages::GapAbove(int unit) const {
  if (unit <= 0) return 0.0;
  return std::max(0.0, units_[static_cast<std::size_t>(unit)].top -
                           units_[static_cast<std::size_t>(unit - 1)].bottom);
}

// Greedy: a group (the units that keep with the next, and that next) goes
// on the page when it fits beneath what is there, else it starts the next
// page. So a page is cut short only where what follows is taller than the
// room left. A group taller than a page is placed a unit at a time.
void ReportPages::Paginate() {
  const int n = static_cast<int>(units_.size());
  int page = 0;
  double y = 0;       // the page's first free line
  bool empty = true;  // nothing yet on this page
  int i = 0;
  while (i < n) {
    int j = i;
    while (j + 1 < n && units_[static_cast<std::size_t>(j)].keepWithNext) ++j;
    const Unit& first = units_[static_cast<std::size_t>(i)];
    if (units_[static_cast<std::size_t>(j)].bottom - first.top > height_) j = i;
    const Unit& last = units_[static_cast<std::size_t>(j)];
    const double gap = empty ? 0 : GapAbove(i);
    if (!empty && y + gap + (last.bottom - first.top) > height_) {
      ++page;
      y = 0;
      empty = true;
    }
    // A table's row that opens a page follows its table's header row again.
    if (empty && first.table >= 0 && !first.header) {
      const int header = tables_[static_cast<std::size_t>(first.table)].header;
      if (header >= 0 && header < i) {
        const Unit& h = units_[static_cast<std::size_t>(header)];
        placed_.push_back({header, page, y - h.top, true});
        y += h.bottom - h.top;
        empty = false;
      }
    }
    const double shift = (empty ? y : y + gap) - first.top;
    for (int k = i; k <= j; ++k) placed_.push_back({k, page, shift, false});
    y = last.bottom + shift;
    empty = false;
    i = j + 1;
  }
  pages_ = n > 0 ? page + 1 : 0;
}

void ReportPages::Draw(QPainter& painter, int page) const {
  const double width = doc_.textWidth();
  // Each table's rows on this page, as one run between its rules.
  struct Run {
    double top = std::numeric_limits<double>::max();
    double bottom = std::numeric_limits<double>::lowest();
    double underHeader = -1;
  };
  std::vector<Run> runs(tables_.size());
  painter.save();
  painter.setPen(Qt::black);
  for (const Placement& p : placed_) {
    if (p.page != page) continue;
    const Unit& u = units_[static_cast<std::size_t>(p.unit)];
    for (std::size_t k = 0; k < u.blocks.size(); ++k) {
      const QTextLayout* text = u.blocks[k].layout();
      text->draw(&painter, u.rects[k].topLeft() - text->position() + QPointF(0, p.shift));
    }
    if (u.table >= 0) {
      Run& run = runs[static_cast<std::size_t>(u.table)];
      run.top = std::min(run.top, u.top + p.shift);
      run.bottom = std::max(run.bottom, u.bottom + p.shift);
      if (u.header) run.underHeader = u.bottom + p.shift;
    }
  }
  // The rules: above and below each run, and beneath the header row.
  for (std::size_t t = 0; t < runs.size(); ++t) {
    const Run& run = runs[t];
    if (run.top > run.bottom) continue;
    const Table& table = tables_[t];
    const auto rule = [&](double y, double thickness) {
      if (thickness > 0) painter.fillRect(QRectF(0, y, width, thickness), Qt::black);
    };
    rule(run.top, table.heavy);
    rule(run.bottom - table.heavy, table.heavy);
    if (run.underHeader >= 0) rule(run.underHeader - table.light, table.light);
  }
  painter.restore();
}

std::vector<ReportPages::Placed> ReportPages::Placements() const {
  std::vector<Placed> out;
  for (const Placement& p : placed_) {
    const Unit& u = units_[static_cast<std::size_t>(p.unit)];
    out.push_back({p.page, QRectF(0, u.top + p.shift, doc_.textWidth(), u.bottom - u.top),
                   u.keepWithNext, u.table, u.header, p.repeated, GapAbove(p.unit)});
  }
  return out;
}

}  // namespace ui
