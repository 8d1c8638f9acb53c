#include "bench/widget_floor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "stdvalues/std_values.h"
#include "ui/layout_table.h"
#include "ui/look.h"
#include "ui/qt_text.h"
#include "ui/stage_table.h"

namespace bench {
namespace {

using ui::ToQ;
using ui::layout::Kind;

constexpr std::size_t kKinds = static_cast<std::size_t>(Kind::HighlightButton) + 1;

// One palette per kind, as the program shares them, in plain colours of
// the application palette: no contrast guard, no greyed disabled look.
std::array<QPalette, kKinds> KindPalettes() {
  std::array<QPalette, kKinds> palettes;
  const QPalette base = QApplication::palette();
  const std::array<QPalette::ColorRole, 4> backs{QPalette::Mid, QPalette::Midlight,
                                                 QPalette::Button, QPalette::Dark};
  for (std::size_t k = 0; k < kKinds; ++k) {
    QPalette p = base;
    const QColor back = base.color(QPalette::Active, backs[k % backs.size()]);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
      p.setColor(role, back);
    }
    palettes[k] = p;
  }
  return palettes;
}

QLabel* BoxedLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setFrameShape(QFrame::Box);
  label->setFrameShadow(QFrame::Plain);
  label->setLineWidth(1);
  return label;
}

QWidget* Make(QWidget* parent, const ui::layout::Control& c, const QPalette& palette,
              QCompleter* placeholder) {
  const QRect place(c.x, c.y, c.width, c.height);
  switch (c.kind) {
    case Kind::Picture: {
      auto* picture = new QLabel(parent);
      picture->setGeometry(place);
      picture->lower();
      return picture;
    }
    case Kind::Banner: {
      QLabel* banner = BoxedLabel(parent);
      banner->setAlignment(Qt::AlignCenter);
      banner->setFont(ui::WindowFont(ui::FontRole::Banner));
      banner->setText(ToQ(c.caption));
      banner->move(c.x, c.y);
      banner->adjustSize();
      return banner;
    }
    case Kind::VerticalLine:
    case Kind::HorizontalLine: {
      auto* line = new QFrame(parent);
      line->setFrameShape(c.kind == Kind::VerticalLine ? QFrame::VLine : QFrame::HLine);
      line->setFrameShadow(QFrame::Plain);
      line->setPalette(palette);
      line->setGeometry(place);
      return line;
    }
    case Kind::Frame: {
      auto* frame = new QGroupBox(ToQ(c.caption), parent);
      frame->setPalette(palette);
      frame->setAutoFillBackground(true);
      frame->setGeometry(place);
      return frame;
    }
    case Kind::QuantityName:
    case Kind::ResistorName:
    case Kind::Unit:
    case Kind::UnitLeft:
    case Kind::Result: {
      QLabel* label = BoxedLabel(parent);
      const bool left = c.kind == Kind::Result || c.kind == Kind::UnitLeft;
      label->setAlignment(left ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
      label->setIndent(left ? 2 : 0);
      label->setAutoFillBackground(true);
      label->setGeometry(place);
      label->setText(ToQ(c.caption));
      label->setPalette(palette);
      return label;
    }
    case Kind::Entry: {
      auto* edit = new QLineEdit(parent);
      edit->setPalette(palette);
      edit->setGeometry(place);
      edit->setText(ToQ(c.caption));
      return edit;
    }
    case Kind::List: {
      auto* list = new QComboBox(parent);
      list->setPalette(palette);
      // Editable the way the program makes it so: a line edit that already
      // has a completer gets none built, and then no completer at all.
      auto* edit = new QLineEdit(list);
      edit->setCompleter(placeholder);
      list->setLineEdit(edit);
      list->setInsertPolicy(QComboBox::NoInsert);
      list->setCompleter(nullptr);
      list->setGeometry(place);
      list->setEditText(ToQ(c.caption));
      return list;
    }
    case Kind::RedButton:
    case Kind::HighlightButton: {
      auto* button = new QPushButton(ToQ(c.caption), parent);
      button->setAutoDefault(false);
      if (c.kind == Kind::RedButton) button->setFont(ui::WindowFont(ui::FontRole::RedButton));
      button->setPalette(palette);
      button->setGeometry(place);
      return button;
    }
  }
  return nullptr;
}

// The lists' items, each keeping the text it shows: the fixed lists their
// own, every other list the standard values.
void FillLists(const QHash<QString, QWidget*>& controls) {
  auto fill = [](QComboBox* list, const std::vector<std::string>& items) {
    const QString shown = list->currentText();
    for (const std::string& item : items) list->addItem(QString::fromStdString(item));
    list->setCurrentIndex(-1);
    list->setEditText(shown);
  };
  QStringList fixed;
  for (const stdvalues::FixedList& list : stdvalues::FixedLists()) {
    fixed << ToQ(list.control);
    fill(qobject_cast<QComboBox*>(controls.value(fixed.back())), stdvalues::ItemTexts(list.items));
  }
  const std::vector<std::string> standard = stdvalues::ItemTexts(stdvalues::StdValues());
  for (const ui::layout::Control& c : ui::layout::kControls) {
    if (c.kind == Kind::List && !fixed.contains(ToQ(c.name))) {
      fill(qobject_cast<QComboBox*>(controls.value(ToQ(c.name))), standard);
    }
  }
}

// The start-up stage: enabled states and opaque backs; a list disabled at
// start-up shows the empty text.
void StartUpStage(const QHash<QString, QWidget*>& controls) {
  for (const ui::stages::Row& row : ui::stages::kRows) {
    QWidget* w = controls.value(ToQ(row.control));
    w->setEnabled(row.init.enabled);
    if (row.init.back != ui::stages::Back::Untouched) {
      w->setAutoFillBackground(row.init.back == ui::stages::Back::Opaque);
    }
    if (auto* list = qobject_cast<QComboBox*>(w); list && !row.init.enabled) {
      list->setEditText(QString());
    }
  }
}

}  // namespace

