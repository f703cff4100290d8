#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formula/ProgramLibrary.h"
#include "graphics/TextMeasurer.h"
#include "host/Host.h"
#include "model/CanvasView.h"
#include "model/KelObject.h"
#include "model/NameIndex.h"

namespace tessaly::model {

struct ClassInfo;

// The document: the one container of the net's objects, in document order.
// It finds them by name (without regard to case), names new ones, holds the
// selection, the update lock, the simulation mode and the graph list, and
// frees objects with the removal notification that lets dependants (arcs,
// labels) go too. How it is shown (scale, scroll, the mouse capture) belongs
// to the view it is shown in.

class TKelDesigner {
 public:
  explicit TKelDesigner(Host& host);
  ~TKelDesigner();
  TKelDesigner(const TKelDesigner&) = delete;
  TKelDesigner& operator=(const TKelDesigner&) = delete;

  Host& GetHost() const { return host_; }

  // --- objects, in document order
  int ObjectCount() const { return static_cast<int>(objects_.size()); }
  TKelObject& Objects(int index) const { return *objects_[static_cast<std::size_t>(index)]; }
  // The object with that name, compared without regard to case, or nullptr.
  TKelObject* FindObject(std::string_view name) const;
  // prefix (its leading "T" dropped when longer than one character, trailing
  // digits removed) + the first number from 1 that makes a free name.
  std::string UniqueName(std::string_view prefix) const;
  // Appends an object (the file reader, the canvas). It keeps its name, which
  // must be free; an empty name is allowed.
  TKelObject& Insert(std::unique_ptr<TKelObject> object);
  // Interactive creation: clears the selection, creates the class's object at
  // (x, y) plus the view's scroll offsets, flags it pending, names it and
  // commits it.
  TKelObject& CreateObject(const ClassInfo& info, double x, double y);
  // Removes the object (notifying every other object first) and destroys it.
  void FreeObject(TKelObject& object);
  // Frees every object marked for deletion, scanning from the last to the
  // first, until a scan frees nothing.
  void FreeMarked();
  void DeleteSelection();
  void DiscardAll();
  // Empties the document; the graph list stays.
  void Clear();
  // Room for `count` objects, so that reading a large file does not grow the
  // object list and the name index step by step.
  void Reserve(std::size_t count);
  // Changes every time an object is inserted, removed or renamed, so that
  // cached name lookups can tell that they must look again.
  std::uint64_t Generation() const { return generation_; }

  // --- refresh and repaint
  bool UpdateLock() const { return updateLock_; }
  void SetUpdateLock(bool locked) { updateLock_ = locked; }
  bool SimulationMode() const { return simulationMode_; }
  void SetSimulationMode(bool on) { simulationMode_ = on; }
  // Unless update-locked: Refresh every dirty object in order, then ask the
  // view to repaint.
  void Refresh();
  void MarkAllDirty();
  // Called when the selection changed (the editor's object inspector).
  std::function<void()> onSelectionChanged;
  // Called after every refresh that was not update-locked, so that what shows
  // the objects' values (the object inspector) follows changes made anywhere.
  std::function<void()> onRefreshed;

  // Whether the net was edited since it was last read, written or cleared.
  bool Modified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }

  // --- the view the document is shown in: the canvas's while one shows it,
  // otherwise the document's own neutral one (scale 1, no scroll, no
  // callbacks). Pixel geometry, hit regions and the capture go through it.
  CanvasView& View() const { return view_ != nullptr ? *view_ : neutralView_; }
  // The last object whose hit region holds the pixel (round(x), round(y)).
  TKelObject* ObjectAt(double x, double y) const;

  // --- selection
  const std::vector<TKelObject*>& Selection() const { return selection_; }
  bool IsSelected(const TKelObject& object) const;
  void SelectOnly(TKelObject* object);
  void AddToSelection(TKelObject& object);
  void ClearSelection();
  void SelectionChanged();

  // --- the simulation window's plot formulas
  std::vector<std::string>& GraphList() { return graphList_; }
  const std::vector<std::string>& GraphList() const { return graphList_; }

  void ShowError(const std::string& text) const { host_.ShowError(text); }

  // The compiled programs of the formula texts of this document's formulas.
  formula::ProgramLibrary& Programs() { return programs_; }

  // --- text sizes: the GUI installs a measurer over the real fonts (it keeps
  // owning it); until then an approximation serves.
  const graphics::TextMeasurer& Measurer() const {
    return measurer_ != nullptr ? *measurer_ : graphics::DefaultTextMeasurer();
  }
  void SetMeasurer(const graphics::TextMeasurer* measurer) { measurer_ = measurer; }

 private:
  friend class TKelObject;
  friend class CanvasView;
  // Gives the object its new name, refusing one another object holds.
  void Rename(TKelObject& object, const std::string& name);
  std::unique_ptr<TKelObject> Detach(TKelObject& object);
  // No view may keep a capture object that is going (null: every object).
  void ReleaseCapture(const TKelObject* object);

  Host& host_;
  // Before the objects, so that it outlives every formula that refers to it.
  formula::ProgramLibrary programs_;
  std::vector<std::unique_ptr<TKelObject>> objects_;
  NameIndex byName_;
  std::uint64_t generation_ = 0;
  std::vector<TKelObject*> selection_;
  bool updateLock_ = false;
  bool simulationMode_ = false;
  bool modified_ = false;
  std::vector<std::string> graphList_;
  const graphics::TextMeasurer* measurer_ = nullptr;
  // The canvas's view showing this document (set by CanvasView::Show), if any.
  CanvasView* view_ = nullptr;
  // Holds the capture of arcs and handles while no canvas shows the document.
  mutable CanvasView neutralView_;
};

}  // namespace tessaly::model
