/*
 * Plays one user session through the palette and the canvas. It places the places and transitions
 * of both net kinds, draws an arc of each class (some of them bent), uses the token tool and adds
 * the design shapes. It then checks the counts by class, one token count and the ends of the arcs.
 * Next it saves, empties the document with New, opens the file again, and compares the class
 * counts and the bytes of a second save. Last it writes a metafile and takes the bitmap. init
 * gives each test a freshly shown main window and a watchdog that closes any modal dialog with a
 * warning.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QMessageBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "app/TfmMain.h"
#include "editor/TComponentPalette.h"
#include "editor/TfmDesignerForm.h"
#include "model/Links.h"
#include "model/Places.h"

using tessaly::gui::TfmMain;

namespace {

std::string ReadBytes(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// A user's session: a hybrid net drawn from the palette with every kind of
// arc, the token tool and the design shapes, saved, opened again and
// pictured.
class DrawingTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each test slot, so every test starts with a new window.
  void init() {
    main_ = std::make_unique<TfmMain>();
    main_->show();
    QVERIFY(QTest::qWaitForWindowExposed(&main_->Designer()));
    canvas_ = main_->Designer().findChild<QWidget*>("Canvas");
    palette_ = main_->findChild<tessaly::gui::TComponentPalette*>();
    QVERIFY(canvas_ != nullptr && palette_ != nullptr);
    // A message box would wait for a user who is not there: fail instead.
    watchdog_.setInterval(200);
    connect(&watchdog_, &QTimer::timeout, this, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        const auto* box = qobject_cast<QMessageBox*>(modal);
        qWarning() << "unexpected dialog:" << modal->windowTitle() << (box != nullptr ? box->text() : QString());
        modal->close();
      }
    });
    watchdog_.start();
  }
  void cleanup() {
    // The watchdog is stopped before the window is destroyed, and the next init starts it again.
    watchdog_.stop();
    main_.reset();
  }

  void drawsSavesAndOpensAHybridNetWithEveryArcKind() {
    Tool("Net", "TclsNodeDiscrete");
    Click(100, 100);  // p1
    Click(400, 100);  // p2
    Tool("Net", "TclsTransInstant");
    Click(250, 100);  // t1
    Tool("Net", "TclsTransTimed");
    Click(250, 250);  // t2
    Tool("Continuous", "TclsNodeContinuous");
    Click(100, 400);  // b1
    Click(400, 400);  // b2
    Tool("Continuous", "TclsTransContinuous");
    Click(250, 400);  // u1

    Arc("Net", "TclsLinkNormal", {100, 100}, {250, 100});
    Arc("Net", "TclsLinkNormal", {250, 100}, {400, 100});
    // The test arc runs back from p2 to t1 with its bend on empty canvas above the line, apart
    // from the normal arc between the same two objects.
    Arc("Net", "TclsLinkTest", {400, 100}, {250, 100}, QPoint(330, 40));
    Arc("Net", "TclsLinkIngibitor", {400, 100}, {250, 250});
    Arc("Net", "TclsLinkIngibitorCounter", {100, 100}, {250, 250});
    Arc("Continuous", "TclsLinkContinuous", {100, 400}, {250, 400});
    Arc("Continuous", "TclsLinkContinuous", {250, 400}, {400, 400});
    Arc("Continuous", "TclsLinkTestContinuous", {400, 400}, {250, 400}, QPoint(330, 470));
    // These two inhibitor arcs join the same pair as the plain continuous arc, and their bends lie
    // on opposite sides of it, at y 340 and y 470.
    Arc("Continuous", "TclsLinkIngibitorContinuous", {100, 400}, {250, 400}, QPoint(170, 340));
    Arc("Continuous", "TclsLinkIngibitorCounterContinuous", {100, 400}, {250, 400}, QPoint(170, 470));
    Arc("Continuous", "TclsLinkFlow", {100, 400}, {250, 250});

    // Two tokens on p1, then one taken away with Ctrl held.
    Tool("Net", "TclsMarker");
    Click(100, 100);
    Click(100, 100);
    // With Ctrl held a click takes a token away, so p1 ends with 2 - 1 = 1.
    Click(100, 100, Qt::ControlModifier);
    // A right click on empty canvas drops the token tool.
    RightClick(700, 600);

    Tool("Design", "TclsEllipse");
    Click(650, 100);
    Tool("Design", "TclsRoundRect");
    Click(650, 300);
    Arc("Design", "TclsDesignerLink", {650, 100}, {650, 300}, QPoint(760, 200));
    Tool("Design", "TclsText");
    Click(500, 520);

    tessaly::model::TKelDesigner& doc = main_->Document();
    const std::map<std::string, int> drawn = ClassCounts();
    for (const char* kind : {"TclsLinkNormal", "TclsLinkTest", "TclsLinkIngibitor", "TclsLinkIngibitorCounter",
                             "TclsLinkTestContinuous", "TclsLinkIngibitorContinuous",
                             "TclsLinkIngibitorCounterContinuous", "TclsLinkFlow", "TclsDesignerLink"}) {
      // A class shows up as a key only when at least one object of it was counted, so this checks
      // that each kind was drawn.
      QVERIFY2(drawn.count(kind) == 1 && drawn.at(kind) >= 1, kind);
    }
    // The two normal arcs run p1 to t1 and t1 to p2. The two continuous arcs run b1 to u1 and u1
    // to b2.
    QCOMPARE(drawn.at("TclsLinkNormal"), 2);
    QCOMPARE(drawn.at("TclsLinkContinuous"), 2);
    QCOMPARE(drawn.count("TclsMarker"), 0u);  // the token tool never stays
    auto& p1 = dynamic_cast<tessaly::model::TclsNodeDiscrete&>(*doc.FindObject("p1"));
    QCOMPARE(p1.Tokens(), 1.0);
    // The arcs join what they were drawn between.
    auto& flow = dynamic_cast<tessaly::model::TclsLink&>(*FirstOf("TclsLinkFlow"));
    QCOMPARE(QString::fromStdString(flow.Source()->Name()), QString("b1"));
    QCOMPARE(QString::fromStdString(flow.Destination()->Name()), QString("t2"));
    auto& test = dynamic_cast<tessaly::model::TclsLink&>(*FirstOf("TclsLinkTest"));
    // Five points: the two ends, plus the bend's corner and its two handles.
    QCOMPARE(test.Points().size(), 5u);  // the bend: a corner and two handles

    // Saved, emptied by New, opened again: the same net, written the same.
    QTemporaryDir folder;
    const QString net = folder.filePath("drawn.pn2");
    // The stub returns the path with false. The metafile save below passes true with an .emf path.
    main_->Files().askSavePath = [&] { return tessaly::model::NetFileSession::SaveAnswer{net.toStdString(), false}; };
    main_->findChild<QAction*>("acSave")->trigger();
    const std::string saved = ReadBytes(net);
    QVERIFY(!saved.empty());
    main_->Files().askSaveChanges = [] { return false; };
    main_->findChild<QAction*>("anNew")->trigger();
    // doc still refers to the document after New, which leaves it with no objects.
    QCOMPARE(doc.ObjectCount(), 0);
    QVERIFY(main_->OpenNet(net.toStdString()));
    // Reopening must give back exactly the map of classes and counts that was drawn.
    QVERIFY(ClassCounts() == drawn);
    const QString again = folder.filePath("again.pn2");
    main_->Files().askSavePath = [&] { return tessaly::model::NetFileSession::SaveAnswer{again.toStdString(), false}; };
    main_->findChild<QAction*>("acSaveAsGraf")->trigger();
    // A second save of the reopened net must match the first save byte for byte.
    QCOMPARE(ReadBytes(again), saved);

    // The pictures: the metafile through Save As, the bitmap of the extent.
    const QString emf = folder.filePath("drawn.emf");
    main_->Files().askSavePath = [&] { return tessaly::model::NetFileSession::SaveAnswer{emf.toStdString(), true}; };
    main_->findChild<QAction*>("acSaveAsGraf")->trigger();
    const std::string metafile = ReadBytes(emf);
    QVERIFY(metafile.size() > 1000);
    QCOMPARE(static_cast<unsigned char>(metafile[0]), 1u);  // the header record
    // Saving the picture also puts an image on the clipboard.
    QVERIFY(QGuiApplication::clipboard()->mimeData()->hasImage());  // and the clipboard holds it
    const QImage bitmap = main_->NetBitmap();
    QVERIFY(bitmap.width() >= 700 && bitmap.height() >= 500);
    // Screenshots are written only when TESSALY_SCREENSHOTS names a folder.
    if (const QByteArray shots = qgetenv("TESSALY_SCREENSHOTS"); !shots.isEmpty()) {
      main_->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath("main.png"));
      main_->Designer().grab().save(QDir(QString::fromLocal8Bit(shots)).filePath("designer.png"));
      bitmap.save(QDir(QString::fromLocal8Bit(shots)).filePath("bitmap.png"));
    }
  }

 private:
  // A QVERIFY or QCOMPARE that fails here records the failure and returns from this helper only,
  // so the calling test carries on.
  void Tool(const QString& page, const QString& className) {
    palette_->SelectPage(page);
    QToolButton* button = palette_->ButtonFor(className);
    QVERIFY2(button != nullptr && button->isVisible(), qPrintable(className));
    // The tab bar must show the requested page, which confirms that SelectPage switched to it.
    QCOMPARE(palette_->findChild<QTabBar*>("tbPages")->tabText(palette_->findChild<QTabBar*>("tbPages")->currentIndex()),
             page);
    button->click();
  }
  void Click(int x, int y, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(canvas_, Qt::LeftButton, modifiers, QPoint(x, y));
  }
  // The pointer moving with no button down, as it does between clicks.
  void MoveTo(QPoint at) {
    // Both buttons arguments are NoButton: the pointer moves with nothing pressed. The global
    // position is mapped from the canvas.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), canvas_->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas_, &move);
  }
  void RightClick(int x, int y) { QTest::mouseClick(canvas_, Qt::RightButton, {}, QPoint(x, y)); }
  // An arc (or connector) drawn by a click on its start, a click on empty
  // canvas for the bend if any, and a click on its end.
  void Arc(const QString& page, const QString& className, QPoint from, QPoint to, QPoint bend = {}) {
    Tool(page, className);
    Click(from.x(), from.y());
    // A null bend means a straight arc, so only the end click follows.
    if (!bend.isNull()) {
      MoveTo(bend);
      Click(bend.x(), bend.y());
    }
    MoveTo(to);
    Click(to.x(), to.y());
    // A capture object left in the view after the end click means the arc was still pending and
    // never finished.
    QVERIFY2(main_->Document().View().CaptureObject() == nullptr, qPrintable(className + " left pending"));
  }
  std::map<std::string, int> ClassCounts() const {
    std::map<std::string, int> counts;
    const tessaly::model::TKelDesigner& doc = main_->Document();
    // Counts every object in the document, keyed by its class name.
    for (int i = 0; i < doc.ObjectCount(); ++i) ++counts[std::string(doc.Objects(i).ClassName())];
    return counts;
  }
  // Returns nullptr when no object has the class; the callers dereference the result at once, so
  // they use it only for classes they have drawn.
  tessaly::model::TKelObject* FirstOf(const std::string& className) const {
    const tessaly::model::TKelDesigner& doc = main_->Document();
    for (int i = 0; i < doc.ObjectCount(); ++i) {
      if (doc.Objects(i).ClassName() == className) return &doc.Objects(i);
    }
    return nullptr;
  }

  // Held by pointer so that init and cleanup can build and destroy a window for each test.
  std::unique_ptr<TfmMain> main_;
  QWidget* canvas_ = nullptr;
  tessaly::gui::TComponentPalette* palette_ = nullptr;
  QTimer watchdog_;
};

QTEST_MAIN(DrawingTest)
#include "DrawingTest.moc"
