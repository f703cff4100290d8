/*
 * Drives the 2D graph window and the big chart window as a user would. Recorded tabs are made from
 * formulas sampled at times built by adding 0.1 step after step and given to Tfm2DShow, whose
 * lists, Delta box and Build button are checked against the points they pick. ShowBigChart runs
 * the big chart modally on a small source chart; a zero-delay timer reaches it as the active modal
 * widget, runs the checks and presses Close. Once the window is closed the source chart must hold
 * the same series, pens, axes and legend markers as before, and copied pictures must match the
 * chart view's size.
 */
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QTimer>
#include <QValueAxis>
#include <QtTest>

#include <functional>
#include <string>
#include <vector>

#include "simulation/SimulationSession.h"
#include "views/TChartForm.h"
#include "views/Tfm2DShow.h"

using tessaly::gui::Tfm2DShow;
using tessaly::gui::TChartForm;
using tessaly::simulation::GraphTab;

namespace {

// Time steps of 0.1 added up as a run adds them, so most times are a hair
// off the multiples of 0.1.
constexpr double kStep = 0.1;
// Twelve points per curve, at times from 0 to about 1.1.
constexpr int kRecordedSteps = 12;

// Times are running sums, so the fourth point's time is 0.1 + 0.1 + 0.1, which is
// 0.30000000000000004 in double, not 0.3.
GraphTab Curve(const std::string& caption, const std::function<double(double)>& value) {
  GraphTab tab;
  tab.caption = caption;
  double time = 0;
  for (int k = 0; k < kRecordedSteps; ++k, time += kStep) tab.points.emplace_back(time, value(time));
  return tab;
}

// Captions mix upper and lower case so that the sorting of the lists is tested.
std::vector<GraphTab> RecordedTabs() {
  std::vector<GraphTab> tabs;
  tabs.push_back(Curve("p2_TOKENS", [](double t) { return 10 - t; }));
  tabs.push_back(Curve("P1_TOKENS", [](double t) { return t * t; }));
  tabs.push_back(Curve("b1_LEVEL", [](double t) { return 3 * t; }));
  return tabs;
}

QStringList Entries(const QComboBox& list) {
  QStringList entries;
  for (int i = 0; i < list.count(); ++i) entries << list.itemText(i);
  return entries;
}

// Every control a user can reach tells a screen reader what it is.
void VerifyAccessibleNames(const QWidget& window) {
  // findChildren searches every level below the window, not just its direct children.
  for (const QWidget* control : window.findChildren<QWidget*>()) {
    const bool reachable = qobject_cast<const QAbstractButton*>(control) != nullptr ||
                           qobject_cast<const QComboBox*>(control) != nullptr ||
                           qobject_cast<const QAbstractSpinBox*>(control) != nullptr ||
                           qobject_cast<const QChartView*>(control) != nullptr;
    if (reachable) QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
  }
}

// A small chart as the windows that open the big chart have one: lines on
// value axes with thin pens, and one line kept out of the legend.
struct SourceChart {
  // The chart takes ownership of the axes and series added to it.
  explicit SourceChart(int seriesCount) {
    chart.setTitle("Average tokens");
    auto* axisX = new QValueAxis;
    axisX->setTitleText("Rate");
    axisX->setRange(0, 4);
    auto* axisY = new QValueAxis;
    axisY->setRange(-1, 9);
    chart.addAxis(axisX, Qt::AlignBottom);
    chart.addAxis(axisY, Qt::AlignLeft);
    for (int s = 0; s < seriesCount; ++s) {
      auto* series = new QLineSeries;
      series->setName(QString("p%1").arg(s + 1));
      // Series s gets the points (x, x * (s + 1)) for x from 0 to 4.
      for (int x = 0; x <= 4; ++x) series->append(x, x * (s + 1));
      QPen pen(QColor::fromHsv(60 * s, 255, 200));
      // Width 1 here differs from the width 2 the big chart draws with, so a pen left unrestored
      // would show in LookOf.
      pen.setWidth(1);
      series->setPen(pen);
      chart.addSeries(series);
      series->attachAxis(axisX);
      series->attachAxis(axisY);
    }
    // The first series' legend marker is hidden, which the big chart must keep once it gives the
    // series back.
    chart.legend()->markers(chart.series().first()).first()->setVisible(false);
  }
  QChart chart;
};

// The defaulted == compares the series pointer too, so equal snapshots show the very same series
// objects came back.
struct SeriesLook {
  QAbstractSeries* series;
  QPen pen;
  QList<QAbstractAxis*> axes;
  bool inLegend;
  bool operator==(const SeriesLook&) const = default;
};

std::vector<SeriesLook> LookOf(QChart& chart) {
  std::vector<SeriesLook> look;
  for (QAbstractSeries* series : chart.series()) {
    // The static_cast holds only because every series here is a QLineSeries, as SourceChart makes
    // them.
    look.push_back({series, static_cast<QLineSeries*>(series)->pen(), series->attachedAxes(),
                    chart.legend()->markers(series).first()->isVisible()});
  }
  return look;
}

std::vector<std::pair<qreal, qreal>> AxisRanges(QChart& chart) {
  std::vector<std::pair<qreal, qreal>> ranges;
  for (QAbstractAxis* axis : chart.axes()) {
    const auto* value = static_cast<QValueAxis*>(axis);
    ranges.emplace_back(value->min(), value->max());
  }
  return ranges;
}

// Runs `inside` on the big chart once it is up, then closes it with Close.
void WithBigChart(QChart& source, const std::function<void(TChartForm&)>& inside) {
  bool seen = false;
  // ShowBigChart runs modally, so this zero-delay timer fires while it is open; a failed QVERIFY
  // here only leaves the lambda, and `seen` catches a window that never came up.
  QTimer::singleShot(0, [&] {
    auto* window = qobject_cast<TChartForm*>(QApplication::activeModalWidget());
    QVERIFY(window != nullptr);
    seen = true;
    inside(*window);
    window->findChild<QPushButton*>("btClose")->click();
  });
  tessaly::gui::ShowBigChart(nullptr, source);
  QVERIFY(seen);
}

}  // namespace

