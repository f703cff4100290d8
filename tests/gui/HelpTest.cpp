#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include "analysis/TfmAddElem.h"
#include "analysis/invariants/InvariantsSession.h"
#include "analysis/performance/MeasureKind.h"
#include "app/HelpContexts.h"
#include "app/TfmEditObjectsProperties.h"
#include "app/TfmHelp.h"
#include "app/TfmMain.h"
#include "app/TfmSamples.h"
#include "editor/DesignerCanvas.h"
#include "editor/TComponentPalette.h"
#include "editor/TfmDesignerForm.h"
#include "editor/TfmPropertyInspector.h"
#include "simulation/TfmSimlation.h"

using tessaly::gui::TfmHelp;
using tessaly::gui::TfmMain;
namespace help = tessaly::gui::help;

namespace {

QString ReadPage(const QString& file) {
  QFile page(QDir(TESSALY_HELP_DIR).filePath(file));
  if (!page.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(page.readAll());
}

// Whether a page "file#anchor" exists and, with an anchor, has that section.
bool PageExists(const QString& target) {
  const QString file = target.section('#', 0, 0);
  const QString anchor = target.section('#', 1);
  const QString text = ReadPage(file);
  if (text.isEmpty()) return false;
  return anchor.isEmpty() || text.contains(QString("id=\"%1\"").arg(anchor));
}

}  // namespace

class HelpTest : public QObject {
  Q_OBJECT

 private slots:
  // The contexts the windows name for themselves, and ours, each land on a
  // page of their own that exists.
  void everyContextInUseHasItsPage() {
    QList<int> contexts = TfmHelp::Contexts();
    for (int tab = 0; tab < tessaly::invariants::kTabCount; ++tab) {
      contexts.append(tessaly::invariants::TabHelpContext(tab));
    }
    for (const int context : contexts) {
      const QString page = TfmHelp::PageOf(context);
      QVERIFY2(page != "index.html", qPrintable(QString::number(context)));
      QVERIFY2(PageExists(page), qPrintable(QString("%1 -> %2").arg(context).arg(page)));
    }
    QCOMPARE(TfmHelp::PageOf(help::kMeasureFirstKind + 7 * help::kMeasureKindStep),
             QString("measure_selection.html#kind7"));
    QCOMPARE(TfmHelp::PageOf(help::kMeasureFirstKind + 8 * help::kMeasureKindStep), QString("index.html"));
    QCOMPARE(TfmHelp::PageOf(help::kReachabilityBalance), QString("reachability.html#balance"));
  }

  // Read in a browser as well as in the program: every link and picture of
  // every page leads to a file of the manual.
  void everyLinkAndPictureOfTheManualResolves() {
    const QRegularExpression reference(R"re((?:href|src)="([^"#:]+)(#[^"]*)?")re");
    const QStringList pages = QDir(TESSALY_HELP_DIR).entryList({"*.html"});
    QVERIFY(pages.contains("index.html"));
    for (const QString& page : pages) {
      const QString text = ReadPage(page);
      for (const QRegularExpressionMatch& link : reference.globalMatch(text)) {
        QVERIFY2(QFile::exists(QDir(TESSALY_HELP_DIR).filePath(link.captured(1))),
                 qPrintable(page + ": " + link.captured(1)));
      }
      // Each page is listed in the contents.
      if (page != "index.html") QVERIFY2(ReadPage("index.html").contains("href=\"" + page + "\""), qPrintable(page));
    }
  }

  // F1 opens the page of the window (or the part of it) that has the focus.
  void f1OpensThePageOfTheWindowItIsPressedIn() {
    TfmMain main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    tessaly::gui::TfmSimlation simulation(main.Document(), "Petri Net", &main);
    tessaly::gui::TfmEditObjectsProperties properties(main.Document(), &main);
    // The measure dialog's page follows the kind it shows.
    tessaly::performance::MeasureLists lists{{"p1"}, {"t1"}, {}};
    for (int kind = 0; kind < help::kMeasureKinds; ++kind) {
      lists.kinds.emplace_back(tessaly::performance::KindText(static_cast<tessaly::performance::MeasureKind>(kind)));
    }
    tessaly::gui::TfmAddElem measure(main.Document(), lists, std::nullopt, [](const std::string&) { return true; },
                                     &main);
    simulation.show();
    properties.show();
    measure.show();
    const struct {
      QWidget* widget;
      const char* page;
    } cases[] = {
        {&main, "main_window.html"},
        {&main.Palette(), "palette.html"},
        {&main.Designer().Canvas(), "designer.html"},
        {&main.Inspector(), "inspector.html"},
        {&main.Samples(), "samples.html"},
        {&simulation, "simulation.html"},
        {&properties, "object_properties.html"},
        {&measure, "measure_selection.html"},
    };
    for (const auto& row : cases) {
      main.Help().hide();
      QTest::keyClick(row.widget, Qt::Key_F1);
      QVERIFY2(main.Help().isVisible(), row.page);
      QCOMPARE(main.Help().CurrentPage(), QString(row.page));
    }
    QCOMPARE(main.Help().Source().fragment(), QString("kind0"));
  }

  // Beside a modal dialog a plain window takes no input: the manual opened
  // from one comes up modal above it, and plain again from the main window.
  void theManualOpenedFromAModalDialogTakesInput() {
    TfmMain main;
    main.show();
    tessaly::gui::TfmEditObjectsProperties properties(main.Document(), &main);
    Qt::WindowModality fromDialog = Qt::NonModal;
    QTimer::singleShot(0, &properties, [&] {
      QTest::keyClick(&properties, Qt::Key_F1);
      fromDialog = main.Help().windowModality();
      main.Help().close();
      properties.reject();
    });
    properties.exec();
    QCOMPARE(fromDialog, Qt::ApplicationModal);
    QTest::keyClick(&main, Qt::Key_F1);
    QCOMPARE(main.Help().windowModality(), Qt::NonModal);
    QVERIFY(main.Help().isVisible());
  }
};

QTEST_MAIN(HelpTest)
#include "HelpTest.moc"
