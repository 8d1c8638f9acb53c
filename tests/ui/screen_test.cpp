// The window on a screen of known size, 1280 x 1024: at scale 1 it opens
// exactly as it does anywhere else; at scale 2 (640 x 512 logical pixels)
// its client area scrolls inside a window the screen holds, and every
// control can be scrolled into view and reached.

#include <QGroupBox>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "tests/ui/window_fixture.h"

using namespace uitest;

namespace {

// The controls, by name, that a user must be able to reach: the client
// area's named children, less the background picture beneath them all.
QList<QWidget*> Controls(QWidget* client) {
  QList<QWidget*> controls;
  for (QWidget* w : client->findChildren<QWidget*>()) {
    const QString name = w->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) ||
        name == QLatin1String("Image1")) {
      continue;
    }
    controls << w;
  }
  return controls;
}

// Whether the user sees the middle of `w` inside the scroll area and a click
// there lands on it (not on a scroll bar or on another control).
bool Reachable(QScrollArea* scroll, QWidget* w) {
  QWidget* viewport = scroll->viewport();
  const QPoint middle = w->mapTo(viewport, w->rect().center());
  if (!viewport->rect().contains(middle)) return false;
  QWidget* window = w->window();
  QWidget* hit = window->childAt(viewport->mapTo(window, middle));
  return hit && (hit == w || w->isAncestorOf(hit));
}

}  // namespace

class ScreenTest : public WindowFixture {
  Q_OBJECT

 private slots:
  void clientAreaScrollsOnlyWhereTheScreenIsTooSmall();
};

void ScreenTest::clientAreaScrollsOnlyWhereTheScreenIsTooSmall() {
  QScreen* screen = window_->screen();
  QCOMPARE(screen->name(), QStringLiteral("offscreen-1280x1024"));
  QCOMPARE(screen->geometry().size() * screen->devicePixelRatio(), QSize(1280, 1024));
  // 831 x 657 and the menu bar fit 1280 x 1024; at scale 2 the screen has
  // 640 x 512 logical pixels, narrower and lower than the window.
  const bool tooSmall = screen->devicePixelRatio() > 1.5;

  // Either way the client area and its controls are as the layout gives
  // them, relative to the client area.
  auto* client = Find<QWidget>("ClientArea");
  QCOMPARE(client->size(), QSize(831, 657));
  QCOMPARE(Find<QGroupBox>("CharParaInit")->geometry(), QRect(216, 88, 249, 257));
  QCOMPARE(Find<QWidget>("ROVC2FinaVal")->geometry(), QRect(168, 56, 89, 27));
  QCOMPARE(Find<QWidget>("ROVC2FinaVal")->mapTo(client, QPoint(0, 0)),
           Find<QWidget>("ROVC2FinaVal")->parentWidget()->mapTo(client, QPoint(168, 56)));
  // Neither way can the user resize the window.
  QCOMPARE(window_->minimumSize(), window_->maximumSize());

  if (!tooSmall) {
    QCOMPARE(window_->centralWidget(), client);
    QVERIFY(window_->findChildren<QScrollArea*>().isEmpty());
    QCOMPARE(window_->layout()->sizeConstraint(), QLayout::SetFixedSize);
    QCOMPARE(window_->size(), QSize(831, 657 + window_->menuBar()->height()));
    QVERIFY(screen->availableGeometry().contains(window_->frameGeometry()));
    return;
  }

  auto* scroll = qobject_cast<QScrollArea*>(window_->centralWidget());
  QVERIFY(scroll);
  QCOMPARE(scroll->widget(), client);
  QCOMPARE(client->parentWidget(), scroll->viewport());
  // The whole window, frame included, is on the screen.
  const QRect available = screen->availableGeometry();
  QVERIFY2(available.contains(window_->frameGeometry()),
           qPrintable(QStringLiteral("%1,%2 %3x%4")
                          .arg(window_->frameGeometry().x())
                          .arg(window_->frameGeometry().y())
                          .arg(window_->frameGeometry().width())
                          .arg(window_->frameGeometry().height())));
  QVERIFY(scroll->horizontalScrollBar()->isVisible());
  QVERIFY(scroll->verticalScrollBar()->isVisible());
  Shot(window_.get(), "window-1280x1024");

  // Some controls start out of sight; each can be scrolled into view, where
  // a click reaches it.
  const QList<QWidget*> controls = Controls(client);
  QVERIFY(controls.size() > 100);
  for (const char* name : {"Reverse", "IbulkFinalPer", "ROVC2FinaVal", "RG2FinalVal"}) {
    QVERIFY2(!Reachable(scroll, Find<QWidget>(name)), name);
  }
  for (QWidget* w : controls) {
    scroll->ensureWidgetVisible(w);
    QVERIFY2(Reachable(scroll, w), qPrintable(w->objectName()));
  }
  Shot(window_.get(), "window-1280x1024-scrolled");

  // A control brought into view works under the user's click.
  auto* import = Find<QPushButton>("ImportInit");
  scroll->ensureWidgetVisible(import);
  ThroughDialog("ImportInit", "ImportDialog", QString());
  QVERIFY(import->isEnabled());
}

QTEST_MAIN(ScreenTest)
#include "screen_test.moc"
