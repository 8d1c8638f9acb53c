// The file commands: import and save through the real file dialogs.

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#ifndef Q_OS_WIN
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdio>

#include "tests/ui/window_fixture.h"

using namespace uitest;

class FilesTest : public WindowFixture {
  Q_OBJECT

 private slots:
  void completionListClosesWithTheDialog();
  void cancelledDialogsChangeNothing();
  void badFileImportsNothing();
  void eachDialogOpensInTheFolderLastUsed();
  void failedSaveIsTold_data();
  void failedSaveIsTold();
  void savedNameTakesTheTypeSuffix_data();
  void savedNameTakesTheTypeSuffix();
};

// The file name box's completion list belongs to the dialog: accepting with
// Enter while it shows must not leave it over the main window.
void FilesTest::completionListClosesWithTheDialog() {
  QTemporaryDir dir;
  for (const char* name : {"design.txt", "design.txt.bak"}) {
    QFile f(dir.filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("85\r\n125\r\n117\r\n0.4\r\n2\r\n20\r\n12\r\n12\r\n10\r\n11.5\r\n0.1\r\n10\r\n");
  }
  QCompleter* completer = nullptr;
  bool typed = false;
  expecting_ = true;
  QTimer poll;
  poll.setInterval(20);
  connect(&poll, &QTimer::timeout, this, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || typed) return;
    typed = true;
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    name->setFocus();
    QGuiApplication::clipboard()->setText(dir.filePath("design.tx"));
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    QTimer::singleShot(0, dialog, [&completer, name] {
      QTest::keyClick(name, Qt::Key_T);  // completes to both files
      completer = name->completer();
      QTRY_VERIFY_WITH_TIMEOUT(completer->popup()->isVisible(), 5000);
      QTest::keyClick(completer->popup(), Qt::Key_Return);
      if (QApplication::activeModalWidget()) QTest::keyClick(name, Qt::Key_Return);
    });
  });
  poll.start();
  Click("ImportInit");
  poll.stop();
  expecting_ = false;
  QVERIFY(completer);
  QVERIFY(!completer->popup()->isVisible());
  QVERIFY(!QApplication::activePopupWidget());
  QCOMPARE(Text("VBatParaCom"), QStringLiteral("12"));  // the file was imported
}

void FilesTest::cancelledDialogsChangeNothing() {
  QTemporaryDir dir;
  Run({"pick:VBatParaCom:12"});
  ThroughDialog("ImportInit", "ImportDialog", QString());
  QCOMPARE(Text("VchInitPer"), QStringLiteral("85"));
  QCOMPARE(Text("VBatParaCom"), QStringLiteral("12"));
  CheckStage(false);

  Run({"pick:AHBatParaCom:12", "pick:RPVal:10", "pick:RSETVal:11.5", "pick:RSVal:0.1",
       "pick:ROVC1Val:10"});
  Click("Calculate");
  for (const char* l : kFinalLists) Run({QStringLiteral("pick:%1:10").arg(l)});
  Click("Reverse");
  QDir::setCurrent(dir.path());
  ThroughDialog("SaveFinal", "SaveDialog", QString());
  QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
  CheckStage(true);
  QVERIFY(Find<QPushButton>("SaveFinal")->isEnabled());
}

void FilesTest::badFileImportsNothing() {
  QTemporaryDir dir;
  const QByteArray good =
      "85\r\n125\r\n117\r\n0.4\r\n2\r\n20\r\n48\r\n12\r\n10\r\n11.5\r\n0.1\r\n10\r\n";
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* reason;
  };
  // clang-format off
  const Case cases[] = {
    {"thirteen.txt", good + "\r\n",                                          "应为12行，实有13行"},
    {"empty.txt",    QByteArray(),                                           "应为12行，实有0行"},
    {"word.txt",     QByteArray(good).replace("117", "abc"),                 "第3行：不是数值"},
    {"capacity.txt", QByteArray(good).replace("\r\n12\r\n", "\r\n40000\r\n"), "第8行：超出范围"},
    {"big.txt",      good + QByteArray(64 * 1024, ' '),                      "文件过大"},
  };
  // clang-format on
  Run({"pick:VBatParaCom:24"});
  auto importRefused = [&](const QString& path, const char* reason) {
    const SeenBox box = ExpectBox([&] { ThroughDialog("ImportInit", "ImportDialog", path); });
    QVERIFY2(box.seen, qPrintable(path));
    QCOMPARE(box.title, QStringLiteral("错误提示"));
    QCOMPARE(box.text, QStringLiteral("注意：无法导入该文件"));
    QVERIFY2(box.width >= WarningTitleWidth(),
             qPrintable(QStringLiteral("%1 < %2").arg(box.width).arg(WarningTitleWidth())));
    QCOMPARE(box.informative, QString::fromUtf8(reason));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.buttons, 1);
    QVERIFY2(Text("VBatParaCom") == QStringLiteral("24"), qPrintable(path));
    QVERIFY2(Text("VchInitVal") == QStringLiteral("20.4"), qPrintable(path));
    QVERIFY2(Text("RSETVal") == QStringLiteral("输入"), qPrintable(path));
    QCOMPARE(window_->state().pVRALV, std::int16_t{24});
  };
  for (const Case& c : cases) {
    QFile f(dir.filePath(c.name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
    f.close();
    importRefused(f.fileName(), c.reason);
  }
#ifndef Q_OS_WIN  // the Windows pipe and device cases are the file library's tests
  // A FIFO with no writer: refused at once instead of waiting for ever.
  const QString fifo = dir.filePath("fifo");
  QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  importRefused(fifo, "不是普通文件");
#endif

  // And the good file goes through: a line 1 of 85.6 shows as 86.
  QFile f(dir.filePath("good.txt"));
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(good).replace("85\r\n", " 85.6 \r\n").replace("0.1\r\n", ".1\r\n"));
  f.close();
  ThroughDialog("ImportInit", "ImportDialog", f.fileName());
  QCOMPARE(Text("VBatParaCom"), QStringLiteral("48"));
  QCOMPARE(Text("VchInitPer"), QStringLiteral("86"));
  QCOMPARE(Text("VchInitVal"), QStringLiteral("41.3"));  // 48 x 86 / 100
  QCOMPARE(Text("RSVal"), QStringLiteral("0.1"));
}

