#include "views/TChartForm.h"

#include <map>
#include <vector>

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QLegend>
#include <QLogValueAxis>
#include <QPen>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QXYSeries>

#include "common/NamedButton.h"
#include "views/ChartPicture.h"

namespace tessaly::gui {

namespace {

constexpr QSize kMinimumSize(600, 420);
constexpr QSize kOpeningSize(860, 600);

// Lines drawn thicker than on the small chart they come from.
constexpr int kBigPenWidth = 2;

// The legend only earns its room when there are lines to tell apart.
constexpr qsizetype kSeriesWithoutLegend = 2;

// The series kinds that draw with a pen of their own.
bool HasPen(const QAbstractSeries* series) {
  return qobject_cast<const QXYSeries*>(series) != nullptr || qobject_cast<const QAreaSeries*>(series) != nullptr;
}

QPen PenOf(const QAbstractSeries* series) {
  if (const auto* xy = qobject_cast<const QXYSeries*>(series)) return xy->pen();
  if (const auto* area = qobject_cast<const QAreaSeries*>(series)) return area->pen();
  return {};
}

void SetPen(QAbstractSeries* series, const QPen& pen) {
  if (auto* xy = qobject_cast<QXYSeries*>(series)) xy->setPen(pen);
  if (auto* area = qobject_cast<QAreaSeries*>(series)) area->setPen(pen);
}

// An axis of the same kind, range and labelling as `axis`, so that the lent
// series show over the same window of their data. Null for kinds the charts
// of this program do not use; series on such an axis are scaled to their data.
QAbstractAxis* CopyOfAxis(const QAbstractAxis& axis) {
  QAbstractAxis* copy = nullptr;
  if (const auto* log = qobject_cast<const QLogValueAxis*>(&axis)) {
    auto* logCopy = new QLogValueAxis;
    logCopy->setBase(log->base());
    logCopy->setRange(log->min(), log->max());
    logCopy->setLabelFormat(log->labelFormat());
    logCopy->setMinorTickCount(log->minorTickCount());
    copy = logCopy;
  } else if (const auto* value = qobject_cast<const QValueAxis*>(&axis)) {
    auto* valueCopy = new QValueAxis;
    valueCopy->setRange(value->min(), value->max());
    valueCopy->setTickType(value->tickType());
    valueCopy->setTickCount(value->tickCount());
    valueCopy->setTickAnchor(value->tickAnchor());
    valueCopy->setTickInterval(value->tickInterval());
    valueCopy->setMinorTickCount(value->minorTickCount());
    valueCopy->setLabelFormat(value->labelFormat());
    copy = valueCopy;
  } else if (const auto* dates = qobject_cast<const QDateTimeAxis*>(&axis)) {
    auto* datesCopy = new QDateTimeAxis;
    datesCopy->setRange(dates->min(), dates->max());
    datesCopy->setTickCount(dates->tickCount());
    datesCopy->setFormat(dates->format());
    copy = datesCopy;
  } else {
    return nullptr;
  }
  copy->setTitleText(axis.titleText());
  copy->setTitleVisible(axis.isTitleVisible());
  copy->setLabelsVisible(axis.labelsVisible());
  copy->setLabelsAngle(axis.labelsAngle());
  copy->setGridLineVisible(axis.isGridLineVisible());
  copy->setMinorGridLineVisible(axis.isMinorGridLineVisible());
  copy->setLineVisible(axis.isLineVisible());
  copy->setReverse(axis.isReverse());
  copy->setVisible(axis.isVisible());
  return copy;
}

// Moves a chart's series into another chart for as long as it lives, then
// back. A chart owns its series, so they cannot be in both at once; what the
// move loses on the way (the axis attachments) and what the big chart changes
// (the pens) is put back. A line kept out of the legend stays out of it in
// both charts: the series itself remembers that.
class SeriesLoan {
 public:
  SeriesLoan(QChart& source, QChart& target) : source_(source), target_(target) {
    CopyAxes();
    for (QAbstractSeries* series : source_.series()) Borrow(series);
  }

  ~SeriesLoan() {
    for (const Lent& lent : lent_) GiveBack(lent);
  }

  SeriesLoan(const SeriesLoan&) = delete;
  SeriesLoan& operator=(const SeriesLoan&) = delete;

 private:
  struct Lent {
    QAbstractSeries* series;
    QList<QAbstractAxis*> axes;
    QPen pen;
  };

  void CopyAxes() {
    for (QAbstractAxis* axis : source_.axes()) {
      if (QAbstractAxis* copy = CopyOfAxis(*axis)) {
        target_.addAxis(copy, axis->alignment());
        copies_[axis] = copy;
      }
    }
  }

  void Borrow(QAbstractSeries* series) {
    lent_.push_back({series, series->attachedAxes(), PenOf(series)});
    source_.removeSeries(series);
    target_.addSeries(series);
    for (QAbstractAxis* axis : lent_.back().axes) {
      const auto copy = copies_.find(axis);
      if (copy != copies_.end()) series->attachAxis(copy->second);
    }
    if (HasPen(series)) {
      QPen thick = lent_.back().pen;
      thick.setWidth(kBigPenWidth);
      SetPen(series, thick);
    }
  }

  void GiveBack(const Lent& lent) {
    target_.removeSeries(lent.series);
    source_.addSeries(lent.series);
    for (QAbstractAxis* axis : lent.axes) lent.series->attachAxis(axis);
    if (HasPen(lent.series)) SetPen(lent.series, lent.pen);
  }

  QChart& source_;
  QChart& target_;
  std::map<QAbstractAxis*, QAbstractAxis*> copies_;
  std::vector<Lent> lent_;
};

}  // namespace

void ShowBigChart(QWidget* parent, QChart& source) {
  TChartForm window(parent);
  QChart& chart = window.Chart();
  chart.setTitle(source.title());
  // Declared after the window, so the series go back before the window and
  // its chart are destroyed.
  SeriesLoan loan(source, chart);
  chart.legend()->setVisible(chart.series().size() > kSeriesWithoutLegend);
  window.exec();
}

TChartForm::TChartForm(QWidget* parent) : QDialog(parent) {
  setObjectName("ChartForm");
  setWindowTitle(kCaption);

  chart_ = new QChart;
  chart_->legend()->setAlignment(Qt::AlignBottom);
  chart_->legend()->hide();
  view_ = new QChartView(chart_, this);
  view_->setObjectName("chBig");
  view_->setAccessibleName("Chart");
  view_->setRenderHint(QPainter::Antialiasing);
  // Nothing to do on the picture with the keyboard: the focus starts on the buttons.
  view_->setFocusPolicy(Qt::NoFocus);

  auto* btCopy = NamedButton("Copy to Clipboard", "btCopy", this);
  auto* btSave = NamedButton("Save to file", "btSave", this);
  auto* btClose = NamedButton("Close", "btClose", this);
  connect(btCopy, &QPushButton::clicked, this, [this] { CopyChartToClipboard(*view_); });
  connect(btSave, &QPushButton::clicked, this, &TChartForm::SaveToFile);
  connect(btClose, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btCopy);
  buttons->addWidget(btSave);
  buttons->addStretch(1);
  buttons->addWidget(btClose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_, 1);
  layout->addLayout(buttons);

  setMinimumSize(kMinimumSize);
  resize(kOpeningSize);
  setSizeGripEnabled(true);
}

void TChartForm::SaveToFile() { SaveChartPicture(this, *view_, PictureDialog{}); }

}  // namespace tessaly::gui
