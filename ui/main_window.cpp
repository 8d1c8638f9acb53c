#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QList>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QStringList>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "engine/design_state.h"
#include "engine/display_update.h"
#include "engine/engine.h"
#include "engine/setpoints.h"
#include "fileio/read_file.h"
#include "fileio/reasons.h"
#include "fileio/save_file.h"
#include "paramfile/messages.h"
#include "paramfile/param_file.h"
#include "report/design_file.h"
#include "report/picks.h"
#include "report/report.h"
#include "stdvalues/std_values.h"
#include "ui/advice_dialog.h"
#include "ui/control_look.h"
#include "ui/edit_end.h"
#include "ui/entry_table.h"
#include "ui/file_dialog.h"
#include "ui/initial_text.h"
#include "ui/layout_table.h"
#include "ui/look.h"
#include "ui/pick_guard.h"
#include "ui/qt_text.h"
#include "ui/report/report_dialog.h"
#include "ui/stage_table.h"
#include "ui/tool_lists.h"
#include "ui/warning_box.h"
#include "ui/window_fit.h"

Q_LOGGING_CATEGORY(lcWindow, "uc3909.window")

namespace ui {
namespace {

// Fixed texts of the window's boxes and dialogs.
constexpr std::string_view kUsageTitle = "使用说明";
constexpr std::array<std::string_view, 6> kUsageItems{"1.填入电池参数，充电参数",
                                                      "2.输入RS3//RS4值",
                                                      "3.输入RSET值",
                                                      "5.输入RS值",
                                                      "6.输入ROVC1值",
                                                      "7.按计算按钮"};
constexpr std::string_view kImportTitle = "导入充电参数百分比值";
constexpr std::string_view kSaveTitle = "保存充电参数百分比值";
// "*.*" matches only names with a dot outside Windows, and under the
// all-files type a name is saved exactly as typed, so there it must match
// every name.
#ifdef Q_OS_WIN
constexpr std::string_view kAllFiles = "所有文件(*.*)";
#else
constexpr std::string_view kAllFiles = "所有文件(*)";
#endif
constexpr std::array<std::string_view, 3> kFileTypes{"文本文件(*.txt)", "Word文档(*.dot)",
                                                     kAllFiles};
constexpr std::string_view kDesignFileType = "设计文件(*.uc3909.json)";
constexpr std::string_view kDesignFileSuffix = ".uc3909.json";
constexpr std::string_view kNoChoice =
    "注意：所选系列中没有可用的标准值组合，请用“推荐标准值…”另选";
constexpr std::string_view kRejectedInput = "注意：有输入值超出范围，未被采用";

QString EntryText(const QWidget* w) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->text();
  if (const auto* list = qobject_cast<const QComboBox*>(w)) return list->currentText();
  return {};
}

std::optional<double> ReadStrict(const QString& text) {
  return engine::ReadStrict(engine::FoldFullWidth(text.toStdString()));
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

// F10 opens the bar's first menu, as it does on Windows; elsewhere Qt binds
// it to nothing. From there the arrow keys reach the rest of the bar.
void OpenFirstMenuOnF10(QMainWindow* window) {
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
  QObject::connect(f10, &QShortcut::activated, window, [window] {
    QMenuBar* bar = window->menuBar();
    for (QAction* entry : bar->actions()) {
      auto* menu = entry->menu();
      if (!menu || !entry->isEnabled()) continue;
      bar->setActiveAction(entry);
      for (QAction* first : menu->actions()) {
        if (first->isEnabled() && !first->isSeparator()) {
          menu->setActiveAction(first);
          break;
        }
      }
      return;
    }
  });
}

}  // namespace

// Everything behind the window: the record, the controls and the handlers.
class MainWindow::Impl {
 public:
  explicit Impl(MainWindow* window);

  void BuildControls();
  void BuildMenu();
  void ConnectEntries();
  void LoadStep();

