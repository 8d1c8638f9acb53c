#include "ui/main_window.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QStringList>

#include <array>
#include <optional>
#include <string>

#include "paramfile/param_file.h"
#include "ui/layout_table.h"
#include "ui/look.h"

Q_LOGGING_CATEGORY(lcWindow, "uc3909.window")

namespace ui {
namespace {

using layout::Kind;

QString ToQ(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Fixed texts of the window's boxes and dialogs.
constexpr std::string_view kWarningTitle = "错误提示";
constexpr std::string_view kUsageTitle = "使用说明";
constexpr std::array<std::string_view, 6> kUsageItems{"1.填入电池参数，充电参数",
                                                      "2.输入RS3//RS4值",
                                                      "3.输入RSET值",
                                                      "5.输入RS值",
                                                      "6.输入ROVC1值",
                                                      "7.按计算按钮"};
constexpr std::string_view kImportTitle = "导入充电参数百分比值";
constexpr std::string_view kSaveTitle = "保存充电参数百分比值";
constexpr std::array<std::string_view, 3> kFileTypes{"文本文件(*.txt)", "Word文档(*.dot)",
                                                     "所有文件(*.*)"};

// Why an entry was not taken, shown as the marked control's tooltip.
constexpr std::string_view kBatteryOutOfRange =
    "此数值超出 -32768 到 32767 的范围，未被采用；请输入较小的数值。";
constexpr std::string_view kPercentOutOfRange =
    "此百分比或由它算出的数值超出单精度浮点数的范围，未被采用。";
constexpr std::string_view kResistorOutOfRange = "此电阻值超出单精度浮点数的范围，未被采用。";

// The text colour of a rejected entry: red, made dark enough to read.
constexpr QRgb kRejectedText = qRgb(255, 0, 0);
constexpr QRgb kRedButtonBack = qRgb(255, 0, 0);
constexpr QRgb kFrameCaption = qRgb(0, 0, 0);

// What each kind of control is painted in: back and text, as system colour
// roles or fixed colours.
struct Paint {
  std::optional<SystemColour> role;
  QRgb fixed = 0;

  QColor Color() const { return role ? SystemColor(*role) : QColor(fixed); }
};

constexpr Paint Role(SystemColour role) {
  return Paint{role, 0};
}
constexpr Paint Fixed(QRgb rgb) {
  return Paint{std::nullopt, rgb};
}

struct KindLook {
  Kind kind;
  Paint back;
  Paint text;
};

// clang-format off
const std::array kKindLooks{
  KindLook{Kind::Frame,           Role(SystemColour::InactiveTitleBar), Fixed(kFrameCaption)},
  KindLook{Kind::QuantityName,    Role(SystemColour::WindowFrame),      Role(SystemColour::Highlight)},
  KindLook{Kind::ResistorName,    Role(SystemColour::ButtonFace),       Role(SystemColour::ButtonText)},
  KindLook{Kind::Unit,            Role(SystemColour::ScrollBar),        Role(SystemColour::Highlight)},
  KindLook{Kind::UnitLeft,        Role(SystemColour::ScrollBar),        Role(SystemColour::Highlight)},
  KindLook{Kind::Result,          Role(SystemColour::ButtonFace),       Role(SystemColour::ButtonText)},
  KindLook{Kind::Entry,           Role(SystemColour::ButtonShadow),     Role(SystemColour::WindowText)},
  KindLook{Kind::List,            Role(SystemColour::ButtonShadow),     Role(SystemColour::WindowText)},
  KindLook{Kind::RedButton,       Fixed(kRedButtonBack),                Role(SystemColour::ButtonText)},
  KindLook{Kind::HighlightButton, Role(SystemColour::Highlight),        Role(SystemColour::ButtonText)},
  KindLook{Kind::VerticalLine,    Role(SystemColour::InactiveTitleBar), Role(SystemColour::WindowText)},
  KindLook{Kind::HorizontalLine,  Role(SystemColour::InactiveTitleBar), Role(SystemColour::WindowText)},
};
// clang-format on

// The frame whose caption is in the button text colour rather than black.
constexpr std::string_view kButtonTextFrame = "Frame3";

const KindLook* LookOf(Kind kind) {
  for (const KindLook& look : kKindLooks) {
    if (look.kind == kind) return &look;
  }
  return nullptr;
}

// A palette with one back and one text colour in every role a control
// paints with, the text kept readable and greyed readably when disabled.
QPalette MakePalette(const QColor& back, const QColor& text) {
  QPalette p = QApplication::palette();
  const QColor readable = Readable(text, back);
  const QColor greyed = Greyed(text, back);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const QColor& t = group == QPalette::Disabled ? greyed : readable;
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
      p.setColor(group, role, back);
    }
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
      p.setColor(group, role, t);
    }
    const QColor highlight = p.color(group, QPalette::Highlight);
    p.setColor(group, QPalette::HighlightedText,
               Readable(p.color(group, QPalette::HighlightedText), highlight));
  }
  return p;
}

