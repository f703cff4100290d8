#include "model/KelDesigner.h"

#include <algorithm>
#include <cmath>

#include "formula/ExtendedArithmetic.h"
#include "model/ClassRegistry.h"
#include "model/ModelErrors.h"

namespace tessaly::model {

TKelDesigner::TKelDesigner(Host& host) : host_(host) {}

// Objects go without notifications, the whole document is going; each one
// leaves the list before it is destroyed so that a destructor that reaches
// back (an arc releasing the capture) finds the document consistent.
TKelDesigner::~TKelDesigner() {
  if (view_ != nullptr) view_->Unlink();
  selection_.clear();
  while (!objects_.empty()) {
    std::unique_ptr<TKelObject> last = std::move(objects_.back());
    objects_.pop_back();
    last.reset();
  }
}

TKelObject* TKelDesigner::FindObject(std::string_view name) const { return byName_.Find(name); }

std::string TKelDesigner::UniqueName(std::string_view prefix) const {
  std::string base(prefix);
  if (base.size() > 1 && base[0] == 'T') base.erase(0, 1);
  while (!base.empty() && base.back() >= '0' && base.back() <= '9') base.pop_back();
  for (long long n = 1;; ++n) {
    std::string candidate = base + std::to_string(n);
    if (FindObject(candidate) == nullptr) return candidate;
  }
}

TKelObject& TKelDesigner::Insert(std::unique_ptr<TKelObject> object) {
  TKelObject& inserted = *object;
  const std::string& name = inserted.Name();
  if (!name.empty()) {
    if (byName_.Find(name) != nullptr) throw ENameError(DuplicateNameMessage(name));
    byName_.Insert(inserted);
  }
  inserted.inDocument_ = true;
  objects_.push_back(std::move(object));
  ++generation_;
  return inserted;
}

TKelObject& TKelDesigner::CreateObject(const ClassInfo& info, double x, double y) {
  ClearSelection();
  TKelObject& object = Insert(info.create(*this));
  object.StoreBounds(x + View().ScrollX(), y + View().ScrollY(), object.Width(), object.Height());
  object.SetFlag(sfPending);
  object.SetName(UniqueName(object.GetNamePrefix()));
  object.Commit(0);
  return object;
}

void TKelDesigner::Rename(TKelObject& object, const std::string& name) {
  // An object inserted without a name (every object a reader makes) is
  // indexed under its first name in one probe of the index.
  if (object.inDocument_ && object.name_.empty() && !name.empty()) {
    object.name_ = name;
    if (byName_.InsertUnlessTaken(object) != nullptr) {
      object.name_.clear();
      throw ENameError(DuplicateNameMessage(name));
    }
    ++generation_;
    return;
  }
  // Objects not inserted yet only take the name; Insert indexes them.
  if (!name.empty()) {
    const TKelObject* holder = byName_.Find(name);
    if (holder != nullptr && holder != &object) throw ENameError(DuplicateNameMessage(name));
  }
  if (object.inDocument_ && !object.name_.empty()) byName_.Erase(object);
  object.name_ = name;
  if (object.inDocument_ && !name.empty()) byName_.Insert(object);
  ++generation_;
}

void TKelDesigner::Reserve(std::size_t count) {
  objects_.reserve(count);
  byName_.Reserve(count);
}

std::unique_ptr<TKelObject> TKelDesigner::Detach(TKelObject& object) {
  const auto at = std::find_if(objects_.begin(), objects_.end(),
                               [&](const std::unique_ptr<TKelObject>& o) { return o.get() == &object; });
  if (at == objects_.end()) return nullptr;
  std::unique_ptr<TKelObject> detached = std::move(*at);
  objects_.erase(at);
  object.inDocument_ = false;
  if (!object.Name().empty()) byName_.Erase(object);
  std::erase(selection_, &object);
  ReleaseCapture(&object);
  ++generation_;
  return detached;
}

void TKelDesigner::FreeObject(TKelObject& object) {
  object.Freeing();
  std::unique_ptr<TKelObject> detached = Detach(object);
  if (!detached) return;
  for (const auto& other : objects_) other->Notification(object);
}

void TKelDesigner::FreeMarked() {
  // Freeing one object may free others (a place its label, and through the
  // notification its arcs get marked), so the scan repeats until it frees
  // nothing, re-checking the index against the shrinking count.
  bool freed = true;
  while (freed) {
    freed = false;
    for (int i = ObjectCount() - 1; i >= 0; --i) {
      if (i >= ObjectCount()) continue;
      TKelObject& object = Objects(i);
      if (object.HasFlag(sfDeleting)) {
        FreeObject(object);
        freed = true;
      }
    }
  }
}

void TKelDesigner::DeleteSelection() {
  for (TKelObject* object : selection_) object->SetFlag(sfDeleting);
  selection_.clear();
  FreeMarked();
  SelectionChanged();
}

void TKelDesigner::DiscardAll() {
  for (const auto& object : objects_) object->SetFlag(sfDeleting);
  selection_.clear();
  FreeMarked();
}

void TKelDesigner::Clear() {
  updateLock_ = true;
  const bool hadSelection = !selection_.empty();
  selection_.clear();
  if (hadSelection && onSelectionChanged) onSelectionChanged();
  // First to last, each leaving the list before it is destroyed. The list is
  // turned round once, so that each leaves it from the end: leaving from the
  // front moved every other object each time, which made emptying a net of
  // tens of thousands of objects take longer than reading one.
  std::reverse(objects_.begin(), objects_.end());
  while (!objects_.empty()) {
    std::unique_ptr<TKelObject> first = std::move(objects_.back());
    objects_.pop_back();
    first.reset();
  }
  byName_.Clear();
  ReleaseCapture(nullptr);
  ++generation_;
  modified_ = false;
  updateLock_ = false;
  if (onSelectionChanged) onSelectionChanged();
}

void TKelDesigner::Refresh() {
  if (updateLock_) return;
  for (const auto& object : objects_) {
    if (object->HasFlag(sfDirty)) object->Refresh();
  }
  if (View().onRepaint) View().onRepaint();
  if (onRefreshed) onRefreshed();
}

void TKelDesigner::MarkAllDirty() {
  for (const auto& object : objects_) object->SetFlag(sfDirty);
}

void TKelDesigner::ReleaseCapture(const TKelObject* object) {
  for (CanvasView* view : {view_, &neutralView_}) {
    if (view == nullptr || view->CaptureObject() == nullptr) continue;
    if (object == nullptr || view->CaptureObject() == object) view->SetCapture(nullptr);
  }
}

TKelObject* TKelDesigner::ObjectAt(double x, double y) const {
  const double px = static_cast<double>(formula::RoundHalfEven(x));
  const double py = static_cast<double>(formula::RoundHalfEven(y));
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
    const graphics::Region* region = (*it)->GetRegion();
    if (region != nullptr && region->Contains(px, py)) return it->get();
  }
  return nullptr;
}

bool TKelDesigner::IsSelected(const TKelObject& object) const {
  return std::find(selection_.begin(), selection_.end(), &object) != selection_.end();
}

void TKelDesigner::SelectOnly(TKelObject* object) {
  selection_.clear();
  if (object != nullptr) selection_.push_back(object);
  SelectionChanged();
}

void TKelDesigner::AddToSelection(TKelObject& object) {
  if (!IsSelected(object)) selection_.push_back(&object);
}

void TKelDesigner::ClearSelection() {
  if (selection_.empty()) return;
  selection_.clear();
  SelectionChanged();
}

void TKelDesigner::SelectionChanged() {
  Refresh();
  if (onSelectionChanged) onSelectionChanged();
}

}  // namespace tessaly::model
