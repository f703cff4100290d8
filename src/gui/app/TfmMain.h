#pragma once

#include <QImage>
#include <QMainWindow>
#include <filesystem>
#include <memory>
#include <string>

#include "app/QtHost.h"
#include "model/KelDesigner.h"
#include "model/NetFileSession.h"

class QAction;
class QComboBox;
class QMenu;

namespace tessaly::gui {

class QtTextMeasurer;
class TComponentPalette;
class TfmHelp;
class TfmDesignerForm;
class TfmPropertyInspector;
class TfmSamples;

// The main window: the strip at the top of the screen that carries the
// menu, the zoom box and the component palette. Its file session holds the
// one document, drawn in the designer window.
class TfmMain : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = " Tessaly  Release v2.4";

  explicit TfmMain(QWidget* parent = nullptr);
  ~TfmMain() override;

  QAction* ExitAction() const { return exitAction_; }
  model::TKelDesigner& Document() const { return files_->Document(); }
  TfmDesignerForm& Designer() { return *designer_; }
  TfmPropertyInspector& Inspector() { return *inspector_; }
  TComponentPalette& Palette() { return *palette_; }
  TfmHelp& Help() { return *help_; }
  TfmSamples& Samples() { return *samples_; }
  QAction* SamplesButton() const { return samplesButton_; }
  // Reads a net into the document (a failed read leaves it as it was and
  // says why) and names it in the designer window's caption.
  bool OpenNet(const std::string& path);
  model::NetFileSession& Files() { return *files_; }
  // What the last reachability window left: a completed graph opens the
  // performance analyses, a graph without dead markings the steady one.
  struct PerformanceAvailability {
    bool performance = false, steady = false;
  };
  const PerformanceAvailability& Availability() const { return availability_; }
  // The picture of the whole net (every object, mode 0) at its extent.
  QImage NetBitmap() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildMenus();
  void BuildFileMenu();
  void BuildEditMenu();
  void BuildAnalysisMenu();
  void BuildHelpMenu();
  void BuildToolBar();
  void ShowCaption();
  // The designer window goes below this strip, as wide as it, down to the
  // bottom of the screen.
  void PlaceDesigner();
  // The object inspector's top is at the bottom of this strip, its right
  // edge at the strip's right edge.
  void PlaceInspector();
  void ExportBitmap();
  void CopyToClipboard();
  void EditObjectsProperties();
  void Simulate();
  void ReachabilityGraph();
  void StructuralAnalysis();
  template <class Window>
  void PerformanceAnalysis();
  void SteadyAnalysis();
  void TransientAnalysis();
  void ShowAvailability();
  // The samples window goes directly below the object inspector.
  void PlaceSamples();
  void ToggleSamples();
  // After a net was written: the samples list may have gained the file.
  void RefreshSamples();

  QtHost host_;
  std::unique_ptr<QtTextMeasurer> measurer_;
  std::unique_ptr<model::NetFileSession> files_;
  TfmDesignerForm* designer_ = nullptr;
  TfmPropertyInspector* inspector_ = nullptr;
  TComponentPalette* palette_ = nullptr;
  TfmHelp* help_ = nullptr;
  TfmSamples* samples_ = nullptr;
  QAction* samplesButton_ = nullptr;
  QComboBox* scale_ = nullptr;
  QAction* exitAction_ = nullptr;
  QMenu* performanceMenu_ = nullptr;
  QAction* steadyAction_ = nullptr;
  QAction* transientAction_ = nullptr;
  PerformanceAvailability availability_;
  // The graph file the last reachability window wrote.
  std::filesystem::path lastGraph_;
  bool placed_ = false;
};

}  // namespace tessaly::gui