  // The handlers of the entry controls, all routed by engine::Enter.
  void OnPercentChange(QLineEdit* field);
  void OnEntry(QWidget* control, const QString& text, engine::EntryEvent event,
               std::string_view rejected);
  void EndEdit();

  // The command buttons and menu entries.
  void OnCalculate();
  void OnReverse();
  void OnAdjust();
  void OnImport();
  void OnSave();
  std::optional<QString> ChooseFile(bool save);
  void OnAdvise();
  void OnReport();
  void OnSaveDesign();
  void OnOpenDesign();
  std::optional<QString> ChooseDesignFile(bool save);
  bool TakeDesign(const report::DesignFile& file);
  void OnHelp();
  static void OnEnd();

  void Show(const engine::DisplayUpdates& updates);
  void SetControlText(std::string_view control, const QString& text);
  void ApplyStage(stages::Stage stage);
  void UpdateReportAction();
  void ReadingTabOrder();
  QWidget* FirstRejected(stages::Stage stage) const;
  bool RefuseRejected(stages::Stage stage);
  void Warn(std::string_view refusal, const QString& reason = {});
  void MarkRejected(QWidget* control, std::string_view reason);
  void ClearRejected(QWidget* control);

  QWidget* Control(std::string_view name) const;
  template <typename T>
  T* ControlAs(std::string_view name) const;

  MainWindow* const q_;
  engine::DesignState state_;
  ControlLooks looks_;
  QHash<QString, QWidget*> controls_;
  // The entries whose text the record could not take, marked until valid.
  QList<QWidget*> rejected_;
  // The name of the file last imported or saved, as the report names the
  // design; empty while the design was neither.
  QString designFile_;
  // The twelve inputs as that file holds them: it names the design only
  // while they are unchanged.
  engine::Inputs designFileInputs_{};
  // The rest of the design the tools work under: series, RS3//RS4 held or
  // free, chemistry and tolerance; each dialog opens with them and writes
  // its changes back.
  report::DesignSettings design_;
  // Made on first use: building a file dialog costs more than the rest of
  // start-up together.
  QFileDialog* importDialog_ = nullptr;
  QFileDialog* saveDialog_ = nullptr;
  PickGuard* pickGuard_ = nullptr;
  InitialTextSelection* initialText_ = nullptr;
  EditEnd* editEnd_ = nullptr;
  // The percentage field whose change Qt is reporting was typed by the user
  // (Qt tells an edit before the change itself).
  QLineEdit* typed_ = nullptr;
  // The field whose typed text waits for its rewrite until the edit ends.
  QLineEdit* unfinished_ = nullptr;
  // The "工具" menu's commands and their dialogs, made on first use.
  QAction* adviseAction_ = nullptr;
  QAction* reportAction_ = nullptr;
  QAction* saveDesignAction_ = nullptr;
  // The whole design's two file dialogs, made on first use.
  QFileDialog* designSaveDialog_ = nullptr;
  QFileDialog* designOpenDialog_ = nullptr;
  AdviceDialog* adviceDialog_ = nullptr;
  ReportDialog* reportDialog_ = nullptr;
};

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), impl_(std::make_unique<Impl>(this)) {}

MainWindow::Impl::Impl(MainWindow* window) : q_(window) {
  q_->setObjectName(ToQ(layout::kWindowTitle));
  q_->setWindowTitle(ToQ(layout::kWindowTitle));
  // A fixed window with no taskbar button: a tool window, without the
  // maximize box; the layout keeps it at the size of its contents.
  // On Windows the fixed-size hint also takes the sizing border away, which
  // a fixed size alone leaves in place; other platforms ignore it.
  q_->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                     Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                     Qt::MSWindowsFixedSizeDialogHint);
  pickGuard_ = new PickGuard(q_);
  initialText_ = new InitialTextSelection(q_);
  editEnd_ = new EditEnd(q_);
  BuildControls();
  BuildMenu();
  // The layout keeps the window at the size of its contents, unless the
  // screen cannot hold it: then the client area scrolls inside a window the
  // screen can.
  if (!ScrollClientAreaIfTooSmall(q_)) q_->layout()->setSizeConstraint(QLayout::SetFixedSize);
  LoadStep();
}