QString ButtonStyle(const QString& name, const QColor& back, const QColor& text,
                    const QColor& greyed) {
  const QColor edge = back.darker(160);
  return QStringLiteral(
             "QPushButton#%1 { background-color: %2; color: %3; border: 1px solid %4;"
             " border-radius: 2px; }"
             "QPushButton#%1:pressed { background-color: %5; }"
             "QPushButton#%1:focus { border: 2px solid %3; }"
             "QPushButton#%1:disabled { color: %6; }")
      .arg(name, back.name(), text.name(), edge.name(), back.darker(115).name(), greyed.name());
}

QLabel* MakeLabel(QWidget* parent, const layout::Control& c, const QFont& font) {
  auto* label = new QLabel(parent);
  label->setFrameShape(QFrame::Box);
  label->setFrameShadow(QFrame::Plain);
  label->setLineWidth(1);
  const bool left = c.kind == Kind::Result || c.kind == Kind::UnitLeft;
  label->setAlignment(left ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
  label->setIndent(left ? 2 : 0);
  label->setAutoFillBackground(true);
  label->setGeometry(c.x, c.y, c.width, c.height);
  SetFittedText(label, ToQ(c.caption), font);
  return label;
}

QString EntryText(const QWidget* w) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->text();
  if (const auto* list = qobject_cast<const QComboBox*>(w)) return list->currentText();
  return {};
}

std::optional<double> Read(entry::Reading rule, const QString& text) {
  const std::string utf8 = text.toStdString();
  if (rule == entry::Reading::Lenient) return engine::ReadLenient(utf8);
  return engine::ReadStrict(utf8);
}

QString FormatRefresh(const engine::DesignState& s, const entry::RefreshRow& row) {
  switch (row.form) {
    case entry::Form::OneDecimal:
      return ToQ(engine::FormatPattern(s.*row.single, engine::Pattern::OneDecimal));
    case entry::Form::TwoDecimals:
      return ToQ(engine::FormatPattern(s.*row.single, engine::Pattern::TwoDecimals));
    case entry::Form::Whole:
      return ToQ(engine::FormatPattern(s.*row.single, engine::Pattern::Whole));
    case entry::Form::Int16:
      return QString::number(s.*row.int16);
    case entry::Form::General:
      return ToQ(engine::FormatGeneral(s.*row.single));
  }
  return {};
}

QString StartFolder() {
#ifdef Q_OS_WIN
  return QStringLiteral("C:\\");
#else
  return QDir::homePath();
#endif
}

QStringList FileTypes() {
  QStringList types;
  for (std::string_view t : kFileTypes) types << ToQ(t);
  return types;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(ToQ(layout::kWindowTitle));
  setWindowTitle(ToQ(layout::kWindowTitle));
  // A fixed window with no taskbar button: a tool window, without the
  // maximize box; the layout keeps it at the size of its contents.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  BuildControls();
  BuildMenu();
  BuildDialogs();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  LoadStep();
}

