#pragma once

#include "analysis/MeasureWindow.h"
#include "analysis/performance/TransientSession.h"

namespace tessaly::gui {

// The "Transient analysis" window: the shared values, runs and results of a
// measure window over time, with an optional second argument and the
// uniformization's settings.
class TTransAnalyze : public MeasureWindow {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = "Transient analysis";

  // Reads the model from `graphFile` when opened (Open).
  TTransAnalyze(model::TKelDesigner& document, std::filesystem::path graphFile, QWidget* parent = nullptr);

  performance::TransientSession& Session() { return session_; }

 protected:
  void FillArguments() override;
  void WriteSettings() override;
  void ReadSettings() override;
  bool StartRun() override;
  bool CaptionBackOnBreak() const override { return true; }
  bool StartEnabled() const override { return true; }
  QString StartHint() const override { return {}; }
  Axes ResultAxes() const override;

 private:
  QWidget* BuildSettings();
  QWidget* BuildAdditionalSettings();
  void Argument2Chosen(const QString& text);
  void ShowArgumentStates();

  performance::TransientSession session_;
  ArgumentControls time_, argument2_;
  QLineEdit* normalization_ = nullptr;
  QLineEdit* precisionIndex_ = nullptr;
};

}  // namespace tessaly::gui
