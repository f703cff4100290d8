/*
 * Builds the transient window's settings panel over a SteadyState-like TransientSession: argument
 * 1 is fixed to time, argument 2 is chosen from the session's list, and two additional fields are
 * kept as text. As in the steady-state window, a choice first writes every field into the session,
 * lets the session take it, reads the range back and refreshes which fields are enabled. The time
 * range always keeps its step, and starting is always allowed.
 */
#include "analysis/TTransAnalyze.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tessaly::gui {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

constexpr const char* kTime = "Time";

}  // namespace

TTransAnalyze::TTransAnalyze(model::TKelDesigner& document, std::filesystem::path graphFile, QWidget* parent)
    : MeasureWindow(document, kCaption, parent), session_(document, Progress(), std::move(graphFile)) {
  setObjectName("TransAnalyze");
  Attach(session_, BuildSettings());
  ShowArgumentStates();
}

QWidget* TTransAnalyze::BuildSettings() {
  auto* settings = new QWidget;
  auto* layout = new QVBoxLayout(settings);
  layout->setContentsMargins(0, 0, 0, 0);
  // The time group's box holds only "Time" and is disabled, so only argument 2's box is connected
  // below.
  time_ = MakeArgumentGroup("Argument 1", "Arg1", "Steps", session_.time);
  time_.choice->addItem(kTime);
  time_.choice->setEnabled(false);
  argument2_ = MakeArgumentGroup("Argument 2", "Arg2", "Steps", session_.range2);
  auto* arguments = new QHBoxLayout;
  arguments->addWidget(time_.group);
  arguments->addWidget(argument2_.group);
  layout->addLayout(arguments);
  layout->addWidget(BuildAdditionalSettings());
  connect(argument2_.choice, &QComboBox::textActivated, this, &TTransAnalyze::Argument2Chosen);
  return settings;
}

QWidget* TTransAnalyze::BuildAdditionalSettings() {
  auto* group = new QGroupBox("Additional settings");
  group->setObjectName("gbAdditional");
  normalization_ = new QLineEdit(Text(session_.normalizationText));
  normalization_->setObjectName("edNormalization");
  normalization_->setAccessibleName("normalization coeficient");
  precisionIndex_ = new QLineEdit(Text(session_.precisionIndexText));
  precisionIndex_->setObjectName("edPrecisionIndex");
  precisionIndex_->setAccessibleName("precision index");
  auto* layout = new QFormLayout(group);
  layout->addRow("normalization coeficient", normalization_);
  layout->addRow("precision index", precisionIndex_);
  return group;
}

// On an empty choice list the index stays -1 and Argument2Chosen receives empty text.
void TTransAnalyze::FillArguments() {
  argument2_.choice->clear();
  for (const std::string& choice : session_.Argument2Choices()) argument2_.choice->addItem(Text(choice));
  argument2_.choice->setCurrentIndex(0);
  Argument2Chosen(argument2_.choice->currentText());
}

// Writing first keeps what the user typed, since ChooseArgument2 may change range2 before it is
// read back into the group.
void TTransAnalyze::Argument2Chosen(const QString& text) {
  WriteSettings();
  session_.ChooseArgument2(text.toStdString());
  argument2_.ReadFrom(session_.range2);
  ShowArgumentStates();
}

void TTransAnalyze::ShowArgumentStates() {
  const bool second = session_.argument2 != performance::kNoArgument;
  for (QLineEdit* field : {argument2_.initial, argument2_.final}) field->setEnabled(second);
  argument2_.step->setEnabled(second && session_.range2.step.enabled);
  // Rebuild settings are shown only when the second argument is a marking argument.
  ShowRebuildSettings(performance::SweepArguments::IsMarkingArgument(session_.argument2));
  ShowStartState();
}

void TTransAnalyze::WriteSettings() {
  time_.WriteTo(session_.time);
  // The time range's step is always enabled, whatever the fields hold.
  session_.time.step.enabled = true;
  argument2_.WriteTo(session_.range2);
  // A marking argument has no step: its step is stored disabled.
  session_.range2.step.enabled = !performance::SweepArguments::IsMarkingArgument(session_.argument2);
  session_.normalizationText = normalization_->text().toStdString();
  session_.precisionIndexText = precisionIndex_->text().toStdString();
}

void TTransAnalyze::ReadSettings() {
  time_.ReadFrom(session_.time);
  argument2_.ReadFrom(session_.range2);
  ShowArgumentStates();
}

// No focus flags are cleared here, unlike the steady-state window.
bool TTransAnalyze::StartRun() { return session_.Start(); }

MeasureWindow::Axes TTransAnalyze::ResultAxes() const {
  // The first axis is named by the fixed "Time" text, with the session's time values beside it.
  return {kTime, session_.argument2, session_.TimeValues(), session_.Values2()};
}

}  // namespace tessaly::gui