MainWindow::~MainWindow() = default;

QWidget* MainWindow::Control(std::string_view name) const {
  return controls_.value(ToQ(name), nullptr);
}

template <typename T>
T* MainWindow::ControlAs(std::string_view name) const {
  return qobject_cast<T*>(Control(name));
}

void MainWindow::BuildControls() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("ClientArea"));
  client->setFixedSize(layout::kClientWidth, layout::kClientHeight);
  QPalette clientPalette = QApplication::palette();
  clientPalette.setColor(
      QPalette::Window,
      QColor(layout::kWindowBackRgb[0], layout::kWindowBackRgb[1], layout::kWindowBackRgb[2]));
  client->setPalette(clientPalette);
  client->setAutoFillBackground(true);
  setCentralWidget(client);

  // Every control inherits the body font from the client area; only the
  // banner, the red buttons and labels condensed to fit set their own. Set
  // before the children exist, it costs nothing per control.
  const QFont body = WindowFont(FontRole::Body);
  client->setFont(body);
  QWidget* previousFocus = nullptr;

  // All controls of a kind share one palette: work each out once (the
  // contrast guard behind it is not free) rather than once per control.
  std::array<std::optional<QPalette>, static_cast<std::size_t>(Kind::HighlightButton) + 1> palettes;
  const auto paletteOf = [&palettes](Kind kind) -> const QPalette& {
    std::optional<QPalette>& p = palettes[static_cast<std::size_t>(kind)];
    if (!p) {
      const KindLook* look = LookOf(kind);
      p = MakePalette(look->back.Color(), look->text.Color());
    }
    return *p;
  };

  for (const layout::Control& c : layout::kControls) {
    QWidget* parent = c.parent.empty() ? client : Control(c.parent);
    Q_ASSERT(parent);
    QWidget* w = nullptr;
    const KindLook* look = LookOf(c.kind);
    switch (c.kind) {
      case Kind::Picture: {
        auto* picture = new QLabel(parent);
        picture->setPixmap(BackgroundPicture(devicePixelRatioF()));
        picture->setGeometry(c.x, c.y, c.width, c.height);
        picture->lower();
        w = picture;
        break;
      }
      case Kind::Banner: {
        auto* banner = new QLabel(parent);
        banner->setFrameShape(QFrame::Box);
        banner->setFrameShadow(QFrame::Plain);
        banner->setAlignment(Qt::AlignCenter);
        banner->setFont(WindowFont(FontRole::Banner));
        banner->setText(ToQ(c.caption));
        // The picture beneath is light everywhere; text in the window text
        // colour reads on it.
        QPalette p = banner->palette();
        p.setColor(QPalette::WindowText,
                   Readable(SystemColor(SystemColour::WindowText), QColor(208, 219, 230)));
        banner->setPalette(p);
        banner->move(c.x, c.y);
        // The banner takes the size of its text.
        banner->adjustSize();
        w = banner;
        break;
      }
      case Kind::VerticalLine:
      case Kind::HorizontalLine: {
        auto* line = new QFrame(parent);
        line->setFrameShape(c.kind == Kind::VerticalLine ? QFrame::VLine : QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        line->setLineWidth(1);
        line->setPalette(paletteOf(c.kind));
        line->setGeometry(c.x, c.y, c.width, c.height);
        w = line;
        break;
      }
      case Kind::Frame: {
        auto* frame = new QGroupBox(ToQ(c.caption), parent);
        frame->setPalette(
            c.name == kButtonTextFrame
                ? MakePalette(look->back.Color(), SystemColor(SystemColour::ButtonText))
                : paletteOf(c.kind));
        frame->setAutoFillBackground(true);
        frame->setGeometry(c.x, c.y, c.width, c.height);
        w = frame;
        break;
      }
      case Kind::QuantityName:
      case Kind::ResistorName:
      case Kind::Unit:
      case Kind::UnitLeft:
      case Kind::Result: {
        QLabel* label = MakeLabel(parent, c, body);
        label->setPalette(paletteOf(c.kind));
        w = label;
        break;
      }
      case Kind::Entry: {
        auto* edit = new QLineEdit(parent);
        edit->setPalette(paletteOf(c.kind));
        edit->setGeometry(c.x, c.y, c.width, c.height);
        edit->setText(ToQ(c.caption));
        w = edit;
        break;
      }
      case Kind::List: {
        auto* list = new QComboBox(parent);
        list->setPalette(paletteOf(c.kind));
        list->setEditable(true);
        // Typed text is a value, never a new item; and no completion, which
        // would change the text behind the user's back.
        list->setInsertPolicy(QComboBox::NoInsert);
        list->setCompleter(nullptr);
        list->setGeometry(c.x, c.y, c.width, c.height);
        list->setEditText(ToQ(c.caption));
        w = list;
        break;
      }
      case Kind::RedButton:
      case Kind::HighlightButton: {
        auto* button = new QPushButton(ToQ(c.caption), parent);
        button->setAutoDefault(false);
        if (c.kind == Kind::RedButton) button->setFont(WindowFont(FontRole::RedButton));
        const QColor back = look->back.Color();
        const QColor text = look->text.Color();
        button->setPalette(paletteOf(c.kind));
        // A style sheet, because platform styles paint buttons in their own
        // colours whatever the palette says.
        button->setStyleSheet(
            ButtonStyle(ToQ(c.name), back, Readable(text, back), Greyed(text, back)));
        button->setGeometry(c.x, c.y, c.width, c.height);
        w = button;
        break;
      }
    }
    w->setObjectName(ToQ(c.name));
    if (!c.accessibleName.empty()) w->setAccessibleName(ToQ(c.accessibleName));
    controls_.insert(ToQ(c.name), w);
    if (w->focusPolicy() & Qt::TabFocus) {
      if (previousFocus) QWidget::setTabOrder(previousFocus, w);
      previousFocus = w;
    }
  }
}

