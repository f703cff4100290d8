#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "analysis/WindowProgress.h"
#include "analysis/performance/MeasureSelection.h"
#include "analysis/performance/SweepGrid.h"

class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QVBoxLayout;

namespace tessaly::model {
class TKelDesigner;
}
namespace tessaly::performance {
class MeasureSession;
}

namespace tessaly::gui {

// One sweep argument's controls: its list and the Initial, Final and Step
// fields.
struct ArgumentControls {
  QGroupBox* group = nullptr;
  QComboBox* choice = nullptr;
  QLineEdit* initial = nullptr;
  QLineEdit* final = nullptr;
  QLineEdit* step = nullptr;

  // The fields as the session reads them, and back after it read them (a
  // refused field carries " ??" and takes the focus).
  void WriteTo(performance::SweepRange& range) const;
  void ReadFrom(const performance::SweepRange& range);
};

// What the steady-state and the transient windows share: the values list
// with its buttons, the "RG builder settings", Start/Break with the two
// status lines and the gauge, the "Results" page with "Save As", and the
// "Graph preview" with the big chart and the 3-D view. A derived window adds
// its own settings and hands its session to Attach.
class MeasureWindow : public QDialog {
  Q_OBJECT

 public:
  // The pages, in order.
  enum Page { kValuesPage, kResultsPage };

  ~MeasureWindow() override;

  // The window is about to be shown: reads the graph and fills the argument
  // lists. False when it must not open (its dead markings were refused).
  bool Open();
  bool Running() const { return running_; }

  // The selection dialog's answer becomes items; a Change replaces the
  // selected row's item with it.
  void AddChosen(const performance::MeasureChoice& choice);
  void ReplaceSelected(const performance::MeasureChoice& choice);
  // What the selection dialog offers: the model's places and transitions
  // and the kind names.
  performance::MeasureLists Lists();
  // The selected row's kind and object, for a Change.
  std::optional<performance::MeasureChoice> SelectedChoice() const;

  // Asks for the file "Save As" writes; an empty answer cancels.
  std::function<QString()> askSavePath;

  // The visible items as the list shows them, row by row.
  void ShowItems();

 public slots:
  // The title bar and Esc: a run is broken first and the window closes
  // when it is over.
  void reject() override;

 protected:
  MeasureWindow(model::TKelDesigner& document, const QString& caption, QWidget* parent);

  // The derived window's constructor calls this last, with its session
  // (built on Progress()) and its own settings widget.
  void Attach(performance::MeasureSession& session, QWidget* settings);
  QtProgress& Progress() { return progress_; }
  model::TKelDesigner& Document() { return document_; }

  // A group with an argument's list and its three fields.
  ArgumentControls MakeArgumentGroup(const QString& title, const char* name, const QString& stepCaption,
                                     const performance::SweepRange& range);
  QGroupBox* RebuildGroup() const { return rebuildGroup_; }
  // The argument choices of the model, "None" first.
  std::vector<std::string> ArgumentChoices() const;

  // --- what the derived window knows
  // Fills its argument lists once the model is read.
  virtual void FillArguments() = 0;
  // Hands the widgets' texts to the session, and reads back what it changed.
  virtual void WriteSettings() = 0;
  virtual void ReadSettings() = 0;
  // Starts the session's run; false when it did not start.
  virtual bool StartRun() = 0;
  // Whether Break gives Start its caption back at once rather than when
  // the run is over.
  virtual bool CaptionBackOnBreak() const { return false; }
  virtual bool StartEnabled() const = 0;
  virtual QString StartHint() const = 0;
  // The axes of the results: the first argument's text and values, the
  // second's.
  struct Axes {
    std::string argument1, argument2;
    std::vector<double> values1, values2;
  };
  virtual Axes ResultAxes() const = 0;

  // Start's caption, enabling and hint after a settings change.
  void ShowStartState();
  void ShowRebuildSettings(bool enabled);

 private:
  QWidget* BuildValuesPage(QWidget* settings);
  QGroupBox* BuildValuesGroup();
  QGroupBox* BuildRebuildGroup();
  QGroupBox* BuildPreviewGroup();
  QWidget* BuildResultsPage();
  QVBoxLayout* BuildStatusArea();
  void WriteRebuildSettings();

  // --- the values list's buttons
  void AddClicked();
  void ChangeClicked();
  void DeleteClicked();
  void ClearClicked();
  int SelectedItem() const;

  void StartClicked();
  void ShowListing();
  void SaveAs();
  void ShowPreview();
  void ShowBig();
  void ShowThreeD();
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  model::TKelDesigner& document_;
  WindowProgress progress_;
  performance::MeasureSession* session_ = nullptr;
  bool running_ = false;
  bool breakPressed_ = false;
  bool closePending_ = false;

  QTabWidget* pages_ = nullptr;
  QWidget* settings_ = nullptr;
  QTreeWidget* lvValues_ = nullptr;
  QPushButton* btAdd_ = nullptr;
  QPushButton* btChange_ = nullptr;
  QPushButton* btDelete_ = nullptr;
  QPushButton* btClear_ = nullptr;
  QGroupBox* rebuildGroup_ = nullptr;
  QCheckBox* resetInitial_ = nullptr;
  QCheckBox* unboundedControl_ = nullptr;
  QCheckBox* priorityMode_ = nullptr;
  QCheckBox* removeUnsteady_ = nullptr;
  QSpinBox* markingsLimit_ = nullptr;
  QComboBox* algorithm_ = nullptr;
  QChart* chart_ = nullptr;
  QChartView* chartView_ = nullptr;
  QPushButton* bt3D_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QPushButton* btSaveAs_ = nullptr;
  QLabel* status1_ = nullptr;
  QLabel* status2_ = nullptr;
  QProgressBar* gauge_ = nullptr;
  QPushButton* btStart_ = nullptr;
};

}  // namespace tessaly::gui