MainWindow::~MainWindow() {
  // The controls outlive the handlers: as the window closes, the focused
  // list still finishes its edit, and one whose text names an item reports
  // that item as picked. Nothing may reach the handlers by then.
  for (QWidget* control : std::as_const(impl_->controls_)) control->disconnect(this);
}

const engine::DesignState& MainWindow::state() const {
  return impl_->state_;
}

QWidget* MainWindow::Impl::Control(std::string_view name) const {
  return controls_.value(ToQ(name), nullptr);
}

template <typename T>
T* MainWindow::Impl::ControlAs(std::string_view name) const {
  return qobject_cast<T*>(Control(name));
}

void MainWindow::Impl::BuildControls() {
  auto* client = new QWidget(q_);
  client->setObjectName(QStringLiteral("ClientArea"));
  client->setFixedSize(layout::kClientWidth, layout::kClientHeight);
  QPalette clientPalette = QApplication::palette();
  clientPalette.setColor(
      QPalette::Window,
      QColor(layout::kWindowBackRgb[0], layout::kWindowBackRgb[1], layout::kWindowBackRgb[2]));
  client->setPalette(clientPalette);
  client->setAutoFillBackground(true);
  q_->setCentralWidget(client);

  // Every control inherits the body font from the client area; only the
  // banner, the red buttons and labels condensed to fit set their own. Set
  // before the children exist, it costs nothing per control.
  const QFont body = WindowFont(FontRole::Body);
  client->setFont(body);
  q_->menuBar()->setFont(MenuFont(QApplication::font(q_->menuBar())));

  for (const layout::Control& c : layout::kControls) {
    QWidget* parent = c.parent.empty() ? client : Control(c.parent);
    Q_ASSERT(parent);
    QWidget* w = looks_.Make(parent, c);
    w->setObjectName(ToQ(c.name));
    if (!c.accessibleName.empty()) w->setAccessibleName(ToQ(c.accessibleName));
    controls_.insert(ToQ(c.name), w);
  }
  ReadingTabOrder();
}

