// The process-wide set-up as a user meets it: Qt's own buttons and file
// dialogs speak Chinese whatever the user's locale (this test runs under
// LC_ALL=C and LANGUAGE=en), and the program names itself and its version.
// Expected texts are those of Qt's Chinese catalogue and of the design.

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "ui/application.h"

namespace {

enum class Shown {
  MessageBoxOk,
  ButtonBoxCancel,
  OpenDialogButton,
  SaveDialogButton,
  FileNameLabel
};

struct TextRow {
  const char* name;
  Shown shown;
  const char* text;
};

// clang-format off
constexpr TextRow kTexts[] = {
    {"warning box OK",        Shown::MessageBoxOk,     "确定"},
    {"button box Cancel",     Shown::ButtonBoxCancel,  "取消"},
    {"open dialog's button",  Shown::OpenDialogButton, "打开(&O)"},
    {"save dialog's button",  Shown::SaveDialogButton, "保存(&S)"},
    {"file name label",       Shown::FileNameLabel,    "文件名称(&N)："},
};
// clang-format on

struct NameRow {
  const char* name;
  QString (*read)();
  const char* expected;
};

// clang-format off
constexpr NameRow kNames[] = {
    {"application name",  &QCoreApplication::applicationName,        "uc3909-design"},
    {"display name",      &QGuiApplication::applicationDisplayName,  "UC3909参数设计"},
    {"version",           &QCoreApplication::applicationVersion,     UC3909_EXPECTED_VERSION},
    {"no organisation",   &QCoreApplication::organizationName,       ""},
    {"no domain",         &QCoreApplication::organizationDomain,     ""},
    {"desktop entry",     &QGuiApplication::desktopFileName,         "uc3909-design"},
};
// clang-format on

QString FileDialogButton(QFileDialog::AcceptMode mode) {
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(mode);
  auto* box = dialog.findChild<QDialogButtonBox*>();
  return box ? box->button(mode == QFileDialog::AcceptOpen ? QDialogButtonBox::Open
                                                           : QDialogButtonBox::Save)
                   ->text()
             : QString();
}

QString ShownText(Shown shown) {
  switch (shown) {
    case Shown::MessageBoxOk: {
      QMessageBox box(QMessageBox::Warning, QStringLiteral("错误提示"), QStringLiteral("x"),
                      QMessageBox::Ok);
      return box.button(QMessageBox::Ok)->text();
    }
    case Shown::ButtonBoxCancel:
      return QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text();
    case Shown::OpenDialogButton:
      return FileDialogButton(QFileDialog::AcceptOpen);
    case Shown::SaveDialogButton:
      return FileDialogButton(QFileDialog::AcceptSave);
    case Shown::FileNameLabel: {
      QFileDialog dialog;
      dialog.setOption(QFileDialog::DontUseNativeDialog);
      auto* label = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
      return label ? label->text() : QString();
    }
  }
  return {};
}

}  // namespace

class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { ui::SetUpApplication(*qApp); }

  void qtTextsAreChinese_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < static_cast<int>(std::size(kTexts)); ++i)
      QTest::newRow(kTexts[i].name) << i;
  }
  void qtTextsAreChinese() {
    QFETCH(int, row);
    QCOMPARE(ShownText(kTexts[row].shown), QString::fromUtf8(kTexts[row].text));
  }

  void namesItself_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < static_cast<int>(std::size(kNames)); ++i)
      QTest::newRow(kNames[i].name) << i;
  }
  void namesItself() {
    QFETCH(int, row);
    QCOMPARE(kNames[row].read(), QString::fromUtf8(kNames[row].expected));
  }
};

QTEST_MAIN(ApplicationTest)
#include "application_test.moc"
