#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/invariants/Elimination.h"
#include "analysis/invariants/T2DMatrix.h"

namespace tessaly {
class Progress;
}

namespace tessaly::model {
class TKelDesigner;
}

namespace tessaly::invariants {

// The tabs of the window, in order.
enum InvariantsTab : int {
  kTabPIncidence = 0,
  kTabPStepByStep = 1,
  kTabPInvariants = 2,
  kTabTIncidence = 3,
  kTabTStepByStep = 4,
  kTabTInvariants = 5,
};
inline constexpr int kTabCount = 6;

// The window's caption, the narrowest it may become, and its save filter.
inline constexpr const char* kInvariantsCaption = "Structural Analysis";
inline constexpr int kInvariantsMinimumWidth = 540;
inline constexpr const char* kInvariantsFileFilter = "Invariants Matrix File (*.imf)|*.imf";

// The panel shown instead of the grid on a tab whose computation found
// nothing.
inline constexpr const char* kInvariantsNotFound = "Invariants Not Found !";

std::string_view TabCaption(int tab);
int TabHelpContext(int tab);

// The "Structural Analysis" window without its widgets: the six matrices,
// "Calculate", "Step-by-step", the tabs with their "not found" panels and
// help contexts, the property lines and "Save to file". The window maps its
// controls onto this.
//
// "Step-by-step" eliminates one column per press: the P computation first,
// and once it is over, the T computation. "Calculate" finishes both from
// wherever the steps left them; pressed again it reports the same result.
class InvariantsSession {
 public:
  // Builds the matrices from the document's net as it is now. Raises
  // InvariantsError: "Not structure !" for a net without places or without
  // transitions, and a refusal for a net with a continuous place.
  explicit InvariantsSession(const model::TKelDesigner& document);
  ~InvariantsSession();
  InvariantsSession(const InvariantsSession&) = delete;
  InvariantsSession& operator=(const InvariantsSession&) = delete;

  // --- commands. Both raise InvariantsError when an elimination would pass
  // the row limit; what was done up to the column that stopped stays.
  void Calculate();
  // The same, reporting after every column how much of both eliminations is
  // done (the gauge) and dispatching events there. Returns false when the
  // progress asks to stop: both computations then stand where they were
  // stopped, as after steps, no property lines are written, and Calculate
  // later goes on from there.
  bool Calculate(Progress& progress);
  // Also makes the S-b-S tab of the computation it advanced the current tab.
  void StepByStep();
  // Returns the name the file was written under (".imf" added to a name
  // without "."). Raises text::TextFileError.
  std::filesystem::path SaveToFile(const std::filesystem::path& chosen) const;

  // --- tabs
  void SelectTab(int tab);
  int CurrentTab() const { return currentTab_; }
  int HelpContext() const { return TabHelpContext(currentTab_); }
  const T2DMatrix& Matrix(int tab) const;
  // The tab shows "Invariants Not Found !" instead of its grid.
  bool NotFoundShown(int tab) const;
  // The grid's cells: row 0 the column labels, column 0 the row labels.
  std::vector<std::vector<std::string>> Grid(int tab) const;

  // --- flags and the memo
  bool PInvariantsNotFound() const { return pNotFound_; }
  bool TInvariantsNotFound() const { return tNotFound_; }
  bool StepInProgress() const { return stepInProgress_; }
  // Columns eliminated so far.
  int PStepCounter() const { return p_->ColumnsDone(); }
  int TStepCounter() const { return t_->ColumnsDone(); }
  bool PFinished() const { return p_->Finished(); }
  bool TFinished() const { return t_->Finished(); }
  bool MemoVisible() const { return memoVisible_; }
  const std::vector<std::string>& PropertyLines() const { return propertyLines_; }
  const std::vector<double>& InitialTokens() const { return initialTokens_; }

 private:
  std::array<T2DMatrix, kTabCount> matrices_;
  std::vector<double> initialTokens_;
  std::unique_ptr<Elimination> p_, t_;
  bool pNotFound_ = false, tNotFound_ = false, stepInProgress_ = false, memoVisible_ = false;
  int currentTab_ = kTabPIncidence;
  std::vector<std::string> propertyLines_;
  // The columns each elimination starts with, for the gauge.
  int pColumns_ = 0, tColumns_ = 0;
};

}  // namespace tessaly::invariants
