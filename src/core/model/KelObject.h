#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "graphics/Region.h"
#include "model/CanvasEvent.h"
#include "model/PnmlIdentity.h"

namespace tessaly::graphics {
class Canvas;
}

namespace tessaly::xml {
class TvelXMLNode;
}

namespace tessaly::model {

class TKelDesigner;
class CanvasView;
class PropertyTable;

// The state flags of an object.
enum StateFlag : std::uint8_t {
  sfLoading = 1,   // created by the net file reader, not complete yet
  sfPending = 2,   // being created on the canvas
  sfDirty = 4,     // geometry or appearance changed; Refresh clears it
  sfDeleting = 8,  // marked for deletion; the next scan frees it
  sfDragging = 16,
};

// How an object writes itself into its "object" element of a net file and
// reads itself back: attributes in the first pass, references (formulas) in
// the second, once every object of the file exists.
class IXMLStorable {
 public:
  virtual ~IXMLStorable() = default;
  virtual void SaveToNode(xml::TvelXMLNode& node) const = 0;
  virtual void LoadFromNode(const xml::TvelXMLNode& node) = 0;
  virtual void LoadReferences(const xml::TvelXMLNode& node) = 0;
};

// The quantities an object exposes to formulas, plots and analyses under
// upper-case names (TOKENS, WEIGHT, DELAY, ...).
class IVariableSource {
 public:
  virtual ~IVariableSource() = default;
  virtual int VariableCount() const = 0;
  virtual std::string VariableName(int index) const = 0;
  // The value of the variable with exactly this (upper-case) name; 0 for any
  // other name.
  virtual double VariableValue(std::string_view name) const = 0;
};

class TKelNode;

// Every thing that can stand on the drawing. The document owns its objects;
// an object knows its document and owns its sub-objects (formulas, pivot
// points). Geometry is in model units (pixels at scale 1, before scrolling).
class TKelObject : public IXMLStorable {
 public:
  explicit TKelObject(TKelDesigner& document);
  ~TKelObject() override;
  TKelObject(const TKelObject&) = delete;
  TKelObject& operator=(const TKelObject&) = delete;

  // The registered class name, as the net file stores it ("TclsNodeDiscrete").
  virtual std::string_view ClassName() const = 0;

  TKelDesigner& Document() const { return document_; }
  // The view the document is shown in, which gives the pixel geometry.
  CanvasView& View() const;

  const std::string& Name() const { return name_; }
  // Renames through the document's rules: a valid identifier (or empty), not
  // taken by another object without regard to case. Throws ENameError.
  void SetName(const std::string& name);
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }
  const std::string& Group() const { return group_; }
  void SetGroup(std::string group) { group_ = std::move(group); }

  double Left() const { return left_; }
  double Top() const { return top_; }
  double Width() const { return width_; }
  double Height() const { return height_; }
  // Store a changed value, mark dirty and refresh the document.
  void SetLeft(double value);
  void SetTop(double value);

  // Pixel geometry: model × scale − scroll.
  double PixelLeft() const;
  double PixelTop() const;
  double PixelWidth() const;
  double PixelHeight() const;
  // Centre of the object's pixel rectangle.
  graphics::PointF PixelCentre() const;

  std::uint8_t Flags() const { return flags_; }
  bool HasFlag(StateFlag flag) const { return (flags_ & flag) != 0; }
  void SetFlag(StateFlag flag) { flags_ |= flag; }
  void ClearFlag(StateFlag flag) { flags_ &= static_cast<std::uint8_t>(~flag); }
  bool IsLoading() const { return HasFlag(sfLoading); }

