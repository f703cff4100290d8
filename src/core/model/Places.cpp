/*
 * Implements the two kinds of place, discrete ones holding rounded token counts and continuous
 * ones holding a level capped by bounds, over a shared base that keeps a size, a cost formula, an
 * optional name label and the lists of joined arcs, plus helpers that transitions use too. The
 * label is not stored: Label() looks it up by name on each call, so moving, saving, restoring and
 * freeing a place reach it that way. Arc lists are filled by CollectArcs and pruned in
 * Notification, and Balance reads them, so it is current only after a collection. Loading reads
 * the size first and then the subclass values; the cost comes later, in the LoadReferences pass.
 */
#include "model/Places.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include "formula/ExtendedArithmetic.h"
#include "model/Annotations.h"
#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/Links.h"
#include "model/ObjectsOf.h"
#include "model/NodeAccess.h"
#include "model/PublishedProperty.h"
#include "model/Transitions.h"
#include "xml/XmlTree.h"

namespace tessaly::model {

namespace {

// Halves go to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4; region corners land on
// whole pixels.
double RoundPixel(double value) { return static_cast<double>(formula::RoundHalfEven(value)); }

// A place named "p1" has the label "Textp1".
std::string LabelName(const TKelObject& owner) { return "Text" + owner.Name(); }

}  // namespace

// --- shared with transitions

TObjSize ReadSizeAttribute(const xml::TvelXMLNode& node) {
  const std::string_view value = RequiredAttribute(node, "size");
  const std::optional<TObjSize> size = ObjSizeFromName(value);
  // A size name that matches none of the known ones stops loading with an exception.
  if (!size) throw std::runtime_error("Invalid property element: " + std::string(value));
  return *size;
}

TKelObject& CreateNodeLabel(TKelDesigner& document, double left, double top, const std::string& name,
                            const std::optional<std::string>& text) {
  // The registry's entry is what the palette would create; a document used
  // without the standard classes still gets its labels.
  const ClassInfo* info = ClassRegistry::Instance().Find("TclsText");
  // Used only when the registry has no "TclsText" entry.
  const ClassInfo fallback{"Design", "TclsText", [](TKelDesigner& d) -> std::unique_ptr<TKelObject> {
                             return std::make_unique<TclsText>(d);
                           }};
  // Interactive creation adds the scroll offsets; the label belongs at a
  // model position, whatever the view.
  TKelObject& label = document.CreateObject(info != nullptr ? *info : fallback, left - document.View().ScrollX(),
                                            top - document.View().ScrollY());
  // The text goes in only when the created object really is a TclsText. The name is set in either
  // case.
  if (text) {
    if (auto* asText = dynamic_cast<TclsText*>(&label)) asText->SetText(*text);
  }
  label.SetName(name);
  return label;
}

void MarkJoinedArcsDirty(TKelNode& node) { node.MarkDependantsDirty(); }

void ForgetArc(std::vector<TclsLink*>& inputs, std::vector<TclsLink*>& outputs, const TKelObject& removed) {
  // Matches by address through the base pointer, so a removed object that is not one of the listed
  // arcs leaves both lists unchanged.
  const auto isRemoved = [&](const TclsLink* arc) { return static_cast<const TKelObject*>(arc) == &removed; };
  std::erase_if(inputs, isRemoved);
  std::erase_if(outputs, isRemoved);
}

// --- TclsNode

TclsNode::TclsNode(TKelDesigner& document)
    : TKelNode(document), cost_(&document, this, 1.0, fkReal) {
  // Width and height both start at the diameter of the default size.
  width_ = height_ = ObjSizeDiameter(size_);
}

// The label is freed in Freeing, while the document is still whole; the
// destructor may run while the document itself is going.
TclsNode::~TclsNode() = default;

void TclsNode::SetSize(TObjSize size) {
  // The same size again leaves the flags, the arcs and the document alone.
  if (size == size_) return;
  size_ = size;
  width_ = height_ = ObjSizeDiameter(size_);
  SetFlag(sfDirty);
  MarkArcsDirty();
  Document().Refresh();
}

TKelObject* TclsNode::Label() const {
  // An unnamed place has no label: "Text" alone may well be someone else's.
  if (Name().empty()) return nullptr;
  // The cast gives nullptr when the object with that name is some other kind.
  return dynamic_cast<TclsText*>(Document().FindObject(LabelName(*this)));
}

bool TclsNode::ShowText() const { return Label() != nullptr; }

void TclsNode::SetShowText(bool show) {
  TKelObject* label = Label();
  if (show && label == nullptr) {
    // Another kind of object holding the label's name keeps it.
    if (Name().empty() || Document().FindObject(LabelName(*this)) != nullptr) return;
    // The label's top-left corner is 10 model units right of the place and level with its top, and
    // its text is the place's name.
    CreateNodeLabel(Document(), left_ + width_ + 10, top_, LabelName(*this), Name());
  } else if (!show && label != nullptr) {
    Document().FreeObject(*label);
  } else {
    // No change, so the selection is left as it is.
    return;
  }
  // Creating a label can clear the selection, so the place is selected again here.
  Document().SelectOnly(this);
}

void TclsNode::CollectArcs() {
  // Rebuilt from scratch by scanning every link. An arc whose source and destination are both this
  // place goes into both lists.
  inputArcs_.clear();
  outputArcs_.clear();
  for (TclsLink& arc : ObjectsOf<TclsLink>(Document())) {
    if (arc.Source() == this) outputArcs_.push_back(&arc);
    if (arc.Destination() == this) inputArcs_.push_back(&arc);
  }
}

void TclsNode::MarkArcsDirty() { MarkJoinedArcsDirty(*this); }

void TclsNode::Commit(int value) {
  TKelObject::Commit(value);
  // Width and height go back to the diameter of the committed size. SetShowText(true) then creates
  // the label if there is none.
  width_ = height_ = ObjSizeDiameter(size_);
  SetShowText(true);
  Refresh();
}

void TclsNode::Refresh() {
  ClearFlag(sfDirty);
  MarkArcsDirty();
  const double x = PixelLeft(), y = PixelTop();
  // With PixelLeft 10.4, width 20 and scale 1.5, the right edge is 40.4, which rounds to 40.
  const double scale = View().Scale();
  region_ = graphics::Region::Ellipse(RoundPixel(x), RoundPixel(y), RoundPixel(x + width_ * scale),
                                      RoundPixel(y + height_ * scale));
}

void TclsNode::SetBounds(double left, double top, double width, double height) {
  TKelObject::SetBounds(left, top, width, height);
  MarkArcsDirty();
}

void TclsNode::MoveBy(double dx, double dy) {
  TKelObject::MoveBy(dx, dy);
  // Only a label that is not selected is moved along with the place.
  if (TKelObject* label = Label(); label != nullptr && !Document().IsSelected(*label)) label->MoveBy(dx, dy);
  MarkArcsDirty();
}

void TclsNode::SavePosition() {
  TKelObject::SavePosition();
  // Uses the same test as RestorePosition, so only an unselected label gets its position saved and
  // restored.
  if (TKelObject* label = Label(); label != nullptr && !Document().IsSelected(*label)) {
    savedLabelLeft_ = label->Left();
    savedLabelTop_ = label->Top();
  }
}

void TclsNode::RestorePosition() {
  TKelObject::RestorePosition();
  if (TKelObject* label = Label(); label != nullptr && !Document().IsSelected(*label)) {
    label->SetBounds(savedLabelLeft_, savedLabelTop_, label->Width(), label->Height());
  }
}

void TclsNode::Notification(TKelObject& removed) {
  TKelObject::Notification(removed);
  ForgetArc(inputArcs_, outputArcs_, removed);
}

void TclsNode::Freeing() {
  // Runs while the document is still whole, so the label can still be found by name and freed.
  if (TKelObject* label = Label()) Document().FreeObject(*label);
}

void TclsNode::SaveToNode(xml::TvelXMLNode& node) const {
  TKelObject::SaveToNode(node);
  node.AddAttribute("name", Name());
  node.AddAttribute("size", std::string(ObjSizeName(size_)));
  // The cost is written as a child element "cost", which LoadReferences reads back.
  cost_.SaveToNode(node.AddChild("cost"));
}

void TclsNode::LoadFromNode(const xml::TvelXMLNode& node) {
  TKelObject::LoadFromNode(node);
  // Goes through SetSize so width, height and the joined arcs follow the loaded size.
  SetSize(ReadSizeAttribute(node));
}

void TclsNode::LoadReferences(const xml::TvelXMLNode& node) {
  // A file without the element keeps the default cost.
  if (const xml::TvelXMLNode* cost = node.GetChild("cost")) cost_.LoadReferences(*cost);
}

const PropertyTable& TclsNode::Properties() const {
  // Built once, on the first call, and shared by every place; the base properties come first.
  static const PropertyTable table(
      BaseProperties(),
      {
          EnumProperty<TclsNode>(
              "Size", std::vector<std::string>(std::begin(kObjSizeNames), std::end(kObjSizeNames)),
              [](const TclsNode& n) { return static_cast<int>(n.Size()); },
              [](TclsNode& n, std::int64_t v) {
                // An index that maps to no size is ignored.
                if (const auto size = ObjSizeFromIndex(v)) n.SetSize(*size);
              }),
          FormulaProperty<TclsNode>("Cost", [](TclsNode& n) -> TKelFormula& { return n.Cost(); }),
          EnumProperty<TclsNode>(
              "ShowText", kBooleanNames, [](const TclsNode& n) { return n.ShowText() ? 1 : 0; },
              [](TclsNode& n, std::int64_t v) { n.SetShowText(v != 0); }),
      });
  return table;
}

// --- TclsNodeDiscrete

TclsNodeDiscrete::TclsNodeDiscrete(TKelDesigner& document) : TclsNode(document) {}

void TclsNodeDiscrete::SetTokens(double tokens) {
  // The new value is compared before rounding, so 2.4 on a place holding 2 still refreshes and
  // stores 2. Negative and NaN values are dropped.
  if (tokens == tokens_ || tokens < 0 || std::isnan(tokens)) return;
  tokens_ = static_cast<double>(formula::RoundHalfEven(tokens));
  Document().Refresh();
}

std::string TclsNodeDiscrete::VariableName(int index) const {
  switch (index) {
    case 0: return "TOKENS";
    case 1: return "COST";
    default: return {};
  }
}

double TclsNodeDiscrete::VariableValue(std::string_view name) const {
  if (name == "TOKENS") return tokens_;
  if (name == "COST") return cost_.Value_Actual();
  // Unknown names read as 0.
  return 0;
}

void TclsNodeDiscrete::SaveToNode(xml::TvelXMLNode& node) const {
  TclsNode::SaveToNode(node);
  AddInteger(node, "capacity", capacity_);
  AddReal(node, "markers", tokens_);
}

void TclsNodeDiscrete::LoadFromNode(const xml::TvelXMLNode& node) {
  TclsNode::LoadFromNode(node);
  OptionalInteger(node, "capacity", capacity_);
  // Goes through SetTokens, so a negative count in the file is ignored and the place keeps its
  // tokens.
  SetTokens(RequiredInteger(node, "markers"));
}

const PropertyTable& TclsNodeDiscrete::Properties() const {
  static const PropertyTable table(
      TclsNode::Properties(),
      {
          FloatProperty<TclsNodeDiscrete>(
              "Tokens", [](const TclsNodeDiscrete& p) { return p.Tokens(); },
              [](TclsNodeDiscrete& p, double v) { p.SetTokens(v); }),
          IntegerProperty<TclsNodeDiscrete>(
              "Capacity", [](const TclsNodeDiscrete& p) { return p.Capacity(); },
              [](TclsNodeDiscrete& p, std::int64_t v) { p.SetCapacity(static_cast<int>(v)); }),
      });
  return table;
}

// --- TclsNodeContinuous

TclsNodeContinuous::TclsNodeContinuous(TKelDesigner& document) : TclsNode(document) {}

// Only the upper bound holds here: the simulator may leave a level below
// BoundMin, and AddLevel alone stops a falling level there.
void TclsNodeContinuous::SetLevel(double level) { level_ = level > boundMax_ ? boundMax_ : level; }

void TclsNodeContinuous::AddLevel(double delta) {
  double level = level_ + delta;
  // Clamps only in the direction of the change. A level of 5 below BoundMin 10, given delta +2,
  // becomes 7 and stays below the minimum.
  if (level < boundMin_ && delta < 0) level = boundMin_;
  if (level > boundMax_ && delta > 0) level = boundMax_;
  level_ = level;
}

void TclsNodeContinuous::SetBoundMin(double value) { boundMin_ = value; }

void TclsNodeContinuous::SetBoundMax(double value) {
  boundMax_ = value;
  // Lowering the maximum pulls the level down with it. SetBoundMin has no matching rule.
  if (level_ > boundMax_) level_ = boundMax_;
}

double TclsNodeContinuous::Balance() const {
  // Counts only continuous transitions that are open; any other end contributes nothing.
  const auto openFeeder = [](const TKelNode* end) -> const TclsTransContinuous* {
    const auto* transition = dynamic_cast<const TclsTransContinuous*>(end);
    return transition != nullptr && transition->Open() ? transition : nullptr;
  };
  double sum = 0;
  for (const TclsLink* arc : inputArcs_) {
    if (arc->Kind() != ArcKind::Continuous) continue;
    if (const TclsTransContinuous* source = openFeeder(arc->Source())) {
      // With an input of weight 2 from a transition of expectance 3 and an output of weight 1 to
      // one of expectance 4, the balance is 6 − 4 = 2.
      sum += arc->Weight().Value_Actual() * source->Expectance().Value_Actual();
    }
  }
  for (const TclsLink* arc : outputArcs_) {
    if (arc->Kind() != ArcKind::Continuous) continue;
    if (const TclsTransContinuous* destination = openFeeder(arc->Destination())) {
      sum -= arc->Weight().Value_Actual() * destination->Expectance().Value_Actual();
    }
  }
  return sum;
}

std::string TclsNodeContinuous::VariableName(int index) const {
  switch (index) {
    case 0: return "LEVEL";
    case 1: return "BOUNDMIN";
    case 2: return "BOUNDMAX";
    case 3: return "COST";
    default: return {};
  }
}

double TclsNodeContinuous::VariableValue(std::string_view name) const {
  if (name == "LEVEL") return level_;
  if (name == "BOUNDMIN") return boundMin_;
  if (name == "BOUNDMAX") return boundMax_;
  if (name == "COST") return cost_.Value_Actual();
  return 0;
}

void TclsNodeContinuous::SaveToNode(xml::TvelXMLNode& node) const {
  TclsNode::SaveToNode(node);
  AddReal(node, "boundmin", boundMin_);
  AddReal(node, "boundmax", boundMax_);
  AddReal(node, "level", level_);
}

void TclsNodeContinuous::LoadFromNode(const xml::TvelXMLNode& node) {
  TclsNode::LoadFromNode(node);
  // Every attribute is optional. The bounds are read before the level so SetLevel caps it against
  // the maximum just loaded.
  if (const xml::TvelXMLAttribute* value = node.GetAttribute("boundmin")) SetBoundMin(value->AsFloat());
  if (const xml::TvelXMLAttribute* value = node.GetAttribute("boundmax")) SetBoundMax(value->AsFloat());
  if (const xml::TvelXMLAttribute* value = node.GetAttribute("level")) SetLevel(value->AsFloat());
}

const PropertyTable& TclsNodeContinuous::Properties() const {
  static const PropertyTable table(
      TclsNode::Properties(),
      {
          FloatProperty<TclsNodeContinuous>(
              "BoundMin", [](const TclsNodeContinuous& p) { return p.BoundMin(); },
              [](TclsNodeContinuous& p, double v) { p.SetBoundMin(v); }),
          FloatProperty<TclsNodeContinuous>(
              "BoundMax", [](const TclsNodeContinuous& p) { return p.BoundMax(); },
              [](TclsNodeContinuous& p, double v) { p.SetBoundMax(v); }),
          FloatProperty<TclsNodeContinuous>(
              "Level", [](const TclsNodeContinuous& p) { return p.Level(); },
              [](TclsNodeContinuous& p, double v) { p.SetLevel(v); }),
          PublishedProperty{"Balance",
                            PropertyKind::Float,
                            {},
                            [](const TKelObject& o) {
                              // Computed on every read from the current arc lists.
                              return PropertyValue(static_cast<const TclsNodeContinuous&>(o).Balance());
                            },
                            {},
                            {}},
      });
  return table;
}

}  // namespace tessaly::model
