/*
 * Defines which objects the nine arc classes accept as ends, and how an arc holds, resolves and
 * stores those two ends. Each class checks a start with TestStart and an end with OwnEndRule,
 * while TestEnd adds the rules common to all arcs; a non-empty message means refusal. Ends are set
 * through AttachEnd, so the joined nodes list the arc as a dependant. Their names are kept beside
 * the pointers for the file, for Loaded, which resolves them once the whole net exists, and for
 * ends lost through Notification.
 */
#include "model/Links.h"

#include "model/KelDesigner.h"
#include "model/NodeAccess.h"
#include "model/Places.h"
#include "model/PublishedProperty.h"
#include "model/Transitions.h"
#include "xml/XmlTree.h"

namespace tessaly::model {

namespace {

// These tests use dynamic_cast, so any subclass of a place or transition class counts as that
// kind.
bool IsPlace(const TKelObject* o) { return dynamic_cast<const TclsNode*>(o) != nullptr; }
bool IsDiscretePlace(const TKelObject* o) { return dynamic_cast<const TclsNodeDiscrete*>(o) != nullptr; }
bool IsContinuousPlace(const TKelObject* o) { return dynamic_cast<const TclsNodeContinuous*>(o) != nullptr; }
bool IsTransition(const TKelObject* o) { return dynamic_cast<const TclsTrans*>(o) != nullptr; }
bool IsContinuousTransition(const TKelObject* o) {
  return dynamic_cast<const TclsTransContinuous*>(o) != nullptr;
}
// A discrete transition is either an instant one or a timed one.
bool IsDiscreteTransition(const TKelObject* o) {
  return dynamic_cast<const TclsTransInstant*>(o) != nullptr ||
         dynamic_cast<const TclsTransTimed*>(o) != nullptr;
}

// The rule of the inhibitor, counting-inhibitor and test arcs of both parts:
// they run from a place of their part to a transition.
std::string PlaceToTransitionStart(const TKelObject* object, bool continuousPart) {
  // A later test overwrites the message, so only one reason is returned, and the empty string
  // means the start is accepted. Example: a discrete test arc (continuousPart false) started on a
  // continuous place gets "Wrong position type".
  std::string message;
  if (IsTransition(object)) message = "Can't start from transition";
  if (continuousPart ? IsDiscretePlace(object) : IsContinuousPlace(object)) message = "Wrong position type";
  return message;
}

std::string PlaceToTransitionEnd(const TKelObject* object) {
  // A transition, or any object that is not a place, gives the empty string.
  return IsPlace(object) ? "Must end at transition" : std::string();
}

}  // namespace

// An object that an arc may join: a place or a transition, the only kinds of
// TKelNode.
TKelNode* JoinableNode(TKelObject* object) { return object != nullptr ? object->AsNode() : nullptr; }

// The weight formula starts at 1.0. Its kind is integer for the discrete classes and real for the
// continuous and flow ones.
TclsLink::TclsLink(TKelDesigner& document, ArcKind kind, TFormulaKind weightKind)
    : TKelObject(document),
      weight_(&document, this, 1.0, weightKind),
      kind_(kind) {
  // The new arc takes every click until its route is complete.
  View().SetCapture(this);
}

TclsLink::~TclsLink() {
  // Whatever state the arc is in, the document must not keep sending events
  // to a freed object.
  if (View().CaptureObject() == this) View().SetCapture(nullptr);
  // Detaching both ends takes the arc off their dependant lists before TKelObject's destructor
  // runs, so no end calls DependencyDestroyed on a freed arc.
  AttachEnd(source_, static_cast<TKelNode*>(nullptr));
  AttachEnd(destination_, static_cast<TKelNode*>(nullptr));
}

void TclsLink::DependencyDestroyed(TKelObject& end) {
  // Only the pointer is cleared: the dying object has already moved its own list out, so no
  // RemoveDependant is needed.
  if (&end == source_) source_ = nullptr;
  if (&end == destination_) destination_ = nullptr;
}

void TclsLink::SetSource(TKelObject* object) {
  TKelNode* node = JoinableNode(object);
  // A non-node, the current source, or the node already at the other end is ignored, so this
  // setter never joins a node to itself.
  if (node == nullptr || node == source_ || node == destination_) return;
  AttachEnd(source_, node);
  Changed();
}

void TclsLink::SetDestination(TKelObject* object) {
  TKelNode* node = JoinableNode(object);
  if (node == nullptr || node == destination_ || node == source_) return;
  AttachEnd(destination_, node);
  Changed();
}

// The weight is evaluated now and its result kept in cachedWeight_.
void TclsLink::CacheWeight() { cachedWeight_ = weight_.Value_Actual(); }

std::string TclsLink::TestEnd(const TKelObject* object) const {
  std::string message = OwnEndRule(object);
  // The common rules are appended after a carriage return, so one refusal can carry several
  // reasons; source_ is the end already attached.
  if (IsPlace(object) && IsPlace(source_)) message += "\rCan't link position to position";
  if (IsTransition(object) && IsTransition(source_)) message += "\rCan't link transition to transition";
  return message;
}

// --- the nine classes

TclsLinkNormal::TclsLinkNormal(TKelDesigner& document) : TclsLink(document, ArcKind::Normal, fkInteger) {}

// Normal arcs stay in the discrete part: a continuous place or transition is refused at either
// end.
std::string TclsLinkNormal::TestStart(const TKelObject* object) const {
  std::string message;
  if (IsContinuousTransition(object)) message = "Wrong transition";
  if (IsContinuousPlace(object)) message = "Wrong position";
  return message;
}

std::string TclsLinkNormal::OwnEndRule(const TKelObject* object) const {
  if (IsContinuousPlace(object) || IsContinuousTransition(object)) return "Can not end at continuous object";
  return {};
}

// The inhibitor, counting-inhibitor and test classes differ only in ArcKind and weight kind; each
// runs from a place of its own part to a transition.
TclsLinkIngibitor::TclsLinkIngibitor(TKelDesigner& document) : TclsLink(document, ArcKind::Inhibitor, fkInteger) {}
std::string TclsLinkIngibitor::TestStart(const TKelObject* object) const {
  return PlaceToTransitionStart(object, false);
}
std::string TclsLinkIngibitor::OwnEndRule(const TKelObject* object) const {
  return PlaceToTransitionEnd(object);
}

TclsLinkIngibitorCounter::TclsLinkIngibitorCounter(TKelDesigner& document)
    : TclsLink(document, ArcKind::CountingInhibitor, fkInteger) {}
std::string TclsLinkIngibitorCounter::TestStart(const TKelObject* object) const {
  return PlaceToTransitionStart(object, false);
}
std::string TclsLinkIngibitorCounter::OwnEndRule(const TKelObject* object) const {
  return PlaceToTransitionEnd(object);
}

TclsLinkTest::TclsLinkTest(TKelDesigner& document) : TclsLink(document, ArcKind::Test, fkInteger) {}
std::string TclsLinkTest::TestStart(const TKelObject* object) const {
  return PlaceToTransitionStart(object, false);
}
std::string TclsLinkTest::OwnEndRule(const TKelObject* object) const { return PlaceToTransitionEnd(object); }

TclsLinkContinuous::TclsLinkContinuous(TKelDesigner& document) : TclsLink(document, ArcKind::Continuous, fkReal) {}

// The mirror of the normal arc: discrete places and transitions are refused at either end.
std::string TclsLinkContinuous::TestStart(const TKelObject* object) const {
  std::string message;
  if (IsDiscreteTransition(object)) message = "Wrong transition";
  if (IsDiscretePlace(object)) message = "Wrong position";
  return message;
}

std::string TclsLinkContinuous::OwnEndRule(const TKelObject* object) const {
  if (IsDiscretePlace(object) || IsDiscreteTransition(object)) return "Can not end at discrete object";
  return {};
}

TclsLinkTestContinuous::TclsLinkTestContinuous(TKelDesigner& document) : TclsLink(document, ArcKind::Test, fkReal) {}
std::string TclsLinkTestContinuous::TestStart(const TKelObject* object) const {
  return PlaceToTransitionStart(object, true);
}
std::string TclsLinkTestContinuous::OwnEndRule(const TKelObject* object) const {
  return PlaceToTransitionEnd(object);
}

TclsLinkIngibitorContinuous::TclsLinkIngibitorContinuous(TKelDesigner& document)
    : TclsLink(document, ArcKind::Inhibitor, fkReal) {}
std::string TclsLinkIngibitorContinuous::TestStart(const TKelObject* object) const {
  return PlaceToTransitionStart(object, true);
}
std::string TclsLinkIngibitorContinuous::OwnEndRule(const TKelObject* object) const {
  return PlaceToTransitionEnd(object);
}

TclsLinkIngibitorCounterContinuous::TclsLinkIngibitorCounterContinuous(TKelDesigner& document)
    : TclsLink(document, ArcKind::CountingInhibitor, fkReal) {}
std::string TclsLinkIngibitorCounterContinuous::TestStart(const TKelObject* object) const {
  return PlaceToTransitionStart(object, true);
}
std::string TclsLinkIngibitorCounterContinuous::OwnEndRule(const TKelObject* object) const {
  return PlaceToTransitionEnd(object);
}

TclsLinkFlow::TclsLinkFlow(TKelDesigner& document) : TclsLink(document, ArcKind::Flow, fkReal) {}

// Starts refuse discrete places and continuous transitions, ends refuse the same two kinds, and
// TestEnd refuses place to place. So a flow arc joins a continuous place and a discrete
// transition, in either direction.
std::string TclsLinkFlow::TestStart(const TKelObject* object) const {
  std::string message;
  if (IsContinuousTransition(object)) message = "Wrong transition";
  if (IsDiscretePlace(object)) message = "Wrong position";
  return message;
}

std::string TclsLinkFlow::OwnEndRule(const TKelObject* object) const {
  std::string message;
  if (IsDiscretePlace(object)) message = "Can not end at discrete position";
  if (IsContinuousTransition(object)) message = "Can not end at continuous transition";
  return message;
}

// --- the document's view

void TclsLink::JoinEnds(TKelNode& source, TKelNode& destination) {
  // The names are recorded along with the pointers, so saving and Loaded see the same ends as the
  // pointers do.
  sourceName_ = source.Name();
  destinationName_ = destination.Name();
  AttachEnd(source_, &source);
  AttachEnd(destination_, &destination);
}

void TclsLink::Loaded() {
  // Ends are found by name once every object of the file exists. A name that finds nothing, or an
  // object that is not a place or transition, leaves that end null, while the name stays for
  // saving.
  AttachEnd(source_, JoinableNode(Document().FindObject(sourceName_)));
  AttachEnd(destination_, JoinableNode(Document().FindObject(destinationName_)));
}

void TclsLink::Notification(TKelObject& removed) {
  // The end goes away: this arc goes with it at the next scan of the
  // document. Until then it must not reach the freed object.
  if (&removed == source_) {
    // Keeping the name lets SaveToNode still write this end after the pointer is gone.
    sourceName_ = removed.Name();
    AttachEnd(source_, static_cast<TKelNode*>(nullptr));
    SetFlag(sfDeleting);
  }
  if (&removed == destination_) {
    destinationName_ = removed.Name();
    AttachEnd(destination_, static_cast<TKelNode*>(nullptr));
    SetFlag(sfDeleting);
  }
}

// Only index 0 has a name.
std::string TclsLink::VariableName(int index) const { return index == 0 ? "WEIGHT" : std::string(); }

double TclsLink::VariableValue(std::string_view name) const {
  // The match is exact and case-sensitive; any other name gives 0 without evaluating the formula.
  return name == "WEIGHT" ? weight_.Value_Actual() : 0;
}

const PropertyTable& TclsLink::Properties() const {
  // The table is static, built on the first call and shared by every arc: the base properties
  // followed by Weight.
  static const PropertyTable table(
      TKelObject::Properties(),
      {FormulaProperty<TclsLink>("Weight", [](TclsLink& l) -> TKelFormula& { return l.Weight(); })});
  return table;
}

// --- the net file

void TclsLink::SaveToNode(xml::TvelXMLNode& node) const {
  TKelObject::SaveToNode(node);
  node.AddAttribute("name", Name());
  // An end that names no object keeps the name it was read with, so that a
  // net read with such an arc can always be saved again unchanged.
  node.AddAttribute("src", source_ != nullptr ? source_->Name() : sourceName_);
  node.AddAttribute("dst", destination_ != nullptr ? destination_->Name() : destinationName_);
  // The weight formula goes into a "weight" child element, which LoadReferences reads back.
  weight_.SaveToNode(node.AddChild("weight"));
  // Every pivot point is written in route order, ends included, with "big" marking stationary
  // points.
  for (const auto& point : points_) {
    xml::TvelXMLNode& element = node.AddChild("point");
    AddReal(element, "x", point->X);
    AddReal(element, "y", point->Y);
    AddFlag(element, "big", point->Stationar);
  }
}

void TclsLink::LoadFromNode(const xml::TvelXMLNode& node) {
  // The base attributes come first, so SetName there may throw before any end or point is read.
  TKelObject::LoadFromNode(node);
  RequiredAttribute(node, "name");
  // src and dst are kept only as names; the pointers are set in Loaded, after the whole file has
  // been read.
  sourceName_ = RequiredAttribute(node, "src");
  destinationName_ = RequiredAttribute(node, "dst");
  ClearPoints();
  // Points are the element's own children in every file written so far, but
  // a "point" anywhere below the element counts, in pre-order.
  points_.reserve(node.GetChildren().size());
  // The walk is bounded by node, so it never leaves the arc's element; the reserve uses the direct
  // child count only as an estimate.
  for (const xml::TvelXMLNode* element = node.NextInPreOrder(node); element != nullptr;
       element = element->NextInPreOrder(node)) {
    if (element->Name() != "point") continue;
    // Coordinates are snapped to the view's grid as they are read, so a point stored off the grid
    // moves onto it.
    const double x = View().Snap(RequiredFloat(*element, "x"));
    const double y = View().Snap(RequiredFloat(*element, "y"));
    const xml::TvelXMLAttribute* big = element->GetAttribute("big");
    // A missing "big" attribute reads as a non-stationary point.
    AddPoint(x, y, big != nullptr && big->AsBoolean());
  }
}

void TclsLink::LoadReferences(const xml::TvelXMLNode& node) {
  // The weight is read in the second pass, once every object exists; without a "weight" element it
  // keeps its starting value of 1.
  if (const xml::TvelXMLNode* element = node.FindElement("weight")) weight_.LoadReferences(*element);
}

}  // namespace tessaly::model