  // The virtual operations every object answers, in the order of their slots.
  // `PlaceAt` gets the click that placed the object; it returns true to
  // reject the new object (it is then freed).
  virtual bool PlaceAt(const CanvasEvent& event);
  virtual std::string_view GetKindName() const = 0;
  virtual void Commit(int value);
  virtual void BeginDrag() {}
  virtual void EndDrag() {}
  virtual void PropertiesChanged() {}
  virtual void SavePosition();
  virtual void RestorePosition();
  virtual std::string_view GetNamePrefix() const { return "KelObject"; }
  // Mouse events, in pixels of the view.
  virtual void MouseDown(const CanvasEvent& event);
  virtual void MouseUp(const CanvasEvent& event);
  virtual void DoubleClick(const CanvasEvent& event);
  virtual void MouseMove(const CanvasEvent& event);
  virtual void Refresh() { ClearFlag(sfDirty); }
  // Draws the object at its pixel position; a non-zero mode highlights it
  // as a selection does. An object without a look draws nothing.
  virtual void Paint(graphics::Canvas& canvas, int mode) const {
    (void)canvas;
    (void)mode;
  }
  virtual void SetBounds(double left, double top, double width, double height);
  virtual void MoveBy(double dx, double dy);
  // The hit region in pixels, or nullptr when the object has none.
  virtual const graphics::Region* GetRegion() const { return nullptr; }
  // Called once after a whole file has been read.
  virtual void Loaded() {}
  // `removed` is about to leave the document.
  virtual void Notification(TKelObject& removed);
  // Called by the document just before it destroys this object, while the
  // rest of the document is intact (places free their label here).
  virtual void Freeing() {}

  // The object's variables, for objects that expose any.
  virtual const IVariableSource* AsVariableSource() const { return nullptr; }
  // The object as a place or transition, which arcs join; null for any other.
  // Reading a net asks this of both ends of every arc, and a virtual call is
  // much cheaper than a dynamic_cast across the places' two bases.
  virtual TKelNode* AsNode() { return nullptr; }

  // Common attributes: name, left, top, width, height, group.
  void SaveToNode(xml::TvelXMLNode& node) const override;
  void LoadFromNode(const xml::TvelXMLNode& node) override;
  void LoadReferences(const xml::TvelXMLNode&) override {}

  // The published properties, in the order the object inspector lists them.
  virtual const PropertyTable& Properties() const;

  // The objects that hang on this one (arcs on their places and transitions,
  // connectors on their shapes), so that moving or redrawing it reaches them
  // without a walk over the whole document.
  const std::vector<TKelObject*>& Dependants() const { return dependants_; }
  void MarkDependantsDirty();

  // The PNML id and name the object came with, or null for an object that
  // did not come from PNML. The net file does not store it.
  const PnmlIdentity* Pnml() const { return pnml_ ? &*pnml_ : nullptr; }
  void SetPnml(PnmlIdentity identity) { pnml_ = std::move(identity); }

 protected:
  // Geometry without notification, for subclasses and the file reader.
  void StoreBounds(double left, double top, double width, double height);
  // Mark dirty and refresh the document.
  void Changed();

  // Points `end` (a member of this object) at `target`, keeping the
  // dependant lists of the old and the new end up to date.
  template <class T>
  void AttachEnd(T*& end, T* target) {
    if (end == target) return;
    if (end != nullptr) end->RemoveDependant(*this);
    end = target;
    if (end != nullptr) end->AddDependant(*this);
  }
  // An object this one depends on is being destroyed without a removal
  // notification (the whole document goes): forget every pointer to it.
  virtual void DependencyDestroyed(TKelObject&) {}

  double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  double savedLeft_ = 0, savedTop_ = 0;

 private:
  friend class TKelDesigner;

  TKelDesigner& document_;
  std::string name_;
  int tag_ = 0;
  std::string group_;
  void AddDependant(TKelObject& dependant) {
    // A place or transition mostly carries a few arcs: one allocation, not
    // one per doubling.
    if (dependants_.capacity() == 0) dependants_.reserve(4);
    dependants_.push_back(&dependant);
  }
  void RemoveDependant(TKelObject& dependant);

  std::uint8_t flags_ = 0;
  bool inDocument_ = false;
  std::vector<TKelObject*> dependants_;
  // Held in the object: an import gives every object one, and a separate
  // allocation each would cost more than the room it saves the others.
  std::optional<PnmlIdentity> pnml_;
};

// Objects that arcs may join (places and transitions).
class TclsNodeDiscrete;
class TclsNodeContinuous;

class TKelNode : public TKelObject {
 public:
  using TKelObject::TKelObject;
  TKelNode* AsNode() override { return this; }
  // The place kinds, asked for in every enabling test and firing: a virtual
  // call is much cheaper there than a dynamic_cast.
  virtual TclsNodeDiscrete* AsDiscretePlace() { return nullptr; }
  virtual TclsNodeContinuous* AsContinuousPlace() { return nullptr; }
};

// Filled decorative shapes that connectors may join.
class TKelDesign : public TKelObject {
 public:
  using TKelObject::TKelObject;
};

}  // namespace tessaly::model
