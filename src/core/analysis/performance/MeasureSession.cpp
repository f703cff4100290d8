/*
 * Ties one document, progress display and graph file to a single CalcEngine. Open loads the graph
 * and builds the generator, reporting any failure through the document's host. Item edits pass
 * straight to the engine and clear resultsReady_. Break requests reach the engine's work through
 * breakAware_, which watches breakRequested_.
 */
#include "analysis/performance/MeasureSession.h"

#include <algorithm>
#include <new>
#include <optional>

#include "analysis/performance/BreakableProgress.h"
#include "analysis/performance/MarkovMemory.h"
#include "analysis/performance/Listing.h"
#include "analysis/performance/MacroStateFormula.h"
#include "host/Progress.h"
#include "model/KelDesigner.h"

namespace tessaly::performance {

MeasureSession::MeasureSession(model::TKelDesigner& document, Progress& progress, std::filesystem::path graphFile,
                               bool acceptAbsorbing)
    : document_(document),
      progress_(progress),
      breakAware_(std::make_unique<BreakableProgress>(progress, breakRequested_)),
      engine_(document),
      arguments_(engine_, *breakAware_, graphFile),
      graphFile_(std::move(graphFile)),
      acceptAbsorbing_(acceptAbsorbing) {
  arguments_.acceptAbsorbing = acceptAbsorbing;
}

MeasureSession::~MeasureSession() = default;

bool MeasureSession::Open() {
  // Reset first, so a later successful Open does not keep an earlier refusal.
  refused_ = false;
  try {
    // A false load is the markings-limit case: the message is shown but refused_ stays false, so
    // the window still opens.
    if (!engine_.LoadGraph(graphFile_, acceptAbsorbing_)) {
      document_.GetHost().ShowError(kLimitExceededMessage);
      return false;
    }
    engine_.BuildGenerator();
  } catch (const GraphRefused& refusal) {
    refused_ = true;
    document_.GetHost().ShowError(refusal.what());
    return false;
  } catch (const std::bad_alloc&) {
    refused_ = true;
    document_.GetHost().ShowError(MarkovOutOfMemoryMessage());
    return false;
  }
  return true;
}

void MeasureSession::AddItem(MeasureKind kind, const std::string& objectText) {
  engine_.Add(kind, objectText);
  resultsReady_ = false;
}

bool MeasureSession::MacroStateSettable(const std::string& text) {
  const std::optional<std::string> error = MacroStateFormulaError(document_, text);
  if (error) document_.GetHost().ShowError(*error);
  return !error;
}

void MeasureSession::DeleteItem(std::size_t index) {
  engine_.DeleteItem(index);
  resultsReady_ = false;
}

void MeasureSession::ClearItems() {
  engine_.ClearItems();
  resultsReady_ = false;
}

bool MeasureSession::HasVisibleItems() const {
  // An empty item list gives false.
  return std::any_of(engine_.Items().begin(), engine_.Items().end(), [](const AnalyzeItem& item) { return item.visible; });
}

void MeasureSession::BackToIdle() {
  running_ = false;
  progress_.SetStatus(kIdleStatus);
  iterationsStatus_ = kNoIterationsStatus;
  progress_.SetGauge(5);
}

void MeasureSession::ShowRefusal(const GraphRefused& refusal) {
  resultsReady_ = false;
  // Dropping the listing keeps SaveListing from writing output of the abandoned run.
  listing_.clear();
  document_.GetHost().ShowError(refusal.what());
}

void MeasureSession::SaveListing(std::filesystem::path path) const { SaveListingFile(std::move(path), listing_); }

}  // namespace tessaly::performance