void MainWindow::BuildMenu() {
  QAction* help = menuBar()->addAction(ToQ(kUsageTitle));
  help->setObjectName(QStringLiteral("Help"));
  connect(help, &QAction::triggered, this, &MainWindow::OnHelp);
  QAction* end = menuBar()->addAction(QStringLiteral("退出"));
  end->setObjectName(QStringLiteral("End"));
  connect(end, &QAction::triggered, this, &MainWindow::OnEnd);

  // The command buttons.
  using Handler = void (MainWindow::*)();
  struct Command {
    std::string_view control;
    Handler handler;
  };
  const std::array commands{
      Command{"Calculate", &MainWindow::OnCalculate}, Command{"Reverse", &MainWindow::OnReverse},
      Command{"Adjust", &MainWindow::OnAdjust},       Command{"ImportInit", &MainWindow::OnImport},
      Command{"SaveFinal", &MainWindow::OnSave},
  };
  for (const Command& c : commands) {
    connect(ControlAs<QPushButton>(c.control), &QPushButton::clicked, this, c.handler);
  }

  // Enter and Esc press "计算" while it is enabled (a main window has no
  // default or cancel button of its own).
  for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Escape)}) {
    auto* shortcut = new QShortcut(QKeySequence(key), this);
    connect(shortcut, &QShortcut::activated, this, [this] {
      auto* calculate = ControlAs<QPushButton>("Calculate");
      if (calculate->isEnabled()) calculate->click();
    });
    calculateKeys_.push_back(shortcut);
  }
}