// The 2D graph and big chart windows driven as a user drives them.
class ResultViewsTest : public QObject {
  Q_OBJECT

 private slots:
  void twoDListsAreSortedWithTheFirstChosen() {
    std::vector<GraphTab> tabs = RecordedTabs();
    // The second p2_TOKENS must show up once in the lists.
    tabs.push_back(Curve("p2_TOKENS", [](double) { return 0; }));  // a formula plotted twice
    Tfm2DShow window(tabs, kStep);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(window.windowTitle(), QString("2D Graph"));
    QCOMPARE(QApplication::focusWidget(), window.findChild<QComboBox*>("cbX"));
    // Sorted without regard to case, with Time added; a case-sensitive order would put P1_TOKENS
    // and Time before b1_LEVEL.
    const QStringList sorted{"b1_LEVEL", "P1_TOKENS", "p2_TOKENS", "Time"};
    for (const char* name : {"cbX", "cbY"}) {
      auto* list = window.findChild<QComboBox*>(name);
      QCOMPARE(Entries(*list), sorted);
      QCOMPARE(list->currentIndex(), 0);
    }
    QCOMPARE(window.findChild<QDoubleSpinBox*>("seDelta")->value(), kStep);
    auto* view = window.findChild<QChartView*>("chGraph");
    // Nothing is drawn until Build is pressed.
    QCOMPARE(static_cast<QLineSeries*>(view->chart()->series().first())->count(), 0);
    QVERIFY(window.minimumWidth() >= 282 && window.minimumHeight() >= 333);
    VerifyAccessibleNames(window);
  }

  void twoDPlotsACurveAtTheSampledTimes() {
    const std::vector<GraphTab> tabs = RecordedTabs();
    Tfm2DShow window(tabs, kStep);
    window.show();
    window.findChild<QComboBox*>("cbX")->setCurrentText("Time");
    window.findChild<QComboBox*>("cbY")->setCurrentText("P1_TOKENS");
    auto* delta = window.findChild<QDoubleSpinBox*>("seDelta");
    auto* view = window.findChild<QChartView*>("chGraph");
    auto* series = static_cast<QLineSeries*>(view->chart()->series().first());
    const auto& curve = tabs[1].points;

    // Every recorded point at Delta 0.1, every other one at 0.2.
    struct Sampling {
      double delta;
      std::size_t every;
    };
    // At Delta 0.2 every second point is taken: (12 + 2 - 1) / 2 = 6 points, from indices 0, 2,
    // ..., 10; at 0.1 all 12.
    for (const Sampling sampling : {Sampling{0.2, 2}, Sampling{kStep, 1}}) {
      delta->setValue(sampling.delta);
      QTest::mouseClick(window.findChild<QPushButton*>("btBuild"), Qt::LeftButton);
      const QList<QPointF> points = series->points();
      QCOMPARE(static_cast<std::size_t>(points.size()), (curve.size() + sampling.every - 1) / sampling.every);
      for (qsizetype i = 0; i < points.size(); ++i) {
        const auto& [time, value] = curve[static_cast<std::size_t>(i) * sampling.every];
        // Times are compared with the running sums, not with exact multiples of 0.1.
        QCOMPARE(points[i], QPointF(time, value));
      }
    }
    // The title joins the X and Y names with two spaces.
    QCOMPARE(view->chart()->title(), QString("Time  P1_TOKENS"));
    QVERIFY(!window.findChild<QLabel*>("lbNoSamples")->isVisible());

    QApplication::clipboard()->clear();
    QTest::mouseClick(window.findChild<QPushButton*>("btCopy"), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->image().size(), view->size());
  }

