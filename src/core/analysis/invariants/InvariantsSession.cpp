/*
 * Holds the six matrices of the structural-analysis window and drives the P and T eliminations
 * over them. The constructor fills every tab from the net's incidence matrix: the incidence and
 * step-by-step tabs start as C(P) and its transpose, the invariant tabs as identities, and each
 * Elimination works on one step-by-step matrix together with its invariant matrix. StepByStep and
 * Calculate advance the same two Elimination objects, P before T, so steps and a later Calculate
 * continue one computation. The property lines and the memo are set only when Calculate runs both
 * eliminations to their end.
 */
#include "analysis/invariants/InvariantsSession.h"

#include <algorithm>
#include <stdexcept>

#include "analysis/invariants/IncidenceMatrix.h"
#include "analysis/invariants/InvariantFile.h"
#include "analysis/invariants/InvariantProperties.h"
#include "host/Progress.h"

namespace tessaly::invariants {

namespace {

struct TabInfo {
  std::string_view caption;
  int helpContext;
};

// Indexed by InvariantsTab; the P and T tabs of each kind share one help context.
constexpr TabInfo kTabs[kTabCount] = {
    {"P Incidence matrix", 680}, {"S-b-S matrix", 710}, {"P Invariant matrix", 690},
    {"T Incidence matrix", 680}, {"S-b-S matrix", 710}, {"T Invariant matrix", 690},
};

void CheckTab(int tab) {
  if (tab < 0 || tab >= kTabCount) throw std::out_of_range("no invariants tab " + std::to_string(tab));
}

// The identity with the given labels as columns; the elimination names rows.
T2DMatrix Identity(const std::vector<std::string>& labels) {
  T2DMatrix d;
  // The label list carries the corner cell at entry 0, so labels {"", "p1", "p2"} give a 2 by 2
  // identity.
  const int n = static_cast<int>(labels.size()) - 1;
  d.SetSize(n, n);
  for (int i = 0; i < n; ++i) d.Set(i, i, 1);
  // Only the column labels are set; the row labels stay the lone corner entry.
  d.ColLabels() = labels;
  return d;
}

}  // namespace

std::string_view TabCaption(int tab) {
  CheckTab(tab);
  return kTabs[tab].caption;
}

int TabHelpContext(int tab) {
  CheckTab(tab);
  return kTabs[tab].helpContext;
}

InvariantsSession::InvariantsSession(const model::TKelDesigner& document) {
  std::optional<NetStructure> net = BuildNetStructure(document);
  // A net with a continuous place has already raised its own InvariantsError inside
  // BuildNetStructure.
  if (!net) throw InvariantsError(kNotStructure);
  T2DMatrix& cp = matrices_[kTabPStepByStep];
  T2DMatrix& ct = matrices_[kTabTStepByStep];
  cp = std::move(net->incidence);
  // Transposing makes transitions the rows, so the T computation runs the same elimination as the
  // P one.
  ct = cp.Transposed();
  matrices_[kTabPInvariants] = Identity(cp.RowLabels());
  matrices_[kTabTInvariants] = Identity(ct.RowLabels());
  // The incidence tabs are separate copies, so the step-by-step matrices can change without
  // touching them.
  matrices_[kTabPIncidence] = cp;
  matrices_[kTabTIncidence] = ct;
  initialTokens_ = std::move(net->initialTokens);
  // The column counts are taken before either elimination runs, so the gauge has a fixed total.
  pColumns_ = cp.Cols();
  tColumns_ = ct.Cols();
  p_ = std::make_unique<Elimination>(cp, matrices_[kTabPInvariants]);
  t_ = std::make_unique<Elimination>(ct, matrices_[kTabTInvariants]);
}

InvariantsSession::~InvariantsSession() = default;

void InvariantsSession::Calculate() {
  Progress silent;
  Calculate(silent);
}

bool InvariantsSession::Calculate(Progress& progress) {
  stepInProgress_ = false;
  // A finished elimination counts all its columns: it may end early.
  const auto percentDone = [this] {
    // For example, P with 4 columns finished early after 2, and T with 1 of 3 done, gives 4 + 1 =
    // 5 of 7, so 71 percent.
    const int done = (p_->Finished() ? pColumns_ : p_->ColumnsDone()) + (t_->Finished() ? tColumns_ : t_->ColumnsDone());
    // The 64-bit product keeps 100 * done from overflowing, and the floor of 1 avoids a division
    // by zero when both counts are 0.
    return static_cast<int>(100LL * done / std::max(1, pColumns_ + tColumns_));
  };
  struct Computation {
    Elimination& elimination;
    bool& notFound;
  };
  // P is run to its end before T starts; a stop returns from inside the loop and leaves T
  // untouched if P was still running.
  for (const Computation& computation : {Computation{*p_, pNotFound_}, Computation{*t_, tNotFound_}}) {
    while (!computation.elimination.Step()) {
      progress.SetGauge(percentDone());
      progress.ProcessEvents();
      if (progress.StopRequested()) {
        // The computation stands part way, as after steps, so the window treats it as a step in
        // progress.
        stepInProgress_ = true;
        return false;
      }
    }
    // Recorded only once the elimination is over; NotFoundShown reads this flag.
    computation.notFound = !computation.elimination.Found();
  }
  progress.SetGauge(100);
  // Built from the invariant matrices as the eliminations left them.
  propertyLines_ = invariants::PropertyLines(matrices_[kTabPInvariants], p_->Found(), matrices_[kTabTInvariants], t_->Found(),
                                 initialTokens_);
  memoVisible_ = true;
  return true;
}

void InvariantsSession::StepByStep() {
  // The press shows the working matrix it changed.
  if (!p_->Finished()) {
    stepInProgress_ = true;
    currentTab_ = kTabPStepByStep;
    // Found is read only when this step ended the elimination.
    if (p_->Step()) pNotFound_ = !p_->Found();
  } else if (!t_->Finished()) {
    stepInProgress_ = true;
    currentTab_ = kTabTStepByStep;
    if (t_->Step()) tNotFound_ = !t_->Found();
  }
  // Recomputed after the step, so it stays set until both eliminations are finished; a press after
  // both are over only clears it.
  stepInProgress_ = !(p_->Finished() && t_->Finished());
}

std::filesystem::path InvariantsSession::SaveToFile(const std::filesystem::path& chosen) const {
  const std::filesystem::path path = WithInvariantExtension(chosen);
  // Saves whichever tab is current, including the step-by-step tab that StepByStep last switched
  // to.
  SaveInvariantFile(path, matrices_[static_cast<std::size_t>(currentTab_)]);
  return path;
}

void InvariantsSession::SelectTab(int tab) {
  CheckTab(tab);
  currentTab_ = tab;
}

const T2DMatrix& InvariantsSession::Matrix(int tab) const {
  CheckTab(tab);
  return matrices_[static_cast<std::size_t>(tab)];
}

bool InvariantsSession::NotFoundShown(int tab) const {
  CheckTab(tab);
  switch (tab) {
    case kTabPStepByStep:
    case kTabPInvariants: return pNotFound_;
    case kTabTStepByStep:
    case kTabTInvariants: return tNotFound_;
    // The incidence tabs always show their grid.
    default: return false;
  }
}

std::vector<std::vector<std::string>> InvariantsSession::Grid(int tab) const { return GridCells(Matrix(tab)); }

}  // namespace tessaly::invariants