void MainWindow::BuildDialogs() {
  importDialog_ = new QFileDialog(this);
  importDialog_->setObjectName(QStringLiteral("ImportDialog"));
  saveDialog_ = new QFileDialog(this);
  saveDialog_->setObjectName(QStringLiteral("SaveDialog"));
}

void MainWindow::ConnectEntries() {
  for (const entry::PercentField& field : entry::kPercentFields) {
    auto* edit = ControlAs<QLineEdit>(field.control);
    connect(edit, &QLineEdit::textChanged, this, [this, &field] { OnPercentChange(field); });
  }
  for (const entry::List& list : entry::kLists) {
    auto* combo = ControlAs<QComboBox>(list.control);
    connect(combo, &QComboBox::editTextChanged, this, [this, &list, combo] {
      if (picking_ != combo) OnListChange(list);
    });
    connect(combo, &QComboBox::activated, this, [this, &list](int index) {
      picking_ = nullptr;
      OnListPick(list, index);
    });
    // A pick changes the list's text before it reports the pick; these are
    // the user actions that pick (release on an item, Enter in the open
    // list, arrow keys and the wheel on the closed list). Installed after
    // the list's own popup filters, so they run first.
    combo->installEventFilter(this);
    combo->view()->installEventFilter(this);
    combo->view()->viewport()->installEventFilter(this);
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  QComboBox* list = nullptr;
  switch (event->type()) {
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
          key == Qt::Key_PageDown) {
        list = qobject_cast<QComboBox*>(watched);
      }
      break;
    }
    case QEvent::Wheel:
      list = qobject_cast<QComboBox*>(watched);
      break;
    case QEvent::ShortcutOverride: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (auto* view = qobject_cast<QAbstractItemView*>(watched)) {
          list = qobject_cast<QComboBox*>(
              view->parentWidget() ? view->parentWidget()->parentWidget() : nullptr);
        }
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      if (auto* viewport = qobject_cast<QWidget*>(watched)) {
        if (auto* view = qobject_cast<QAbstractItemView*>(viewport->parentWidget())) {
          list = qobject_cast<QComboBox*>(
              view->parentWidget() ? view->parentWidget()->parentWidget() : nullptr);
        }
      }
      break;
    default:
      break;
  }
  if (list) {
    picking_ = list;
    // A gesture that picks nothing must not leave the guard up.
    QMetaObject::invokeMethod(
        this,
        [this, list] {
          if (picking_ == list) picking_ = nullptr;
        },
        Qt::QueuedConnection);
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::LoadStep() {
  // Unit captions; "计算" as the Enter and Esc button (BuildMenu).
  SetFittedText(ControlAs<QLabel>("UNIT(3)"), QStringLiteral("AH"), WindowFont(FontRole::Body));
  SetFittedText(ControlAs<QLabel>("UNIT(2)"), QStringLiteral("V"), WindowFont(FontRole::Body));

  // Fixed lists, then the standard values; filling must not change the
  // lists' texts, so each keeps the text it showed.
  auto fill = [](QComboBox* list, const std::vector<std::string>& items) {
    const QString shown = list->currentText();
    for (const std::string& item : items) list->addItem(QString::fromStdString(item));
    list->setCurrentIndex(-1);
    list->setEditText(shown);
  };
  for (const stdvalues::FixedList& fixed : stdvalues::FixedLists()) {
    fill(ControlAs<QComboBox>(fixed.control), stdvalues::ItemTexts(fixed.items));
  }
  const std::vector<std::string> standard = stdvalues::ItemTexts(stdvalues::StdValues());
  for (std::string_view name : entry::kInputStdLists) fill(ControlAs<QComboBox>(name), standard);
  for (std::string_view name : entry::kFinalStdLists) fill(ControlAs<QComboBox>(name), standard);

  // From here on every change of a text is an entry.
  ConnectEntries();
  for (std::string_view name : entry::kFinalStdLists) SetControlText(name, QString());
  ApplyStage(stages::Stage::Init);
}

// ---- entry handling --------------------------------------------------------

void MainWindow::OnPercentChange(const entry::PercentField& field) {
  QWidget* edit = Control(field.control);
  const double value = *Read(entry::Reading::Lenient, EntryText(edit));
  const engine::DisplayUpdates updates = engine::SetSetpointPercent(state_, field.setpoint, value);
  if (updates.empty()) {
    MarkRejected(edit, ToQ(kPercentOutOfRange));
    return;
  }
  ClearRejected(edit);
  Show(updates);
}

void MainWindow::OnListChange(const entry::List& list) {
  const std::optional<double> value = Read(list.onChange, EntryText(Control(list.control)));
  if (value) StoreListValue(list, *value);
}

void MainWindow::OnListPick(const entry::List& list, int index) {
  auto* combo = ControlAs<QComboBox>(list.control);
  // The picked item's own text, whatever the edit box holds.
  const std::optional<double> value = Read(list.onPick, combo->itemText(index));
  if (value) StoreListValue(list, *value);
}

void MainWindow::StoreListValue(const entry::List& list, double value) {
  QWidget* control = Control(list.control);
  switch (list.target) {
    case entry::Target::BatteryVoltage:
    case entry::Target::BatteryCapacity: {
      const engine::DisplayUpdates updates = list.target == entry::Target::BatteryVoltage
                                                 ? engine::SetBatteryVoltage(state_, value)
                                                 : engine::SetBatteryCapacity(state_, value);
      if (updates.empty()) {
        MarkRejected(control, ToQ(kBatteryOutOfRange));
        return;
      }
      ClearRejected(control);
      Show(updates);
      return;
    }
    case entry::Target::Resistor: {
      const std::optional<float> single = engine::ToSingle(value);
      if (!single) {
        MarkRejected(control, ToQ(kResistorOutOfRange));
        return;
      }
      ClearRejected(control);
      state_.*list.field = *single;
      return;
    }
  }
}

void MainWindow::MarkRejected(QWidget* control, const QString& reason) {
  auto* list = qobject_cast<QComboBox*>(control);
  QWidget* textWidget = list ? static_cast<QWidget*>(list->lineEdit()) : control;
  QPalette p = textWidget->palette();
  const QColor red = Readable(QColor(kRejectedText), p.color(QPalette::Active, QPalette::Base));
  p.setColor(QPalette::Active, QPalette::Text, red);
  p.setColor(QPalette::Inactive, QPalette::Text, red);
  textWidget->setPalette(p);
  control->setToolTip(reason);
}

void MainWindow::ClearRejected(QWidget* control) {
  if (control->toolTip().isEmpty()) return;
  if (auto* list = qobject_cast<QComboBox*>(control)) {
    list->lineEdit()->setPalette(list->palette());
  } else {
    const KindLook* look = LookOf(Kind::Entry);
    control->setPalette(MakePalette(look->back.Color(), look->text.Color()));
  }
  control->setToolTip(QString());
}

// ---- showing ---------------------------------------------------------------

void MainWindow::Show(const engine::DisplayUpdates& updates) {
  for (const engine::DisplayUpdate& u : updates)
    SetControlText(u.display, QString::fromStdString(u.text));
}

// Sets a control's text; on a field or list a different text is a change
// and runs that control's handling at once, nested (Qt reports a change only
// when the text differs).
void MainWindow::SetControlText(std::string_view control, const QString& text) {
  QWidget* w = Control(control);
  if (auto* label = qobject_cast<QLabel*>(w)) {
    SetFittedText(label, text, WindowFont(FontRole::Body));
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    edit->setText(text);
  } else if (auto* list = qobject_cast<QComboBox*>(w)) {
    list->setEditText(text);
  } else {
    qCWarning(lcWindow) << "no display named" << ToQ(control);
  }
}

void MainWindow::ApplyStage(stages::Stage stage) {
  for (const stages::Row& row : stages::kRows) {
    const stages::State& s = stage == stages::Stage::Init ? row.init : row.final;
    QWidget* w = Control(row.control);
    w->setEnabled(s.enabled);
    if (s.back != stages::Back::Untouched) w->setAutoFillBackground(s.back == stages::Back::Opaque);
  }
  const bool calculateEnabled = Control("Calculate")->isEnabled();
  for (QShortcut* key : calculateKeys_) key->setEnabled(calculateEnabled);
}

// ---- commands --------------------------------------------------------------

void MainWindow::Warn(const std::string& refusal) {
  QMessageBox box(QMessageBox::Warning, ToQ(kWarningTitle), QString::fromStdString(refusal),
                  QMessageBox::Ok, this);
  box.exec();
}

void MainWindow::OnCalculate() {
  const engine::Outcome outcome = engine::Calculate(state_);
  Show(outcome.updates);
  if (outcome.refusal) {
    Warn(*outcome.refusal);
    return;
  }
  ApplyStage(stages::Stage::Final);
}

void MainWindow::OnReverse() {
  const engine::Outcome outcome = engine::Reverse(state_);
  Show(outcome.updates);
  if (outcome.refusal) {
    Warn(*outcome.refusal);
    return;
  }
  Control(stages::kSaveCommand)->setEnabled(true);
}

void MainWindow::OnAdjust() {
  ApplyStage(stages::Stage::Init);
}

// Sets the dialog up afresh, as every run of its command does, and returns
// the chosen path, or nothing when the user cancels.
std::optional<QString> MainWindow::ChooseFile(QFileDialog* dialog, std::string_view title,
                                              QFileDialog::AcceptMode mode,
                                              QFileDialog::FileMode files) {
  dialog->setWindowTitle(ToQ(title));
  dialog->setAcceptMode(mode);
  dialog->setFileMode(files);
  dialog->setNameFilters(FileTypes());
  dialog->setDirectory(StartFolder());
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
  return dialog->selectedFiles().front();
}

void MainWindow::OnImport() {
  const std::optional<QString> chosen =
      ChooseFile(importDialog_, kImportTitle, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
  if (!chosen) return;
  const QString& path = *chosen;

  paramfile::ImportResult result = paramfile::ImportFile(path, state_);
  if (!result.state) {
    qCInfo(lcWindow) << "import of" << path
                     << "refused:" << QString::fromStdString(result.error.detail);
    return;
  }
  // The loaded record first; then the texts, each running its control's
  // own handling on the new record.
  state_ = *result.state;
  for (const entry::RefreshRow& row : entry::kImportRefresh) {
    SetControlText(row.control, FormatRefresh(state_, row));
  }
}

void MainWindow::OnSave() {
  const std::optional<QString> chosen =
      ChooseFile(saveDialog_, kSaveTitle, QFileDialog::AcceptSave, QFileDialog::AnyFile);
  if (!chosen) return;
  const QString& path = *chosen;
  const paramfile::Error error = paramfile::SaveFile(path, state_);
  if (error.kind != paramfile::ErrorKind::None) {
    qCInfo(lcWindow) << "save to" << path << "failed:" << QString::fromStdString(error.detail);
  }
}

void MainWindow::OnHelp() {
  QStringList lines;
  for (std::string_view item : kUsageItems) lines << ToQ(item);
  QMessageBox box(QMessageBox::NoIcon, ToQ(kUsageTitle), lines.join(QLatin1Char('\n')),
                  QMessageBox::Ok, this);
  box.exec();
}

// The program ends at once: the event loop stops before anything else runs,
// and nothing is saved.
void MainWindow::OnEnd() {
  QCoreApplication::exit(0);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Closing the window by the platform's own means is the same as "退出"; a
  // tool window would not end the program by itself.
  event->accept();
  OnEnd();
}

}  // namespace ui
