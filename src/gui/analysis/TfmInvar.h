#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <string>

#include "analysis/QtProgress.h"
#include "analysis/invariants/InvariantsSession.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTableView;

namespace tessaly::model {
class TKelDesigner;
}

namespace tessaly::gui {

class InvariantsGridModel;

// The "Structural Analysis" window: the six matrices of the net's invariants
// on tabs, "Calculate", "Step-by-step", "Save to file" and the property lines
// below the grid. The session does the work; this class maps the controls
// onto it.
//
// An elimination can take seconds on a net with many alternative paths. It
// runs here, between window events: the gauge moves after every column, the
// window repaints, and a close request stops it at the next column and then
// closes the window.
class TfmInvar : public QDialog {
  Q_OBJECT

 public:
  // Builds the matrices from the document's net. Raises
  // invariants::InvariantsError when the net has no structure to analyse.
  explicit TfmInvar(const model::TKelDesigner& document, QWidget* parent = nullptr);
  ~TfmInvar() override;

  const invariants::InvariantsSession& Session() const { return session_; }
  int HelpContext() const { return session_.HelpContext(); }
  bool Working() const { return working_; }

 public slots:
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void Calculate();
  void StepByStep();
  void SaveToFile();
  void TabChosen(int tab);
  // The current tab's matrix, or the "not found" panel in its place.
  void ShowTab();
  void ShowMemo();
  // Runs an elimination with the commands that would start another one
  // disabled, and shows its refusal if it raises one. False when the window
  // was closed meanwhile, or work was already running.
  bool Work(const std::function<void()>& elimination);
  void SetWorking(bool working);
  void ShowError(const std::string& text);

  invariants::InvariantsSession session_;
  InvariantsGridModel* model_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QTableView* grid_ = nullptr;
  QLabel* notFound_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QProgressBar* gauge_ = nullptr;
  QPushButton* calculate_ = nullptr;
  QPushButton* step_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* close_ = nullptr;
  bool working_ = false;
  // A close request during work: it stops the elimination, and the window
  // closes once the elimination has returned.
  bool closePending_ = false;
  // The elimination's gauge; a close request during work is its stop.
  QtProgress progress_;
  QPointer<QWidget> focusBeforeWork_;
};

// The "Structural analysis" command: builds the matrices of the document's
// net and shows the window modally. A net without places or transitions gets
// "Not structure !" and a net the analysis refuses gets its message, both
// without a window.
void RunStructuralAnalysis(QWidget* parent, model::TKelDesigner& document);

}  // namespace tessaly::gui
