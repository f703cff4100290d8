#include "views/Tfm2DShow.h"

#include <algorithm>
#include <cmath>

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include "common/NamedButton.h"
#include "simulation/CurveSampling.h"
#include "views/ChartPicture.h"

namespace tessaly::gui {

namespace {

// The Delta field takes the simulation's time steps, which have two decimals;
// larger values thin the samples out.
constexpr double kDeltaMinimum = 0.01;
constexpr double kDeltaMaximum = 1e6;
constexpr int kDeltaDecimals = 2;

constexpr QSize kMinimumSize(282, 333);
constexpr QSize kOpeningSize(520, 440);

// Formula captions can be long; the lists show this many characters and the
// rest in their drop-downs, so that a long caption does not widen the window.
constexpr int kChoiceWidthInCharacters = 8;

// Few samples are marked as dots, so that a single sample still shows.
constexpr qsizetype kMarkedSamplesUpTo = 30;

// A flat curve sits in the middle of an axis this share of its value wide
// (one unit either way when the value is 0).
constexpr double kFlatCurveRoom = 0.1;

struct Range {
  double low = 0, high = 1;
};

// The span of `values`; a flat or empty list gets a span of its own, since an
// axis cannot run from a value to itself.
Range SpanOf(const std::vector<double>& values) {
  if (values.empty()) return {};
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  if (*high > *low) return {*low, *high};
  const double room = *low != 0 ? std::fabs(*low) * kFlatCurveRoom : 1.0;
  return {*low - room, *high + room};
}

QComboBox* MakeChoiceList(const QStringList& choices, const char* objectName, const QString& caption,
                          QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->setObjectName(objectName);
  list->setAccessibleName(caption);
  list->addItems(choices);
  list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  list->setMinimumContentsLength(kChoiceWidthInCharacters);
  list->setCurrentIndex(choices.isEmpty() ? -1 : 0);
  // The whole caption where the list shows only its beginning.
  list->setToolTip(list->currentText());
  QObject::connect(list, &QComboBox::currentTextChanged, list, &QWidget::setToolTip);
  return list;
}

QLabel* MakeCaption(const QString& caption, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

QStringList TwoDChoices(const std::vector<simulation::GraphTab>& tabs) {
  QStringList choices{simulation::kTimeChoice};
  for (const simulation::GraphTab& tab : tabs) {
    const QString caption = QString::fromStdString(tab.caption);
    // A formula plotted twice is one choice: sampling takes its first tab.
    if (!choices.contains(caption)) choices.append(caption);
  }
  std::stable_sort(choices.begin(), choices.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return choices;
}

void Show2DGraph(QWidget* parent, const std::vector<simulation::GraphTab>& tabs, double delta) {
  Tfm2DShow window(tabs, delta, parent);
  window.exec();
}

Tfm2DShow::Tfm2DShow(const std::vector<simulation::GraphTab>& tabs, double delta, QWidget* parent)
    : QDialog(parent), tabs_(tabs) {
  setObjectName("fm2DShow");
  setWindowTitle(kCaption);

  chart_ = new QChart;
  chart_->legend()->hide();
  series_ = new QLineSeries(chart_);
  chart_->addSeries(series_);
  axisX_ = new QValueAxis(chart_);
  axisY_ = new QValueAxis(chart_);
  chart_->addAxis(axisX_, Qt::AlignBottom);
  chart_->addAxis(axisY_, Qt::AlignLeft);
  series_->attachAxis(axisX_);
  series_->attachAxis(axisY_);
  view_ = new QChartView(chart_, this);
  view_->setObjectName("chGraph");
  view_->setAccessibleName("Graph");
  view_->setRenderHint(QPainter::Antialiasing);
  // Nothing to do on the picture with the keyboard: the focus starts on X.
  view_->setFocusPolicy(Qt::NoFocus);

  lbNoSamples_ = new QLabel("No recorded time is a multiple of Delta.", this);
  lbNoSamples_->setObjectName("lbNoSamples");
  lbNoSamples_->setAlignment(Qt::AlignCenter);
  lbNoSamples_->setWordWrap(true);
  lbNoSamples_->hide();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_, 1);
  layout->addWidget(lbNoSamples_);
  layout->addWidget(BuildChoices());
  layout->addWidget(BuildButtons());

  seDelta_->setValue(delta);
  setMinimumSize(kMinimumSize.expandedTo(layout->minimumSize()));
  resize(kOpeningSize);
}

QWidget* Tfm2DShow::BuildChoices() {
  auto* panel = new QWidget(this);
  const QStringList choices = TwoDChoices(tabs_);
  cbX_ = MakeChoiceList(choices, "cbX", "X:", panel);
  cbY_ = MakeChoiceList(choices, "cbY", "Y:", panel);
  seDelta_ = new QDoubleSpinBox(panel);
  seDelta_->setObjectName("seDelta");
  seDelta_->setAccessibleName("Delta:");
  seDelta_->setRange(kDeltaMinimum, kDeltaMaximum);
  seDelta_->setDecimals(kDeltaDecimals);
  seDelta_->setSingleStep(kDeltaMinimum);
  auto* btBuild = NamedButton("Bulid", "btBuild", panel);
  btBuild->setDefault(true);
  connect(btBuild, &QPushButton::clicked, this, &Tfm2DShow::Build);

  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(MakeCaption("X:", cbX_, panel), 0, 0);
  grid->addWidget(cbX_, 0, 1);
  grid->addWidget(MakeCaption("Y:", cbY_, panel), 0, 2);
  grid->addWidget(cbY_, 0, 3);
  grid->addWidget(MakeCaption("Delta:", seDelta_, panel), 1, 0);
  grid->addWidget(seDelta_, 1, 1);
  grid->addWidget(btBuild, 1, 2, 1, 2);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  return panel;
}

QWidget* Tfm2DShow::BuildButtons() {
  auto* panel = new QWidget(this);
  auto* btCopy = NamedButton("Copy to Clipboard", "btCopy", panel);
  auto* btSave = NamedButton("Save to File", "btSave", panel);
  auto* btClose = NamedButton("Close", "btClose", panel);
  connect(btCopy, &QPushButton::clicked, this, [this] { CopyChartToClipboard(*view_); });
  connect(btSave, &QPushButton::clicked, this, &Tfm2DShow::SaveToFile);
  connect(btClose, &QPushButton::clicked, this, &QDialog::accept);

  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(btCopy);
  row->addWidget(btSave);
  row->addStretch(1);
  row->addWidget(btClose);
  return panel;
}

void Tfm2DShow::Build() {
  const std::string x = cbX_->currentText().toStdString();
  const std::string y = cbY_->currentText().toStdString();
  const simulation::SampledPair samples = simulation::SamplePair(tabs_, x, y, seDelta_->value());

  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(samples.x.size()));
  for (std::size_t i = 0; i < samples.x.size(); ++i) points.append({samples.x[i], samples.y[i]});
  // One replace rather than a point at a time: the chart lays out once.
  series_->replace(points);
  series_->setPointsVisible(points.size() <= kMarkedSamplesUpTo);
  const Range xSpan = SpanOf(samples.x);
  const Range ySpan = SpanOf(samples.y);
  axisX_->setRange(xSpan.low, xSpan.high);
  axisY_->setRange(ySpan.low, ySpan.high);
  // Round ends and steps: a run of 299 steps of 0.1 reads 0 to 30, not 0 to 29.9.
  axisX_->applyNiceNumbers();
  axisY_->applyNiceNumbers();
  chart_->setTitle(cbX_->currentText() + "  " + cbY_->currentText());
  lbNoSamples_->setVisible(points.isEmpty());
}

void Tfm2DShow::SaveToFile() {
  SaveChartPicture(this, *view_,
                   PictureDialog{"Save picture", "Bitmaps (*.bmp)", "bmp", QCoreApplication::applicationDirPath()});
}

}  // namespace tessaly::gui
