#pragma once

#include "analysis/MeasureWindow.h"
#include "analysis/performance/SteadyStateSession.h"

class QRadioButton;

namespace tessaly::gui {

// The "Steady-state analysis" window: the shared values, runs and results
// of a measure window, with two sweep arguments and the choice of solver.
class TStohAnalyze : public MeasureWindow {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = "Steady-state analysis";

  // Reads the model from `graphFile` when opened (Open).
  TStohAnalyze(model::TKelDesigner& document, std::filesystem::path graphFile, QWidget* parent = nullptr);

  performance::SteadyStateSession& Session() { return session_; }

 protected:
  void FillArguments() override;
  void WriteSettings() override;
  void ReadSettings() override;
  bool StartRun() override;
  bool StartEnabled() const override;
  QString StartHint() const override;
  Axes ResultAxes() const override;

 private:
  QWidget* BuildSettings();
  QWidget* BuildMethodGroups();
  void ArgumentChosen(int which, const QString& text);
  void ShowArgumentStates();

  performance::SteadyStateSession session_;
  ArgumentControls argument1_, argument2_;
  QRadioButton* gauss_ = nullptr;
  QRadioButton* seidel_ = nullptr;
  QLineEdit* precision_ = nullptr;
  QLineEdit* iterations_ = nullptr;
};

}  // namespace tessaly::gui