// Within one run every file dialog opens in the folder of the file last
// chosen in any of them; the first opens in the home folder, and a cancelled
// dialog changes nothing.
void FilesTest::eachDialogOpensInTheFolderLastUsed() {
  QTemporaryDir a;
  QTemporaryDir b;
  QVERIFY(a.isValid() && b.isValid());
  const QString design = a.filePath("design.txt");
  {
    QFile f(design);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("85\r\n125\r\n117\r\n0.4\r\n2\r\n20\r\n12\r\n12\r\n10\r\n11.5\r\n0.1\r\n10\r\n");
  }
  QString folder;
  ThroughDialog("ImportInit", "ImportDialog", design, nullptr, nullptr, &folder);
  QCOMPARE(folder, StartFolder());
  QCOMPARE(Text("VBatParaCom"), QStringLiteral("12"));

  Click("Calculate");
  for (const char* l : kFinalLists) Run({QStringLiteral("pick:%1:10").arg(l)});
  Click("Reverse");
  ThroughDialog("SaveFinal", "SaveDialog", QString(), nullptr, nullptr, &folder);
  QCOMPARE(folder, a.path());  // where the import came from
  ThroughDialog("SaveFinal", "SaveDialog", b.filePath("copy.txt"), nullptr, nullptr, &folder);
  QCOMPARE(folder, a.path());  // the cancel before changed nothing
  QVERIFY(QFile::exists(b.filePath("copy.txt")));

  // The report's export: where the save went; exporting into A moves it back.
  InDialog([this] { Find<QAction>("Report")->trigger(); }, "ReportDialog",
           [&](QDialog* report) {
             auto* button = report->findChild<QPushButton*>(QStringLiteral("ReportExport"));
             QVERIFY(button);
             InDialog([button] { QTest::mouseClick(button, Qt::LeftButton); }, "ReportSaveDialog",
                      [&](QDialog* d) {
                        folder = qobject_cast<QFileDialog*>(d)->directory().absolutePath();
                      });
             QCOMPARE(folder, b.path());
             ExportThrough(report, a.filePath("report.txt"), QStringLiteral("文本文件(*.txt)"));
           });
  QVERIFY(QFile::exists(a.filePath("report.txt")));

  Click("Adjust");
  ThroughDialog("ImportInit", "ImportDialog", b.filePath("copy.txt"), nullptr, nullptr, &folder);
  QCOMPARE(folder, a.path());
  Click("Calculate");
  Click("Reverse");
  ThroughDialog("SaveFinal", "SaveDialog", QString(), nullptr, nullptr, &folder);
  QCOMPARE(folder, b.path());  // the import just made
}

// A save that fails says so and why, and leaves the old file as it was; it
// speaks of the old file only where one stood.
void FilesTest::failedSaveIsTold_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("reason");
  const QString kept = QStringLiteral("注意：无法保存到该文件，原有文件未被改动");
  const QString failed = QStringLiteral("注意：无法保存到该文件");
  // clang-format off
  QTest::newRow("folder is a file") << "notafolder" << failed << "文件夹不存在";
  QTest::newRow("system folder")    << "system"     << failed << "该位置不是可以保存文件的文件夹";
  QTest::newRow("read-only folder") << "readonly"   << kept   << "没有写入该位置的权限";
  QTest::newRow("full disk")        << "full"       << kept   << "磁盘已满";
  // clang-format on
}

