#include "ui/warning_box.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSpacerItem>

#include "ui/qt_text.h"

namespace ui {

namespace {

// The title as the window's frame shows it: on Windows and X11, Qt adds the
// program's display name to a window's own title, after an em dash.
QString ShownTitle(const QString& title) {
  const QString name = QGuiApplication::applicationDisplayName();
  if (name.isEmpty() || title == name) return title;
  return title + QStringLiteral(" \u2014 ") + name;
}

// QMessageBox sizes itself to its texts, and to its own title only in the
// font of an MDI title bar, without the display name: a box with a short
// reason came out narrower than its title ("错误… 设计"). A spacer across
// the box's grid holds it at least as wide as the whole title in the
// caption font, with room for the frame's icon and close button (about a
// caption's height each, with their padding).
void FitTitle(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  const QFontMetrics caption(QFontDatabase::systemFont(QFontDatabase::TitleFont));
  const QMargins margins = grid->contentsMargins();
  const int width = caption.horizontalAdvance(ShownTitle(box.windowTitle())) +
                    4 * caption.height() - margins.left() - margins.right();
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(),
                0, 1, grid->columnCount());
}

}  // namespace

void ShowWarning(QWidget* parent, const QString& text, const QString& reason) {
  QMessageBox box(QMessageBox::Warning, ToQ(kWarningTitle), text, QMessageBox::Ok, parent);
  box.setInformativeText(reason);
  FitTitle(box);
  box.exec();
}

}  // namespace ui
