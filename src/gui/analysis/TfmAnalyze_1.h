#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>

#include "analysis/QtProgress.h"
#include "analysis/reachability/ReachabilitySession.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTreeView;

namespace tessaly::model {
class TKelDesigner;
}

namespace tessaly::gui {

class TextRowsModel;
class TfmHelp;

// The "Reachability Graph" window: the settings of a build, the build and
// the behavioural analysis with their progress and Stop, the graph and the
// balance as lists made on demand, the statistics and properties, and the
// step along an arc with its firing shown on the canvas. The logic is the
// session's; the window hands it what the user did and shows what it holds.
class TfmAnalyze_1 : public QDialog {
  Q_OBJECT

 public:
  // The pages of the page control, in order.
  enum Page { kControlsPage, kGraphPage, kBalancePage, kStatsPage };

  // `designerCaption` names the net in the graph files; `help` (may be
  // absent) shows the help page of the active page on F1.
  TfmAnalyze_1(model::TKelDesigner& document, const std::string& designerCaption, TfmHelp* help = nullptr,
               QWidget* parent = nullptr);
  ~TfmAnalyze_1() override;

  reachability::ReachabilitySession& Session() { return session_; }
  // Whether a build, an analysis or a step along an arc is under way.
  bool Busy() const { return busy_; }
  // The help context of the active page.
  int HelpContext() const;

  // Asks for the file "Save Graph" writes; an empty answer cancels.
  std::function<QString()> askSavePath;

 public slots:
  // The title bar and Esc end here: while work runs the window closes once
  // it is over.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* BuildControlsPage();
  QGroupBox* BuildSettingsGroup();
  QWidget* BuildGroupSettings();
  QGroupBox* BuildCommandsGroup();
  QWidget* BuildGraphPage();
  QWidget* BuildBalancePage();
  QWidget* BuildStatsPage();
  QTreeView* MakeListView(const char* name, const char* caption, TextRowsModel* model);
  QLayout* BuildButtonRow();

  // Column widths of the lists.
  static constexpr int kMarkingColumnWidth = 80;
  static constexpr int kBalanceNumberWidth = 30, kBalanceOpenWidth = 70, kBalancePlaceWidth = 30;
  void ConnectSettings();

  // Runs a command of the session with the window's controls disabled (but
  // Stop), reporting what it throws; a close asked for meanwhile follows it.
  void Run(const std::function<void()>& command);
  void ShowControls(const reachability::ReachabilityControls& controls);

  // --- commands
  void BuildGraph();
  void ShowBuildSettings();
  void AnalyseBehaviour();
  void StopClicked();
  void FollowArc();
  void SaveGraph();
  void CloseClicked();
  void FinishClose();

  // --- showing the session's state
  void ShowGraph();
  void FitPositionsColumn();
  void ShowStatistics();
  void ShowProperties();
  void RowChosen(int row);
  void ShowArcChoices();
  void SelectGraphRow(int row);
  void GroupSettingsToggled(bool on);
  void WaitFrame();

  model::TKelDesigner& document_;
  TfmHelp* help_;
  QtProgress progress_;
  reachability::ReachabilitySession session_;
  bool busy_ = false;
  bool closePending_ = false;
  bool closed_ = false;

  QTabWidget* pages_ = nullptr;
  // Settings.
  QSpinBox* spinEdit_ = nullptr;
  QCheckBox* resetInitial_ = nullptr;
  QCheckBox* unboundedControl_ = nullptr;
  QCheckBox* priorityMode_ = nullptr;
  QCheckBox* removeUnsteady_ = nullptr;
  QCheckBox* balanceCalculation_ = nullptr;
  QGroupBox* rgMethod_ = nullptr;
  QRadioButton* classical_ = nullptr;
  QRadioButton* tensorial_ = nullptr;
  QCheckBox* groupSettings_ = nullptr;
  QLabel* selectGroupLabel_ = nullptr;
  QComboBox* selectGroup_ = nullptr;
  // Commands.
  QPushButton* btBuild_ = nullptr;
  QPushButton* btAnalyse_ = nullptr;
  QProgressBar* gauge_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* btStop_ = nullptr;
  QPushButton* btClose_ = nullptr;
  QPushButton* btSaveGraph_ = nullptr;
  // The graph and balance pages.
  TextRowsModel* graphModel_ = nullptr;
  TextRowsModel* balanceModel_ = nullptr;
  QTreeView* lvGraf_ = nullptr;
  QTreeView* lvBalance_ = nullptr;
  QLabel* duration_ = nullptr;
  QComboBox* cbTrans_ = nullptr;
  QPushButton* btPrevious_ = nullptr;
  QPushButton* btNext_ = nullptr;
  // The stats page.
  QLabel* positions_ = nullptr;
  QLabel* transitions_ = nullptr;
  QLabel* links_ = nullptr;
  QLabel* markers_ = nullptr;
  QLabel* markingsFound_ = nullptr;
  QLabel* steadyMarkings_ = nullptr;
  QLabel* warning_ = nullptr;
  QLabel* limitReached_ = nullptr;
  QPlainTextEdit* properties_ = nullptr;
  TextRowsModel* countersModel_ = nullptr;
};

}  // namespace tessaly::gui
