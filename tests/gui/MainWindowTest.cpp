/*
 * Checks that the main window shows its release caption and that the Exit action leaves it hidden.
 */
#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

#include "app/TfmMain.h"

using tessaly::gui::TfmMain;

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void showsItsCaption() {
    TfmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The leading space and the double space are part of the expected caption.
    QCOMPARE(window.windowTitle(), QString(" Tessaly  Release v2.4"));
  }

  void exitClosesTheWindow() {
    TfmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAction* exit = window.findChild<QAction*>("acExit");
    QVERIFY(exit != nullptr);
    exit->trigger();
    QVERIFY(!window.isVisible());
  }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