void FilesTest::failedSaveIsTold() {
  QFETCH(QString, how);
  QFETCH(QString, text);
  QFETCH(QString, reason);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QByteArray old = "old design\r\n";
  QString target = dir.filePath("design.txt");
  [[maybe_unused]] const bool mounted = how == "readonly" || how == "full";
  if (how == "notafolder") {
    target = dir.filePath("design.txt/design.txt");
#ifdef Q_OS_WIN
  } else {
    QSKIP("made with Linux's /proc and mounts");
#else
  } else if (how == "system") {
    // There, but no files can be made in it. (Not /proc itself: the file
    // dialog would block reading /proc/kmsg for its type.)
    target = QStringLiteral("/proc/sys/x.txt");
  } else {
    // A filesystem of this test's own, mounted over the folder: read-only,
    // or 64 KiB filled to the last byte. Needs root and a mount namespace.
    if (geteuid() != 0) QSKIP("mounting a filesystem needs root");
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      QSKIP("no mount namespace of this test's own here (a container or a chroot)");
    }
    const QByteArray folder = QFile::encodeName(dir.path());
    QCOMPARE(mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k,mode=0755"), 0);
    QFile f(target);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(old);
    f.close();
    if (how == "readonly") {
      QCOMPARE(mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    } else {
      std::FILE* filler = std::fopen(QFile::encodeName(dir.filePath("filler")).constData(), "wb");
      QVERIFY(filler);
      std::setvbuf(filler, nullptr, _IONBF, 0);
      while (std::fputc('f', filler) != EOF) {
      }
      std::fclose(filler);
    }
#endif
  }
  if (how == "notafolder") {
    QFile f(dir.filePath("design.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(old);
    f.close();
  }
  Run({"pick:VBatParaCom:12", "pick:AHBatParaCom:12", "pick:RPVal:10", "pick:RSETVal:11.5",
       "pick:RSVal:0.1", "pick:ROVC1Val:10"});
  Click("Calculate");
  for (const char* l : kFinalLists) Run({QStringLiteral("pick:%1:10").arg(l)});
  Click("Reverse");
  const SeenBox box = ExpectBox([&] { ThroughDialog("SaveFinal", "SaveDialog", target); });
#ifndef Q_OS_WIN
  if (mounted) umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
#endif
  QVERIFY(box.seen);
  QCOMPARE(box.title, QStringLiteral("错误提示"));
  QCOMPARE(box.text, text);
  QVERIFY2(box.width >= WarningTitleWidth(),
           qPrintable(QStringLiteral("%1 < %2").arg(box.width).arg(WarningTitleWidth())));
  QCOMPARE(box.informative, reason);
  QCOMPARE(box.icon, QMessageBox::Warning);
  QCOMPARE(box.buttons, 1);
  if (how == "notafolder") {
    QFile f(dir.filePath("design.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), old);
  }
  CheckStage(true);
  QVERIFY(Find<QPushButton>("SaveFinal")->isEnabled());
}

// A name typed without a suffix is saved with the chosen type's, and the
// import, filtered on 文本文件(*.txt) as it opens, lists what was saved so.
void FilesTest::savedNameTakesTheTypeSuffix_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("type");
  QTest::addColumn<QString>("saved");
  QTest::addColumn<bool>("listed");
  const QString text = QStringLiteral("文本文件(*.txt)");
#ifdef Q_OS_WIN
  const QString all = QStringLiteral("所有文件(*.*)");
#else
  const QString all = QStringLiteral("所有文件(*)");
#endif
  // clang-format off
  QTest::newRow("no suffix under 文本文件")  << "ups12v7ah"     << text                 << "ups12v7ah.txt" << true;
  QTest::newRow("its own suffix")            << "ups12v7ah.txt" << text                 << "ups12v7ah.txt" << true;
  QTest::newRow("another suffix stays")      << "ups12v7ah.dat" << text                 << "ups12v7ah.dat" << false;
  QTest::newRow("no suffix under Word文档")  << "ups12v7ah"     << "Word文档(*.dot)"     << "ups12v7ah.dot" << false;
  QTest::newRow("no suffix under 所有文件")  << "ups12v7ah"     << all                  << "ups12v7ah"     << false;
  // clang-format on
}

void FilesTest::savedNameTakesTheTypeSuffix() {
  QFETCH(QString, typed);
  QFETCH(QString, type);
  QFETCH(QString, saved);
  QFETCH(bool, listed);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  DesignWithPicks();
  ThroughDialog("SaveFinal", "SaveDialog", dir.filePath(typed), nullptr, nullptr, nullptr, type);
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{saved});

  Click("Adjust");
  InDialog([this] { Click("ImportInit"); }, "ImportDialog",
           [&](QDialog* d) {
             auto* view = d->findChild<QAbstractItemView*>(QStringLiteral("listView"));
             QVERIFY(view);
             QCOMPARE(qobject_cast<QFileDialog*>(d)->directory().absolutePath(), dir.path());
             const auto names = [view] {
               QStringList shown;
               const QModelIndex root = view->rootIndex();
               for (int row = 0; row < view->model()->rowCount(root); ++row) {
                 shown << view->model()->index(row, 0, root).data().toString();
               }
               return shown;
             };
             if (listed) {
               QTRY_COMPARE(names(), QStringList{saved});
             } else {
               QTest::qWait(200);  // the folder has loaded by then
               QCOMPARE(names(), QStringList{});
             }
           });
}

QTEST_MAIN(FilesTest)
#include "files_test.moc"
