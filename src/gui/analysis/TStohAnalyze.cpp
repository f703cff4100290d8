/*
 * Builds the steady-state window's settings panel and keeps it in step with a SteadyStateSession,
 * which holds the values while the widgets only show and collect them. Every change of argument
 * follows one order: WriteSettings copies all fields into the session, the session takes the new
 * argument, the affected range is read back into its group, and ShowArgumentStates re-enables the
 * fields from what the session now allows. StartRun and the start state defer to the session, and
 * ResultAxes hands the base window both arguments with their value lists.
 */
#include "analysis/TStohAnalyze.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessaly::gui {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// session_ is given the base's Progress(), which already exists here because the MeasureWindow
// base is constructed before any member.
TStohAnalyze::TStohAnalyze(model::TKelDesigner& document, std::filesystem::path graphFile, QWidget* parent)
    : MeasureWindow(document, kCaption, parent), session_(document, Progress(), std::move(graphFile)) {
  setObjectName("StohAnalyze");
  Attach(session_, BuildSettings());
  // Run once after building so that the fields open enabled or disabled as the session's starting
  // state says, not all enabled.
  ShowArgumentStates();
}

QWidget* TStohAnalyze::BuildSettings() {
  auto* settings = new QWidget;
  auto* layout = new QVBoxLayout(settings);
  layout->setContentsMargins(0, 0, 0, 0);
  argument1_ = MakeArgumentGroup("1st argument", "Arg1", "Step", session_.range1);
  argument2_ = MakeArgumentGroup("2nd argument", "Arg2", "Step", session_.range2);
  auto* arguments = new QHBoxLayout;
  arguments->addWidget(argument1_.group);
  arguments->addWidget(argument2_.group);
  layout->addLayout(arguments);
  layout->addWidget(BuildMethodGroups());
  // textActivated fires only for a user's choice, not for setCurrentIndex, so FillArguments calls
  // ArgumentChosen itself.
  connect(argument1_.choice, &QComboBox::textActivated, this, [this](const QString& text) { ArgumentChosen(1, text); });
  connect(argument2_.choice, &QComboBox::textActivated, this, [this](const QString& text) { ArgumentChosen(2, text); });
  return settings;
}

QWidget* TStohAnalyze::BuildMethodGroups() {
  auto* method = new QGroupBox("Method");
  method->setObjectName("gbMethod");
  gauss_ = new QRadioButton("Gauss");
  gauss_->setObjectName("rbGauss");
  // Gauss starts checked and Seidel does not, so the precision and iterations fields open
  // disabled.
  gauss_->setChecked(true);
  seidel_ = new QRadioButton("Seidel");
  seidel_->setObjectName("rbSeidel");
  auto* methodLayout = new QVBoxLayout(method);
  methodLayout->addWidget(gauss_);
  methodLayout->addWidget(seidel_);
  auto* seidelSettings = new QGroupBox("Seidel settings");
  seidelSettings->setObjectName("gbSeidel");
  precision_ = new QLineEdit(Text(session_.precisionText));
  precision_->setObjectName("edPrecision");
  precision_->setAccessibleName("Precision");
  iterations_ = new QLineEdit(Text(session_.iterationsText));
  iterations_->setObjectName("edIterations");
  iterations_->setAccessibleName("Iterations");
  auto* seidelLayout = new QFormLayout(seidelSettings);
  seidelLayout->addRow("Precision", precision_);
  seidelLayout->addRow("Iterations", iterations_);
  // toggled fires on both check and uncheck, so picking Gauss also refreshes the states through
  // Seidel's uncheck.
  connect(seidel_, &QRadioButton::toggled, this, [this](bool) { ShowArgumentStates(); });
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(method);
  // The stretch factor gives the Seidel group the spare width of the row.
  layout->addWidget(seidelSettings, 1);
  return row;
}

// Both boxes get the same list and their first entry; on an empty list the index stays -1 and
// ArgumentChosen receives empty text.
void TStohAnalyze::FillArguments() {
  const std::vector<std::string> choices = ArgumentChoices();
  for (QComboBox* box : {argument1_.choice, argument2_.choice}) {
    box->clear();
    for (const std::string& choice : choices) box->addItem(Text(choice));
    box->setCurrentIndex(0);
  }
  // Argument 1 goes first, so the second choice sees the session as the first one left it.
  ArgumentChosen(1, argument1_.choice->currentText());
  ArgumentChosen(2, argument2_.choice->currentText());
}

// WriteSettings comes first so that values typed into the fields survive: ChooseArgument may
// change the ranges, and only the chosen group is then read back from the session.
void TStohAnalyze::ArgumentChosen(int which, const QString& text) {
  WriteSettings();
  session_.ChooseArgument(which, text.toStdString());
  (which == 1 ? argument1_ : argument2_).ReadFrom(which == 1 ? session_.range1 : session_.range2);
  ShowArgumentStates();
}

void TStohAnalyze::ShowArgumentStates() {
  // The first group's initial and final fields follow FirstArgumentFieldsEnabled; its step also
  // needs the range's step enabled.
  const bool first = session_.FirstArgumentFieldsEnabled();
  for (QLineEdit* field : {argument1_.initial, argument1_.final}) field->setEnabled(first);
  argument1_.step->setEnabled(first && session_.range1.step.enabled);
  // The second group as a whole follows the session, while its fields also require an argument
  // other than kNoArgument.
  argument2_.group->setEnabled(session_.SecondArgumentEnabled());
  const bool second = session_.argument2 != performance::kNoArgument;
  for (QLineEdit* field : {argument2_.initial, argument2_.final}) field->setEnabled(second);
  argument2_.step->setEnabled(second && session_.range2.step.enabled);
  precision_->setEnabled(seidel_->isChecked());
  iterations_->setEnabled(seidel_->isChecked());
  ShowRebuildSettings(session_.RebuildSettingsEnabled());
  ShowStartState();
}

void TStohAnalyze::WriteSettings() {
  argument1_.WriteTo(session_.range1);
  argument2_.WriteTo(session_.range2);
  // A marking argument has no step, so its step is stored disabled; the first range's step also
  // needs its fields enabled at all.
  session_.range1.step.enabled = session_.FirstArgumentFieldsEnabled() &&
                                 !performance::SweepArguments::IsMarkingArgument(session_.argument1);
  session_.range2.step.enabled = !performance::SweepArguments::IsMarkingArgument(session_.argument2);
  session_.useSeidel = seidel_->isChecked();
  session_.precisionText = precision_->text().toStdString();
  session_.iterationsText = iterations_->text().toStdString();
}

void TStohAnalyze::ReadSettings() {
  argument1_.ReadFrom(session_.range1);
  argument2_.ReadFrom(session_.range2);
  ShowArgumentStates();
}

// All six fields of both ranges lose their focused flag before the session starts the run.
bool TStohAnalyze::StartRun() {
  for (performance::SweepField* field : {&session_.range1.initial, &session_.range1.final, &session_.range1.step,
                                         &session_.range2.initial, &session_.range2.final, &session_.range2.step})
    field->focused = false;
  return session_.Start();
}

bool TStohAnalyze::StartEnabled() const { return session_.StartEnabled(); }
QString TStohAnalyze::StartHint() const { return Text(session_.StartHint()); }

MeasureWindow::Axes TStohAnalyze::ResultAxes() const {
  // Order is first argument, second argument, then their value lists in the same order.
  return {session_.argument1, session_.argument2, session_.Values1(), session_.Values2()};
}

}  // namespace tessaly::gui
