/*
 * Implements the base behaviour shared by every drawing object. A rename goes through the
 * document's rules, and geometry is kept in model units and converted to pixels through the
 * document's view. The object keeps state flags and a list of dependants, which it tells when it
 * dies, and it reads and writes the common net-file attributes. SetLeft, SetTop and SetName reach
 * the document; SetBounds and MoveBy only mark the object dirty, and StoreBounds changes nothing
 * but the values.
 */
#include "model/KelObject.h"

#include <algorithm>

#include "model/KelDesigner.h"
#include "model/ModelErrors.h"
#include "model/NodeAccess.h"
#include "model/PublishedProperty.h"

namespace tessaly::model {

TKelObject::TKelObject(TKelDesigner& document) : document_(document) {}

TKelObject::~TKelObject() {
  // Whoever still hangs on this object must not keep a dangling pointer.
  const std::vector<TKelObject*> dependants = std::move(dependants_);
  for (TKelObject* dependant : dependants) dependant->DependencyDestroyed(*this);
}

void TKelObject::RemoveDependant(TKelObject& dependant) {
  // Only the first match is erased; a dependant that is not listed is ignored.
  const auto at = std::find(dependants_.begin(), dependants_.end(), &dependant);
  if (at != dependants_.end()) dependants_.erase(at);
}

void TKelObject::MarkDependantsDirty() {
  for (TKelObject* dependant : dependants_) dependant->SetFlag(sfDirty);
}

void TKelObject::SetName(const std::string& name) {
  // An unchanged name returns before validation, so loading an object under the name it already
  // has never throws.
  if (name == name_) return;
  if (!IsValidObjectName(name)) throw ENameError(InvalidNameMessage(name));
  // name_ is not written here; the document's Rename receives the change.
  document_.Rename(*this, name);
}

void TKelObject::SetLeft(double value) {
  // The comparison is exact, so only a real change marks the object dirty and refreshes the
  // document.
  if (value == left_) return;
  left_ = value;
  Changed();
}

void TKelObject::SetTop(double value) {
  if (value == top_) return;
  top_ = value;
  Changed();
}

CanvasView& TKelObject::View() const { return document_.View(); }

double TKelObject::PixelLeft() const { return View().ToPixelX(left_); }
double TKelObject::PixelTop() const { return View().ToPixelY(top_); }
// Width and height are only scaled, with no scroll offset: 40 model units at scale 1.5 give 60
// pixels.
double TKelObject::PixelWidth() const { return width_ * View().Scale(); }
double TKelObject::PixelHeight() const { return height_ * View().Scale(); }

graphics::PointF TKelObject::PixelCentre() const {
  // Example: a pixel left of 100 and a pixel width of 60 give a centre x of 130.
  return {PixelLeft() + PixelWidth() / 2, PixelTop() + PixelHeight() / 2};
}

// Returning false accepts the new object.
bool TKelObject::PlaceAt(const CanvasEvent&) { return false; }

void TKelObject::Commit(int) { ClearFlag(sfPending); }

void TKelObject::SavePosition() {
  savedLeft_ = left_;
  savedTop_ = top_;
}

void TKelObject::RestorePosition() {
  // Only the values come back; nothing is marked dirty here.
  left_ = savedLeft_;
  top_ = savedTop_;
}

void TKelObject::MouseDown(const CanvasEvent&) {}
void TKelObject::MouseUp(const CanvasEvent&) {}
void TKelObject::DoubleClick(const CanvasEvent&) {}
void TKelObject::MouseMove(const CanvasEvent&) {}

void TKelObject::SetBounds(double left, double top, double width, double height) {
  StoreBounds(left, top, width, height);
  // Unlike Changed, this marks the object dirty without refreshing the document.
  SetFlag(sfDirty);
}

void TKelObject::MoveBy(double dx, double dy) {
  left_ += dx;
  top_ += dy;
  SetFlag(sfDirty);
}

void TKelObject::Notification(TKelObject&) {}

void TKelObject::StoreBounds(double left, double top, double width, double height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

void TKelObject::Changed() {
  SetFlag(sfDirty);
  document_.Refresh();
}

void TKelObject::SaveToNode(xml::TvelXMLNode& node) const {
  node.AddAttribute("name", name_);
  AddReal(node, "left", left_);
  AddReal(node, "top", top_);
  AddReal(node, "width", width_);
  AddReal(node, "height", height_);
  node.AddAttribute("group", group_);
}

void TKelObject::LoadFromNode(const xml::TvelXMLNode& node) {
  // The name is required and goes through SetName, so an invalid name makes loading throw
  // ENameError.
  SetName(std::string(RequiredAttribute(node, "name")));
  OptionalFloat(node, "left", left_);
  OptionalFloat(node, "top", top_);
  OptionalFloat(node, "width", width_);
  OptionalFloat(node, "height", height_);
  // The group is assigned only when the attribute is present, so an absent one keeps the current
  // group.
  if (const xml::TvelXMLAttribute* group = node.GetAttribute("group")) group_ = group->Value();
}

const PropertyTable& TKelObject::Properties() const { return BaseProperties(); }

}  // namespace tessaly::model