// Tab follows the layout's reading order: left column, middle, right.
void MainWindow::Impl::ReadingTabOrder() {
  QWidget* previous = nullptr;
  for (const layout::Control& c : layout::kControls) {
    QWidget* w = Control(c.name);
    if (!(w->focusPolicy() & Qt::TabFocus)) continue;
    if (previous) QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

void MainWindow::Impl::BuildMenu() {
  using Handler = void (Impl::*)();
  // A command first ends the edit going on, so that it works with the
  // number typed and the field shows that number as the command sees it.
  const auto command = [this](Handler handler) {
    return [this, handler] {
      EndEdit();
      (this->*handler)();
    };
  };

  QMenuBar* bar = q_->menuBar();
  QAction* help = bar->addAction(ToQ(kUsageTitle));
  help->setObjectName(QStringLiteral("Help"));
  QObject::connect(help, &QAction::triggered, q_, command(&Impl::OnHelp));
  QAction* end = bar->addAction(QStringLiteral("退出"));
  end->setObjectName(QStringLiteral("End"));
  QObject::connect(end, &QAction::triggered, q_, &Impl::OnEnd);
  QMenu* tools = bar->addMenu(QStringLiteral("工具(&T)"));
  tools->setObjectName(QStringLiteral("Tools"));
  adviseAction_ = tools->addAction(QStringLiteral("推荐标准值…"));
  adviseAction_->setObjectName(QStringLiteral("Advise"));
  adviseAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  QObject::connect(adviseAction_, &QAction::triggered, q_, command(&Impl::OnAdvise));
  reportAction_ = tools->addAction(QStringLiteral("设计报告…"));
  reportAction_->setObjectName(QStringLiteral("Report"));
  reportAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  QObject::connect(reportAction_, &QAction::triggered, q_, command(&Impl::OnReport));
  saveDesignAction_ = tools->addAction(QStringLiteral("保存完整设计…"));
  saveDesignAction_->setObjectName(QStringLiteral("SaveDesign"));
  saveDesignAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  QObject::connect(saveDesignAction_, &QAction::triggered, q_, command(&Impl::OnSaveDesign));
  QAction* openDesign = tools->addAction(QStringLiteral("打开完整设计…"));
  openDesign->setObjectName(QStringLiteral("OpenDesign"));
  openDesign->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
  QObject::connect(openDesign, &QAction::triggered, q_, command(&Impl::OnOpenDesign));
  OpenFirstMenuOnF10(q_);

  // The command buttons.
  struct Command {
    std::string_view control;
    Handler handler;
  };
  static constexpr std::array commands{
      Command{"Calculate", &Impl::OnCalculate}, Command{"Reverse", &Impl::OnReverse},
      Command{"Adjust", &Impl::OnAdjust},       Command{"ImportInit", &Impl::OnImport},
      Command{"SaveFinal", &Impl::OnSave},
  };
  static_assert(layout::AllAre(
                    commands, [](const Command& c) { return c.control; }, layout::kCommandButton),
                "a command names no button of the layout");
  for (const Command& c : commands) {
    QObject::connect(ControlAs<QPushButton>(c.control), &QPushButton::clicked, q_,
                     command(c.handler));
  }
}

// Enter and Esc press "计算" while it is enabled: a main window has no
// default or cancel button of its own. They arrive here only when the
// focused control did not use them; window shortcuts would fire even for the
// Enter or Esc that an open list uses to pick or to close.
void MainWindow::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
    auto* calculate = impl_->ControlAs<QPushButton>("Calculate");
    if (calculate->isEnabled()) calculate->click();
    event->accept();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void MainWindow::Impl::ConnectEntries() {
  for (engine::Setpoint setpoint : engine::kSetpoints) {
    auto* edit = ControlAs<QLineEdit>(engine::PercentDisplay(setpoint));
    QObject::connect(edit, &QLineEdit::textEdited, q_, [this, edit] { typed_ = edit; });
    QObject::connect(edit, &QLineEdit::textChanged, q_, [this, edit] { OnPercentChange(edit); });
    editEnd_->Watch(edit);
    initialText_->Watch(edit);
  }
  QObject::connect(editEnd_, &EditEnd::ended, q_, [this](QLineEdit* field) {
    if (field == unfinished_) EndEdit();
  });
  for (const entry::List& list : entry::kLists) {
    auto* combo = ControlAs<QComboBox>(engine::InputDisplay(list.input));
    QObject::connect(combo, &QComboBox::editTextChanged, q_, [this, &list, combo] {
      if (pickGuard_->IsPicking(combo)) return;
      OnEntry(combo, combo->currentText(), engine::EntryEvent::Change, list.rejected);
    });
    QObject::connect(combo, &QComboBox::activated, q_, [this, &list, combo](int index) {
      pickGuard_->PickDone();
      // The picked item's own text, whatever the edit box holds.
      OnEntry(combo, combo->itemText(index), engine::EntryEvent::Pick, list.rejected);
    });
    pickGuard_->Watch(combo);
    initialText_->Watch(combo);
  }
}

void MainWindow::Impl::LoadStep() {
  // Unit captions; "计算" answers Enter and Esc (keyPressEvent).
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

// A typed change keeps the field's text as typed until the edit ends; any
// other change (from code, a paste, the edit's end) rewrites it at once.
void MainWindow::Impl::OnPercentChange(QLineEdit* field) {
  const bool typed = std::exchange(typed_, nullptr) == field;
  if (typed) {
    unfinished_ = field;
  } else if (unfinished_ == field) {
    unfinished_ = nullptr;
  }
  OnEntry(field, field->text(), typed ? engine::EntryEvent::Typing : engine::EntryEvent::Change,
          entry::kPercentOutOfRange);
}

void MainWindow::Impl::OnEntry(QWidget* control, const QString& text, engine::EntryEvent event,
                               std::string_view rejected) {
  emit q_->entryHandled(control->objectName(), event == engine::EntryEvent::Pick);
  const std::optional<engine::Entered> entered =
      engine::Enter(state_, control->objectName().toStdString(), text.toStdString(), event);
  if (entered) {
    if (entered->refused) {
      MarkRejected(control, rejected);
    } else {
      ClearRejected(control);
      Show(entered->updates);
    }
  }
  if (qobject_cast<QComboBox*>(control)) UpdateReportAction();
}

// The field whose edit ends is rewritten to its pattern, as a change from
// code would: what it stores stays what the typing stored.
void MainWindow::Impl::EndEdit() {
  if (QLineEdit* field = std::exchange(unfinished_, nullptr)) OnPercentChange(field);
}

void MainWindow::Impl::MarkRejected(QWidget* control, std::string_view reason) {
  auto* list = qobject_cast<QComboBox*>(control);
  QWidget* textWidget = list ? static_cast<QWidget*>(list->lineEdit()) : control;
  textWidget->setPalette(RejectedPalette(textWidget->palette()));
  control->setToolTip(ToQ(reason));
  if (!rejected_.contains(control)) rejected_.append(control);
}

void MainWindow::Impl::ClearRejected(QWidget* control) {
  if (!rejected_.removeOne(control)) return;
  if (auto* list = qobject_cast<QComboBox*>(control)) {
    list->lineEdit()->setPalette(list->palette());
  } else {
    control->setPalette(looks_.PaletteOf(layout::Kind::Entry));
  }
  control->setToolTip(QString());
}

// ---- showing ---------------------------------------------------------------

void MainWindow::Impl::Show(const engine::DisplayUpdates& updates) {
  for (const engine::DisplayUpdate& u : updates)
    SetControlText(u.display, QString::fromStdString(u.text));
}

// Sets a control's text; on a field or list a different text is a change
// and runs that control's handling at once, nested (Qt reports a change only
// when the text differs).
void MainWindow::Impl::SetControlText(std::string_view control, const QString& text) {
  QWidget* w = Control(control);
  if (auto* label = qobject_cast<QLabel*>(w)) {
    SetFittedText(label, text, WindowFont(FontRole::Body));
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    // The caret stays where the user was typing, counted from the start
    // (Qt would put it at the end, where the next key would land behind a
    // rewritten "0.0"). In a field just emptied it goes behind the whole
    // part of the 0 that fills it, so the next digit replaces that zero.
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const qsizetype caret =
        edit->text().isEmpty() ? (point < 0 ? text.size() : point) : edit->cursorPosition();
    edit->setText(text);
    edit->setCursorPosition(static_cast<int>(std::min(caret, text.size())));
  } else if (auto* list = qobject_cast<QComboBox*>(w)) {
    list->setEditText(text);
  } else {
    qCWarning(lcWindow) << "no display named" << ToQ(control);
  }
}

void MainWindow::Impl::ApplyStage(stages::Stage stage) {
  for (const stages::Row& row : stages::kRows) {
    const stages::State& s = stage == stages::Stage::Init ? row.init : row.final;
    QWidget* w = Control(row.control);
    w->setEnabled(s.enabled);
    if (s.back != stages::Back::Untouched) w->setAutoFillBackground(s.back == stages::Back::Opaque);
  }
  // The advice needs the calculated values.
  adviseAction_->setEnabled(stage == stages::Stage::Final);
  UpdateReportAction();
  if (stage == stages::Stage::Init) {
    ReadingTabOrder();
  } else {
    for (std::size_t i = 1; i < stages::kFinalTabOrder.size(); ++i) {
      QWidget::setTabOrder(Control(stages::kFinalTabOrder[i - 1]),
                           Control(stages::kFinalTabOrder[i]));
    }
  }
}

// "设计报告…" describes the seven picks as they stand (the report works
// them out on a copy of the record), so it is offered in FinalStage whenever
// each of them reads as a positive number that the record took.
void MainWindow::Impl::UpdateReportAction() {
  bool ready = Control(stages::kReverseCommand)->isEnabled();
  for (std::string_view name : entry::kFinalStdLists) {
    if (!ready) break;
    QWidget* list = Control(name);
    const std::optional<double> value = ReadStrict(EntryText(list));
    ready = value && *value > 0 && !rejected_.contains(list);
  }
  reportAction_->setEnabled(ready);
  // The whole design holds the seven picks, as the report describes them.
  saveDesignAction_->setEnabled(ready);
}

// The first entry, in reading order, that the record did not take and that
// the command reads: the inputs for "计算", the picks for "反推" (the
// controls the stage in which the command runs enables).
QWidget* MainWindow::Impl::FirstRejected(stages::Stage stage) const {
  for (const layout::Control& c : layout::kControls) {
    QWidget* w = Control(c.name);
    if (!rejected_.contains(w)) continue;
    for (const stages::Row& row : stages::kRows) {
      if (row.control == c.name && (stage == stages::Stage::Init ? row.init : row.final).enabled) {
        return w;
      }
    }
  }
  return nullptr;
}

// A rejected entry leaves the record with an older value than the text the
// user sees; a command must not compute with it. Returns true when it
// refused.
bool MainWindow::Impl::RefuseRejected(stages::Stage stage) {
  QWidget* rejected = FirstRejected(stage);
  if (!rejected) return false;
  // Focused first: closing the box gives the focus back to it.
  rejected->setFocus(Qt::OtherFocusReason);
  Warn(kRejectedInput, rejected->accessibleName());
  return true;
}

// ---- commands --------------------------------------------------------------

void MainWindow::Impl::Warn(std::string_view refusal, const QString& reason) {
  ShowWarning(q_, ToQ(refusal), reason);
}

void MainWindow::Impl::OnCalculate() {
  if (RefuseRejected(stages::Stage::Init)) return;
  const engine::Outcome outcome = engine::Calculate(state_);
  Show(outcome.updates);
  if (outcome.refusal) {
    Warn(*outcome.refusal);
    return;
  }
  ApplyStage(stages::Stage::Final);
}

void MainWindow::Impl::OnReverse() {
  if (RefuseRejected(stages::Stage::Final)) return;
  const engine::Outcome outcome = engine::Reverse(state_);
  Show(outcome.updates);
  if (outcome.refusal) {
    Warn(*outcome.refusal);
    return;
  }
  Control(stages::kSaveCommand)->setEnabled(true);
}

// The picks go into the final lists as if typed, each list's own change
// handling storing its value, then back-calculate as "反推" does.
void MainWindow::Impl::OnAdvise() {
  if (!adviceDialog_) adviceDialog_ = new AdviceDialog(q_, &design_);
  const std::optional<engine::DisplayUpdates> picks = adviceDialog_->Choose(state_);
  if (!picks) return;
  Show(*picks);
  OnReverse();
}

// The report names the design's series and RS3//RS4 mode, and the file the
// design was last imported from or saved to while its inputs still are
// that file's.
void MainWindow::Impl::OnReport() {
  if (!reportDialog_) reportDialog_ = new ReportDialog(q_, &design_);
  report::Settings settings;
  settings.series = design_.series;
  settings.rpSpread = design_.freeRp ? std::numeric_limits<double>::infinity() : advisor::kRpSpread;
  if (engine::InputsOf(state_) == designFileInputs_) settings.fileName = designFile_.toStdString();
  settings.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
  settings.version = QCoreApplication::applicationVersion().toStdString();
  reportDialog_->Present(state_, settings);
}

void MainWindow::Impl::OnAdjust() {
  ApplyStage(stages::Stage::Init);
}

// Sets the command's dialog up afresh, as every run of its command does,
// and returns the chosen path, or nothing when the user cancels. Each dialog
// is made on its command's first run and kept for the window's life.
std::optional<QString> MainWindow::Impl::ChooseFile(bool save) {
  QFileDialog*& dialog = save ? saveDialog_ : importDialog_;
  if (!dialog) {
    dialog = new QFileDialog(q_);
    dialog->setObjectName(save ? QStringLiteral("SaveDialog") : QStringLiteral("ImportDialog"));
  }
  dialog->setWindowTitle(ToQ(save ? kSaveTitle : kImportTitle));
  dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog->setNameFilters(FileTypes());
  if (save) AddChosenTypeSuffix(dialog);
  dialog->setDirectory(StartFolder());
  const int result = ExecFileDialog(dialog);
  if (result != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
  return dialog->selectedFiles().front();
}

void MainWindow::Impl::OnImport() {
  const std::optional<QString> chosen = ChooseFile(false);
  if (!chosen) return;
  const paramfile::ImportFileResult result = paramfile::ImportFile(*chosen, state_);
  if (!result.ok()) {
    qCInfo(lcWindow) << "import of" << *chosen
                     << "refused:" << QString::fromStdString(result.detail());
    Warn(paramfile::kImportRefused, paramfile::ImportRefusalReason(result));
    return;
  }
  designFile_ = QFileInfo(*chosen).fileName();
  Show(result.updates);
  designFileInputs_ = engine::InputsOf(state_);
}

void MainWindow::Impl::OnSave() {
  const std::optional<QString> chosen = ChooseFile(true);
  if (!chosen) return;
  const paramfile::SaveFileResult result = paramfile::SaveFile(*chosen, state_);
  if (!result.ok()) {
    qCInfo(lcWindow) << "save to" << *chosen
                     << "failed:" << QString::fromStdString(result.detail());
    ShowWarning(q_, paramfile::SaveFailedText(result), paramfile::SaveFailureReason(result));
    return;
  }
  designFile_ = QFileInfo(*chosen).fileName();
  designFileInputs_ = engine::InputsOf(state_);
}

// ---- the whole design ------------------------------------------------------

std::optional<QString> MainWindow::Impl::ChooseDesignFile(bool save) {
  QFileDialog*& dialog = save ? designSaveDialog_ : designOpenDialog_;
  if (!dialog) {
    dialog = new QFileDialog(q_);
    dialog->setObjectName(save ? QStringLiteral("DesignSaveDialog")
                               : QStringLiteral("DesignOpenDialog"));
    dialog->setWindowTitle(save ? QStringLiteral("保存完整设计") : QStringLiteral("打开完整设计"));
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setNameFilters({ToQ(kDesignFileType)});
  }
  dialog->setDirectory(StartFolder());
  const int result = ExecFileDialog(dialog);
  if (result != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
  QString path = dialog->selectedFiles().front();
  // A name typed without the type's suffix gets it, or the open dialog
  // would never list the file.
  if (save && !path.endsWith(ToQ(kDesignFileSuffix), Qt::CaseInsensitive)) {
    path += ToQ(kDesignFileSuffix);
  }
  return path;
}

// The twelve inputs, the seven picks as the record holds them, and the
// design's settings.
void MainWindow::Impl::OnSaveDesign() {
  const std::optional<QString> chosen = ChooseDesignFile(true);
  if (!chosen) return;
  report::DesignFile file;
  file.inputs = engine::InputsOf(state_);
  file.chosen = std::array<double, 7>{state_.pFRS1, state_.pFRS2, state_.pFRS3,  state_.pFRS4,
                                      state_.pFRG1, state_.pFRG2, state_.pFROVC2};
  file.settings = design_;
  file.hasSettings = true;
  if (const std::string key = report::UnwritableKey(file); !key.empty()) {
    ShowWarning(q_, ToQ(fileio::kSaveFailed),
                QStringLiteral("%1 没有可写下的数值").arg(QString::fromStdString(key)));
    return;
  }
  const std::string bytes = report::WriteDesignFile(file);
  const fileio::Error error =
      fileio::WriteSafely(*chosen, QByteArrayView(bytes.data(), qsizetype(bytes.size())));
  if (error) {
    qCInfo(lcWindow) << "design save to" << *chosen
                     << "failed:" << QString::fromStdString(error.detail);
    ShowWarning(q_, fileio::SaveFailedText(error), fileio::Reason(error));
    return;
  }
  designFile_ = QFileInfo(*chosen).fileName();
  designFileInputs_ = file.inputs;
}

// Read whole and judged before anything changes; then done as a user
// would: the inputs imported, "计算", the picks into the final lists, "反推".
void MainWindow::Impl::OnOpenDesign() {
  const std::optional<QString> chosen = ChooseDesignFile(false);
  if (!chosen) return;
  const fileio::ReadResult read =
      fileio::ReadCapped(*chosen, static_cast<qint64>(report::kMaxDesignFileBytes));
  if (read.error) {
    Warn(paramfile::kImportRefused, fileio::Reason(read.error));
    return;
  }
  const report::DesignFileRead parsed =
      report::ParseDesignFile(std::string_view(read.bytes.constData(), size_t(read.bytes.size())));
  if (!parsed.file) {
    qCInfo(lcWindow) << "design file" << *chosen
                     << "refused:" << QString::fromStdString(parsed.refusal);
    Warn(paramfile::kImportRefused, QString::fromStdString(parsed.refusal));
    return;
  }
  if (!TakeDesign(*parsed.file)) return;
  designFile_ = QFileInfo(*chosen).fileName();
  designFileInputs_ = engine::InputsOf(state_);
}

// Returns false when the record refused the inputs (nothing changed then)
// or a command refused on the way, as the user would see it.
bool MainWindow::Impl::TakeDesign(const report::DesignFile& file) {
  engine::DesignState loaded = state_;
  engine::LoadOutcome load = engine::LoadInputs(loaded, file.inputs);
  if (load.overflow) {
    std::string_view key;
    for (const engine::InputField& row : engine::kInputFields) {
      if (row.control == engine::PercentDisplay(*load.overflow)) key = row.name;
    }
    Warn(paramfile::kImportRefused,
         QStringLiteral("inputs.%1：所得设定值超出单精度范围").arg(ToQ(key)));
    return false;
  }
  if (Control(stages::kReverseCommand)->isEnabled()) OnAdjust();
  state_ = loaded;
  Show(load.updates);
  design_ = file.settings;
  OnCalculate();
  if (!Control(stages::kReverseCommand)->isEnabled()) return false;
  engine::DisplayUpdates picks;
  if (file.chosen) {
    report::Picks given{};
    for (std::size_t i = 0; i < given.size(); ++i) {
      given[i] = {engine::Input(std::size_t(engine::Input::FRS1) + i), (*file.chosen)[i]};
    }
    picks = report::PickTexts(given);
  } else {
    // The program chooses, as the advice's first choice under the design's
    // settings would.
    const report::Advice advice = report::Advise(
        state_, design_.series, 1,
        design_.freeRp ? std::numeric_limits<double>::infinity() : advisor::kRpSpread, {},
        design_.chemistry);
    const std::optional<report::Picks> best = report::PicksOf(advice, 0);
    if (!best) {
      Warn(kNoChoice);
      return false;
    }
    picks = report::PickTexts(*best);
  }
  Show(picks);
  OnReverse();
  return true;
}

void MainWindow::Impl::OnHelp() {
  QStringList lines;
  for (std::string_view item : kUsageItems) lines << ToQ(item);
  QMessageBox box(QMessageBox::NoIcon, ToQ(kUsageTitle), lines.join(QLatin1Char('\n')),
                  QMessageBox::Ok, q_);
  box.exec();
}

// The program ends at once: the event loop stops before anything else runs,
// and nothing is saved.
void MainWindow::Impl::OnEnd() {
  QCoreApplication::exit(0);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Closing the window by the platform's own means is the same as "退出"; a
  // tool window would not end the program by itself.
  event->accept();
  Impl::OnEnd();
}

}  // namespace ui
