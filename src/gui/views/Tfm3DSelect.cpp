/*
 * Builds the "3D show" dialog, which picks three quantities and a time step and turns them into
 * surface data. The constructor fills three identical choice lists from the tabs' captions and
 * adds a Delta spin box. Each time the dialog is shown, all three lists go back to their first
 * choice. "Bulid" hands the three chosen captions and Delta to the simulation's surface sampler.
 * An empty result keeps the dialog open with a notice; otherwise the data is stored and the dialog
 * accepts, and Show3DSelect destroys the dialog before opening the surface view on that data.
 */
#include "views/Tfm3DSelect.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "common/NamedButton.h"
#include "simulation/CurveSampling.h"
#include "views/Tfm3dMath.h"

namespace tessaly::gui {

namespace {

// Delta is a time step: from a ten-thousandth up, in hundredths by the arrows.
constexpr double kSmallestDelta = 0.0001;
constexpr double kLargestDelta = 1e6;
// Four decimals are what it takes to show the smallest Delta, 0.0001.
constexpr int kDeltaDecimals = 4;
constexpr double kDeltaStep = 0.01;
// Wide enough for a caption such as "p12_TOKENS + p13_TOKENS".
constexpr int kChoiceWidth = 200;

// "Time" first, then the tabs' captions in alphabetical order.
QStringList Choices(const std::vector<simulation::GraphTab>& tabs) {
  QStringList captions;
  for (const simulation::GraphTab& tab : tabs) captions << QString::fromStdString(tab.caption);
  // Sorting comes before removeDuplicates, which drops only exact repeats: two tabs with the same
  // caption give one entry, while captions that differ only in letter case both stay.
  captions.sort(Qt::CaseInsensitive);
  captions.removeDuplicates();
  // Prepended after the sort, so index 0, which showEvent selects, is always the time whatever the
  // captions are.
  captions.prepend(simulation::kTimeChoice);
  return captions;
}

QComboBox* ChoiceList(const char* name, const char* caption, const QStringList& choices) {
  auto* list = new QComboBox;
  list->setObjectName(name);
  list->setAccessibleName(caption);
  list->setPlaceholderText("-Select-");
  list->addItems(choices);
  list->setMinimumWidth(kChoiceWidth);
  // The list grows past kChoiceWidth to fit its longest caption but never shrinks below it.
  list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  return list;
}

}  // namespace

Tfm3DSelect::Tfm3DSelect(const std::vector<simulation::GraphTab>& tabs, double delta, QWidget* parent)
    : QDialog(parent), tabs_(tabs) {
  setObjectName("fm3DSelect");
  setWindowTitle(kCaption);

  const QStringList choices = Choices(tabs);
  x_ = ChoiceList("cbX", "X:", choices);
  y_ = ChoiceList("cbY", "Y:", choices);
  z_ = ChoiceList("cbZ", "Z:", choices);
  delta_ = new QDoubleSpinBox;
  delta_->setObjectName("seDelta");
  delta_->setAccessibleName("Delta:");
  // The decimals are set before the range and the value because the spin box rounds what it holds
  // to its decimals.
  delta_->setDecimals(kDeltaDecimals);
  delta_->setRange(kSmallestDelta, kLargestDelta);
  delta_->setSingleStep(kDeltaStep);
  // setValue clamps into the range, so a Delta of 0 from the simulation shows as 0.0001.
  delta_->setValue(delta);

  auto* fields = new QFormLayout;
  fields->addRow("X:", x_);
  fields->addRow("Y:", y_);
  fields->addRow("Z:", z_);
  fields->addRow("Delta:", delta_);

  QPushButton* build = NamedButton("Bulid", "btBuild");
  QPushButton* close = NamedButton("Close", "btClose");
  // As the default button, "Bulid" is pressed by Enter in any of the fields.
  build->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(build);
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);

  connect(build, &QPushButton::clicked, this, &Tfm3DSelect::Build);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfm3DSelect::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Every showing starts over with the time in all three lists, whatever was picked the last time.
  for (QComboBox* list : {x_, y_, z_}) list->setCurrentIndex(0);
  x_->setFocus();
}

void Tfm3DSelect::Build() {
  graphics::SurfaceData data =
      simulation::SimulationSurface(tabs_, x_->currentText().toStdString(), y_->currentText().toStdString(),
                                    z_->currentText().toStdString(), delta_->value());
  // An empty x vector means nothing was sampled at the multiples of Delta; the dialog stays open
  // so that other choices or another Delta can be tried.
  if (data.x.empty()) {
    QMessageBox::information(this, "Information", kNothingSampled);
    return;
  }
  built_ = std::move(data);
  // Ends the modal loop with Accepted, which Show3DSelect takes as the sign that built_ holds
  // data.
  accept();
}

void Show3DSelect(QWidget* parent, const std::vector<simulation::GraphTab>& tabs, double delta) {
  std::optional<graphics::SurfaceData> built;
  {
    // The inner block destroys this dialog before the surface view opens, so only one modal window
    // is on screen; built is copied out first because Built() refers into the dialog.
    Tfm3DSelect select(tabs, delta, parent);
    if (select.exec() == QDialog::Accepted) built = select.Built();
  }
  if (built) ShowSurface(parent, *built);
}

}  // namespace tessaly::gui
