/*
 * Exercises the 3D surface window Tfm3dMath and the Tfm3DSelect dialog that opens it, through
 * their real widgets found by object name. Most slots build a window from the Waves grid, show it
 * and wait until it is exposed before acting. Results are checked in four ways: pixels grabbed
 * from the imSurface widget, viewpoint and data read back through Plot(), the bytes of a saved
 * metafile, and the clipboard image. Modal windows block the test line that opened them, so a
 * ModalDriver's timer acts on whichever modal widget is in front while that call waits.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "editor/QtCanvas.h"
#include "graphics/SurfacePlot.h"
#include "views/Tfm3DSelect.h"
#include "views/Tfm3dMath.h"
#include "support/ModalWindows.h"

using tessaly::graphics::SurfaceData;
using tessaly::graphics::SurfacePalette;
using tessaly::graphics::SurfaceViewpoint;
using tessaly::gui::Tfm3dMath;
using tessaly::gui::Tfm3DSelect;
using tessaly::simulation::GraphTab;

namespace {

// z = sin(x) cos(y) over a 20 x 20 grid.
SurfaceData Waves() {
  // Both axes run 0, 0.3, … 5.7, and z is indexed z[x index][y index], with the x index outer.
  SurfaceData data;
  data.caption = "Waves";
  data.xLabel = "x";
  data.yLabel = "y";
  data.zLabel = "sin(x) cos(y)";
  for (int i = 0; i < 20; ++i) {
    data.x.push_back(i * 0.3);
    data.y.push_back(i * 0.3);
  }
  for (double x : data.x) {
    data.z.emplace_back();
    for (double y : data.y) data.z.back().push_back(std::sin(x) * std::cos(y));
  }
  return data;
}

// Only exact QRgb matches count, so edge pixels blended by antialiasing are not included.
int PixelsOf(const QImage& image, tessaly::graphics::Colour colour) {
  const QRgb wanted = tessaly::gui::ToQColor(colour).rgb();
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == wanted;
  }
  return count;
}

// Grabs just the surface widget, not the buttons around it, so two grabs compare equal only if the
// plot itself is unchanged.
QImage Shown(Tfm3dMath& view) { return view.findChild<QWidget*>("imSurface")->grab().toImage(); }

// Reads in host byte order, which matches EMF's little-endian fields on little-endian hosts; the
// caller must keep at + 4 within the array.
std::uint32_t Read32(const QByteArray& bytes, qsizetype at) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.constData() + at, 4);
  return value;
}

// Gives eleven points at t = 0, 0.1, … 1.0, each paired with value(t); captureless lambdas convert
// to the function pointer.
GraphTab Tab(const char* caption, double (*value)(double)) {
  GraphTab tab;
  tab.caption = caption;
  for (int k = 0; k <= 10; ++k) tab.points.emplace_back(k * 0.1, value(k * 0.1));
  return tab;
}

}  // namespace

class SurfaceViewTest : public QObject {
  Q_OBJECT

 private slots:
  // Also checks that every button's accessible name equals its visible text.
  void drawsTheSurfaceInThePaletteAndFillAndAspectRedraw() {
    Tfm3dMath view(Waves());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.windowTitle(), QString("Waves"));
    QCOMPARE(view.findChild<QGroupBox*>("gbRotate")->title(), QString("Rotate Viewpoint"));
    QCOMPARE(view.findChild<QGroupBox*>("gbZoom")->title(), QString("Zoom Viewlens"));
    for (auto* control : view.findChildren<QAbstractButton*>()) {
      QCOMPARE(control->accessibleName(), control->text());
    }

    const QImage filled = Shown(view);
    // Palette entries 0 and 11 both appear on the filled surface.
    QVERIFY(PixelsOf(filled, SurfacePalette()[0]) > 0);
    QVERIFY(PixelsOf(filled, SurfacePalette()[11]) > 0);

    auto* fill = view.findChild<QCheckBox*>("cbFill");
    QVERIFY(fill->isChecked());
    fill->click();
    QVERIFY(!view.Plot().fill);
    const QImage outline = Shown(view);
    // With fill off, no pixel may have palette entry 0.
    QCOMPARE(PixelsOf(outline, SurfacePalette()[0]), 0);
    // Fill is turned back on so the aspect check below differs from the filled picture only by the
    // aspect setting.
    fill->click();

    auto* aspect = view.findChild<QCheckBox*>("cbTrueAspectRatio");
    QVERIFY(!aspect->isChecked());
    aspect->click();
    QVERIFY(view.Plot().Viewpoint().trueAspectRatio);
    QVERIFY(Shown(view) != filled);  // the surface, about 6 wide and 2 high, flattens
  }

  void aHeldButtonKeepsMovingTheViewUntilReleased() {
    struct Case {
      const char* button;
      double SurfaceViewpoint::*field;
      double direction;
    };
    // Each button is paired with the viewpoint field it changes and the sign of the expected
    // change.
    const Case cases[] = {
        {"btUp", &SurfaceViewpoint::rotationY, 1},    {"btDown", &SurfaceViewpoint::rotationY, -1},
        {"btLeft", &SurfaceViewpoint::rotationZ, -1}, {"btRight", &SurfaceViewpoint::rotationZ, 1},
        {"btIn", &SurfaceViewpoint::zoom, 1},         {"btOut", &SurfaceViewpoint::zoom, -1},
    };
    Tfm3dMath view(Waves());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    for (const Case& c : cases) {
      auto* button = view.findChild<QPushButton*>(c.button);
      QVERIFY2(button != nullptr, c.button);
      const double before = view.Plot().Viewpoint().*c.field;
      const QImage picture = Shown(view);
      const double step =
          c.field == &SurfaceViewpoint::zoom ? SurfaceViewpoint::kZoomStep : SurfaceViewpoint::kTurnStep;
      // Positive when the field has moved in the button's direction, whatever the field's sign
      // convention.
      auto moved = [&] { return (view.Plot().Viewpoint().*c.field - before) * c.direction; };
      QTest::mousePress(button, Qt::LeftButton);
      QVERIFY2(moved() > 0, c.button);               // the press's own step
      // More than 2.5 steps means the repeat has added at least two steps beyond the single step
      // from the press.
      QTRY_VERIFY2(moved() > 2.5 * step, c.button);  // and more while held
      QTest::mouseRelease(button, Qt::LeftButton);
      QVERIFY2(Shown(view) != picture, c.button);
      const double released = view.Plot().Viewpoint().*c.field;
      // Four repeat intervals after release the value must be unchanged, so the repeat stopped on
      // release.
      QTest::qWait(4 * Tfm3dMath::kStepInterval);
      QCOMPARE(view.Plot().Viewpoint().*c.field, released);
    }
  }

  void saveToFileWritesAMetafileAndReportsAFailure() {
    Tfm3dMath view(Waves());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTemporaryDir folder;
    const QString path = folder.filePath("surface.emf");
    QVERIFY(view.SaveMetafile(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // 88 bytes is the size of the basic EMF header record, so anything smaller cannot hold a
    // header and a record after it.
    QVERIFY(bytes.size() > 88);
    QCOMPARE(Read32(bytes, 0), 1u);            // the header first
    QCOMPARE(Read32(bytes, 40), 0x464D4520u);  // " EMF"
    QCOMPARE(Read32(bytes, 48), std::uint32_t(bytes.size()));
    // Walks the records using each record's size at offset 4; the walk must end exactly at the
    // file's end, and the count must equal the header's record count at offset 52.
    qsizetype at = 0, last = 0;
    std::uint32_t records = 0;
    while (at + 8 <= bytes.size()) {
      const std::uint32_t size = Read32(bytes, at + 4);
      // A size of 0 would keep the walk in place forever; a failed QVERIFY returns from the slot
      // before that can happen.
      QVERIFY(size >= 8 && size % 4 == 0);
      last = at;
      at += size;
      ++records;
    }
    QCOMPARE(at, bytes.size());
    QCOMPARE(records, Read32(bytes, 52));
    QCOMPARE(Read32(bytes, last), 14u);  // the end record last

    QString shown;
    // Returns false for every window except a message box, so it keeps polling until the error box
    // appears.
    ModalDriver closeTheError([&](QWidget* front) {
      auto* box = qobject_cast<QMessageBox*>(front);
      if (box == nullptr) return false;
      shown = box->text();
      box->accept();
      return true;
    });
    // The parent folder does not exist, so the save fails.
    const QString nowhere = folder.filePath("no such folder/surface.emf");
    QVERIFY(!view.SaveMetafile(nowhere));
    QVERIFY2(shown.contains("no such folder"), qPrintable(shown));
    // A failed save must leave no file behind.
    QVERIFY(!QFile::exists(nowhere));
  }

  void clipboardGetsThePictureAsABitmap() {
    Tfm3dMath view(Waves());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Clearing first keeps an image left from an earlier copy from passing the check.
    QApplication::clipboard()->clear();
    view.findChild<QPushButton*>("btClipboard")->click();
    const QImage copied = QApplication::clipboard()->image();
    QCOMPARE(copied.size(), view.findChild<QWidget*>("imSurface")->size());
    QVERIFY(PixelsOf(copied, SurfacePalette()[0]) > 0);
  }

  void bulidClosesTheSelectionAndShowsTheSurfaceOfTheChosenCurves() {
    std::vector<GraphTab> tabs;
    tabs.push_back(Tab("p2_TOKENS", [](double t) { return 3 * t; }));
    tabs.push_back(Tab("p1_TOKENS", [](double t) { return t * t; }));
    bool selected = false;
    SurfaceData shown;
    ModalDriver drive([&](QWidget* front) {
      // The selected flag makes the dialog's checks and choices run only the first time the dialog
      // is in front.
      if (auto* select = qobject_cast<Tfm3DSelect*>(front); select != nullptr && !selected) {
        selected = true;
        // QCOMPARE expands to a bare return on failure, which only compiles inside this void
        // lambda and not in the bool-returning callback.
        [&] {
          QCOMPARE(select->windowTitle(), QString("3D show"));
          auto* x = select->findChild<QComboBox*>("cbX");
          QCOMPARE(x->count(), 3);
          QCOMPARE(x->itemText(0), QString("Time"));
          // Item 1 is p1_TOKENS even though that tab was pushed second.
          QCOMPARE(x->itemText(1), QString("p1_TOKENS"));
          QCOMPARE(x->placeholderText(), QString("-Select-"));
          for (const char* name : {"cbX", "cbY", "cbZ"})
            QCOMPARE(select->findChild<QComboBox*>(name)->currentIndex(), 0);
          QCOMPARE(select->findChild<QDoubleSpinBox*>("seDelta")->value(), 0.1);
          select->findChild<QComboBox*>("cbY")->setCurrentText("p1_TOKENS");
          select->findChild<QComboBox*>("cbZ")->setCurrentText("p2_TOKENS");
          select->findChild<QDoubleSpinBox*>("seDelta")->setValue(0.2);
        }();
        select->findChild<QPushButton*>("btBuild")->click();
        // Returning false keeps the driver polling for the surface window that Build opens.
        return false;
      }
      if (auto* view = qobject_cast<Tfm3dMath*>(front)) {
        // The data is copied before Close destroys the window.
        shown = view->Plot().Data();
        view->findChild<QPushButton*>("btClose")->click();
        return true;
      }
      return false;
    });
    // Blocks until every modal window it opened has closed; 0.1 becomes the initial step in
    // seDelta.
    tessaly::gui::Show3DSelect(nullptr, tabs, 0.1);
    QVERIFY(selected);
    QCOMPARE(QString::fromStdString(shown.caption), QString("3D Graph Simulation"));
    // A step of 0.2 over 0 … 1 gives six samples.
    QCOMPARE(shown.x.size(), std::size_t{6});  // 0, 0.2, ... 1
    QCOMPARE(shown.zLabel, std::string("p2_TOKENS"));
    // At x index 5, t = 1.0, so p2 = 3 × 1 = 3 and p1 = 1 × 1 = 1.
    QCOMPARE(shown.z[5][0], 3.0);
    QCOMPARE(shown.y[5], 1.0);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
  }

  void withNothingSampledTheSelectionSaysSoAndStaysOpen() {
    const std::vector<GraphTab> noTabs;
    QString said;
    bool surfaceShown = false;
    ModalDriver drive([&](QWidget* front) {
      if (auto* box = qobject_cast<QMessageBox*>(front)) {
        said = box->text();
        box->accept();
      } else if (auto* select = qobject_cast<Tfm3DSelect*>(front)) {
        // Once the information box has been seen and accepted, the dialog is back in front and is
        // closed.
        if (!said.isEmpty()) {
          select->findChild<QPushButton*>("btClose")->click();
          return true;
        }
        // Queued: the information box's own loop must not run inside this timer's call.
        QMetaObject::invokeMethod(select->findChild<QPushButton*>("btBuild"), "click", Qt::QueuedConnection);
      } else if (qobject_cast<Tfm3dMath*>(front) != nullptr) {
        surfaceShown = true;
        // Rejecting the surface window if it ever appears keeps the blocking call from hanging,
        // and the flag records the failure.
        static_cast<QDialog*>(front)->reject();
      }
      return false;
    });
    tessaly::gui::Show3DSelect(nullptr, noTabs, 0.1);
    QCOMPARE(said, QString(Tfm3DSelect::kNothingSampled));
    QVERIFY(!surfaceShown);
  }
};

// QTEST_MAIN provides main() with a QApplication; the moc include that follows supplies the
// meta-object code for the Q_OBJECT class declared in this file.
QTEST_MAIN(SurfaceViewTest)
#include "SurfaceViewTest.moc"
