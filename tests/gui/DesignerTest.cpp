/*
 * Drives the main window and its designer through Qt Test and finds widgets and actions by their
 * object names. The tests place a place from the palette and drag it, edit a label in place, zoom
 * with the scale box, run the file commands and take the bitmap, open a net at the current zoom,
 * open help, check the window layout and scrolling, and check that the designer refuses to close.
 * Each test builds its own TfmMain. The tests that send mouse events show the windows and wait
 * until the designer is exposed, so the events reach a mapped canvas.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include "app/TfmHelp.h"
#include "app/TfmMain.h"
#include "editor/DesignerCanvas.h"
#include "editor/TComponentPalette.h"
#include "editor/TfmDesignerForm.h"
#include "editor/TfmPropertyInspector.h"
#include "model/Annotations.h"
#include "model/Places.h"

using tessaly::gui::TfmMain;

// Drawing on the designer window with the palette, found by object names.
class DesignerTest : public QObject {
  Q_OBJECT

 private slots:
  void placesAPlaceFromThePaletteAndDragsIt() {
    TfmMain main;
    main.show();
    main.Designer().show();
    QVERIFY(QTest::qWaitForWindowExposed(&main.Designer()));
    QCOMPARE(main.Designer().windowTitle(), QString("noname.pn - Tessaly  Release v2.4"));
    // The palette buttons are named "bt" followed by the class they place.
    auto* button = main.findChild<QToolButton*>("btTclsNodeDiscrete");
    QVERIFY(button != nullptr);
    button->click();
    auto* canvas = main.Designer().findChild<QWidget*>("Canvas");
    QVERIFY(canvas != nullptr);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(100, 100));
    // The first discrete place gets the name p1.
    auto* place = dynamic_cast<tessaly::model::TclsNodeDiscrete*>(main.Document().FindObject("p1"));
    QVERIFY(place != nullptr);
    // A click at x 100 gives a left edge of 85, which is 15 short of the click. The later drag by
    // (40, 20) then takes it to left 125 and top 105, so the top also started at 85.
    QCOMPARE(place->Left(), 85.0);

    // A right click puts the palette back on the pointer; then drag the place.
    QTest::mouseClick(canvas, Qt::RightButton, {}, QPoint(400, 400));
    QVERIFY(main.findChild<QToolButton*>("btPointer")->isChecked());
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(100, 100));
    // The move is built by hand so that the left button is reported as held while the pointer
    // moves, as in a real drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(140, 120), canvas->mapToGlobal(QPointF(140, 120)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(140, 120));
    QCOMPARE(place->Left(), 125.0);
    QCOMPARE(place->Top(), 105.0);
  }

  void aDoubleClickedTextIsEditedInPlace() {
    TfmMain main;
    main.show();
    main.Designer().show();
    QVERIFY(QTest::qWaitForWindowExposed(&main.Designer()));
    main.findChild<QToolButton*>("btTclsNodeDiscrete")->click();
    auto* canvas = main.Designer().findChild<QWidget*>("Canvas");
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(100, 100));
    // This drops the place tool, so the double click below reaches the label instead of placing
    // another place.
    QTest::mouseClick(canvas, Qt::RightButton, {}, QPoint(400, 400));
    auto* label = main.Document().FindObject("Textp1");
    QVERIFY(label != nullptr);
    // The point lies 3 pixels right of and 5 pixels below the label's top left corner, which keeps
    // it inside the label.
    const QPoint at(static_cast<int>(label->PixelLeft() + 3), static_cast<int>(label->PixelTop() + 5));
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, at);
    auto* editor = main.Designer().findChild<QLineEdit*>("edText");
    QVERIFY(editor != nullptr && editor->isVisible());
    editor->setText("buffer");
    // Return commits the text to the label and hides the editor.
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(QString::fromStdString(dynamic_cast<tessaly::model::TclsText*>(label)->Text()), QString("buffer"));
    QVERIFY(!editor->isVisible());
  }

  void theScaleBoxZooms() {
    TfmMain main;
    auto* scale = main.findChild<QComboBox*>("cbScale");
    QVERIFY(scale != nullptr);
    // The window is never shown, so this checks only that the box's text reaches the view's scale.
    scale->setCurrentText("50%");
    QCOMPARE(main.Designer().Canvas().View().Scale(), 0.5);
  }

  void theFileCommandsAndThePicture() {
    TfmMain main;
    for (const char* name : {"anNew", "acOpen", "acSave", "acSaveAsGraf", "acExportBitmap", "acExit",
                             "acCopyToClipboard", "acAbout"}) {
      // QVERIFY2 reports the missing action by its name.
      QVERIFY2(main.findChild<QAction*>(name) != nullptr, name);
    }
    QVERIFY(main.OpenNet(TESSALY_TEST_DATA_DIR "/nets/every_class.pn2"));
    QVERIFY(main.Designer().windowTitle().endsWith(" - Tessaly -  Release v2.4"));
    const QImage picture = main.NetBitmap();
    QCOMPARE(picture.width(), 700);  // the drawing's extent
    // New without saving empties the document.
    main.Files().askSaveChanges = [] { return false; };
    main.findChild<QAction*>("anNew")->trigger();
    QCOMPARE(main.Document().ObjectCount(), 0);
    QCOMPARE(main.Designer().windowTitle(), QString("noname.pn - Tessaly  Release v2.4"));
  }

  // Open replaces the document; the canvas shows the new one at the zoom it
  // had, and clicks reach the new net.
  void anOpenedNetIsShownAndEditedAtTheCanvasZoom() {
    TfmMain main;
    main.show();
    main.Designer().show();
    QVERIFY(QTest::qWaitForWindowExposed(&main.Designer()));
    main.findChild<QComboBox*>("cbScale")->setCurrentText("50%");
    // The address is kept to show that Open builds a new document object and does not refill the
    // old one.
    const tessaly::model::TKelDesigner* before = &main.Document();
    QVERIFY(main.OpenNet(TESSALY_TEST_DATA_DIR "/nets/every_class.pn2"));
    QVERIFY(&main.Document() != before);
    // The canvas controller and the view must both move over to the new document, or clicks would
    // still reach the old net.
    QCOMPARE(&main.Designer().Canvas().Controller().Document(), &main.Document());
    QCOMPARE(&main.Document().View(), &main.Designer().Canvas().View());
    QCOMPARE(main.Designer().Canvas().View().Scale(), 0.5);
    auto* canvas = main.Designer().findChild<QWidget*>("Canvas");
    // At 50% the click at (57, 57) lands on document point (114, 114), which lies inside p1's box.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(57, 57));  // p1, (100, 100) to (130, 130) at 50 %
    QCOMPARE(main.Document().Selection().size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(main.Document().Selection().front()->Name()), QString("p1"));
  }

  void helpOpensTheManualAtGettingStarted() {
    TfmMain main;
    main.findChild<QAction*>("acHelp")->trigger();
    QCOMPARE(main.Help().CurrentPage(), QString("getting_started.html"));
  }

  void theDesignerSitsBelowTheMainWindowAndScrollsTheCanvas() {
    TfmMain main;
    main.show();
    main.Designer().show();
    QVERIFY(QTest::qWaitForWindowExposed(&main.Designer()));
    // QRect::bottom() is top plus height minus one, so the designer's top lies one below it,
    // directly under the main window.
    QCOMPARE(main.Designer().frameGeometry().top(), main.frameGeometry().bottom() + 1);
    QCOMPARE(main.Designer().frameGeometry().left(), main.frameGeometry().left());
    // Beside it, at the strip's right edge, stands the object inspector.
    QCOMPARE(main.Designer().frameGeometry().width() + main.Inspector().frameGeometry().width(),
             main.frameGeometry().width());
    QCOMPARE(main.Inspector().frameGeometry().right(), main.frameGeometry().right());
    QCOMPARE(main.Inspector().frameGeometry().top(), main.frameGeometry().bottom() + 1);

    auto* vertical = main.Designer().findChild<QScrollBar*>("sbVertical");
    auto* canvas = main.Designer().findChild<QWidget*>("Canvas");
    QVERIFY(vertical != nullptr && vertical->isVisible());
    QCOMPARE(vertical->pageStep(), canvas->height());  // a page is the client height
    // Trace: one page down sets ScrollY to the client height. One step up leaves the height minus
    // a single step. Going to the minimum gives 0, and a further step up stays at 0 because the
    // slider does not go past its minimum.
    vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(main.Designer().Canvas().View().ScrollY(), canvas->height());
    vertical->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(main.Designer().Canvas().View().ScrollY(), canvas->height() - vertical->singleStep());
    vertical->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(main.Designer().Canvas().View().ScrollY(), 0);
    vertical->triggerAction(QAbstractSlider::SliderSingleStepSub);  // never below the top
    QCOMPARE(main.Designer().Canvas().View().ScrollY(), 0);
  }

  void theDesignerWindowRefusesToClose() {
    TfmMain main;
    main.Designer().show();
    QVERIFY(QTest::qWaitForWindowExposed(&main.Designer()));
    // The close request is turned down, so the window is still visible afterwards.
    main.Designer().close();
    QVERIFY(main.Designer().isVisible());
  }
};

// QTEST_MAIN makes the application and runs each private slot as a test. The moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(DesignerTest)
#include "DesignerTest.moc"