  void twoDSaysSoWhenNothingIsSampled() {
    // A tab with a caption but no points.
    std::vector<GraphTab> tabs(1);
    tabs[0].caption = "p1_TOKENS";  // a tab added before any run
    Tfm2DShow window(tabs, kStep);
    window.show();
    window.Build();
    auto* view = window.findChild<QChartView*>("chGraph");
    QCOMPARE(static_cast<QLineSeries*>(view->chart()->series().first())->count(), 0);
    QVERIFY(window.findChild<QLabel*>("lbNoSamples")->isVisible());
  }

  void twoDShowsAFlatCurveInsideItsAxis() {
    std::vector<GraphTab> tabs;
    tabs.push_back(Curve("p1_TOKENS", [](double) { return 5; }));
    Tfm2DShow window(tabs, kStep);
    window.show();
    window.Build();
    auto* axisY = static_cast<QValueAxis*>(window.findChild<QChartView*>("chGraph")->chart()->axes(Qt::Vertical)[0]);
    // The axis must reach beyond the constant 5 on both sides.
    QVERIFY2(axisY->min() < 5 && 5 < axisY->max(), "a flat line drawn on the chart's edge or not at all");
  }

  void bigChartBorrowsTheSeriesAndGivesThemBack() {
    // The legend shows from three lines on.
    for (const int seriesCount : {2, 3}) {
      SourceChart source(seriesCount);
      const std::vector<SeriesLook> before = LookOf(source.chart);
      const auto rangesBefore = AxisRanges(source.chart);
      WithBigChart(source.chart, [&](TChartForm& window) {
        QCOMPARE(window.windowTitle(), QString("Big chart"));
        QChart& chart = window.Chart();
        QCOMPARE(chart.title(), QString("Average tokens"));
        QCOMPARE(chart.series().size(), seriesCount);
        // While the big chart is open its series have left the source chart.
        QCOMPARE(source.chart.series().size(), 0);
        for (QAbstractSeries* series : chart.series()) {
          QCOMPARE(static_cast<QLineSeries*>(series)->pen().width(), 2);
          QCOMPARE(series->attachedAxes().size(), 2);
        }
        auto* bottom = static_cast<QValueAxis*>(chart.axes(Qt::Horizontal).first());
        QCOMPARE(bottom->titleText(), QString("Rate"));
        QCOMPARE(std::pair(bottom->min(), bottom->max()), std::pair(0.0, 4.0));
        auto* left = static_cast<QValueAxis*>(chart.axes(Qt::Vertical).first());
        QCOMPARE(std::pair(left->min(), left->max()), std::pair(-1.0, 9.0));
        // Two series give no legend, three give one.
        QCOMPARE(chart.legend()->isVisible(), seriesCount > 2);
        VerifyAccessibleNames(window);
      });
      // After Close the source chart has its series, pens, axes, legend markers and ranges back as
      // they were.
      QVERIFY(LookOf(source.chart) == before);
      QVERIFY(AxisRanges(source.chart) == rangesBefore);
    }
  }

  void bigChartCopiesItsPicture() {
    SourceChart source(3);
    WithBigChart(source.chart, [](TChartForm& window) {
      QApplication::clipboard()->clear();
      window.findChild<QPushButton*>("btCopy")->click();
      const QImage picture = QApplication::clipboard()->image();
      QCOMPARE(picture.size(), window.findChild<QChartView*>("chBig")->size());
    });
  }
};

QTEST_MAIN(ResultViewsTest)
#include "ResultViewsTest.moc"