std::unique_ptr<QWidget> MakeWidgetFloor() {
  auto window = std::make_unique<QMainWindow>();
  window->setObjectName(ToQ(ui::layout::kWindowTitle));
  window->setWindowTitle(ToQ(ui::layout::kWindowTitle));
  window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

  auto* client = new QWidget(window.get());
  client->setObjectName(QStringLiteral("ClientArea"));
  client->setFixedSize(ui::layout::kClientWidth, ui::layout::kClientHeight);
  client->setAutoFillBackground(true);
  window->setCentralWidget(client);
  client->setFont(ui::WindowFont(ui::FontRole::Body));

  QMenuBar* menu = window->menuBar();
  menu->setFont(ui::MenuFont(QApplication::font(menu)));
  menu->addAction(QStringLiteral("使用说明"))->setObjectName(QStringLiteral("Help"));
  menu->addAction(QStringLiteral("退出"))->setObjectName(QStringLiteral("End"));
  QMenu* tools = menu->addMenu(QStringLiteral("工具"));
  tools->setObjectName(QStringLiteral("Tools"));
  tools->addAction(QStringLiteral("推荐标准值…"))->setEnabled(false);
  tools->addAction(QStringLiteral("设计报告…"))->setEnabled(false);

  const std::array<QPalette, kKinds> palettes = KindPalettes();
  auto* placeholder = new QCompleter(window.get());
  QHash<QString, QWidget*> controls;
  for (const ui::layout::Control& c : ui::layout::kControls) {
    QWidget* parent = c.parent.empty() ? client : controls.value(ToQ(c.parent));
    QWidget* w = Make(parent, c, palettes[static_cast<std::size_t>(c.kind)], placeholder);
    w->setObjectName(ToQ(c.name));
    if (!c.accessibleName.empty()) w->setAccessibleName(ToQ(c.accessibleName));
    controls.insert(ToQ(c.name), w);
  }
  FillLists(controls);
  StartUpStage(controls);
  window->layout()->setSizeConstraint(QLayout::SetFixedSize);
  return window;
}

}  // namespace bench
