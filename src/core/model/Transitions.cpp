/*
 * Implements the net's transitions: whether one is open given its guard and its arcs, moving
 * tokens or levels when it fires, continuous flow over a time step, priority ordering, the turned
 * bar's hit region, its name and value labels, saving, loading and the published properties.
 * CollectArcs has to run first, because Open, the firing methods and the flow methods use only the
 * arcs it cached; Notification drops a removed object from those lists. Instant, timed and
 * continuous transitions differ in bar sizes, in their extra formulas and in the variable names
 * they expose.
 */
#include "model/Transitions.h"

#include <cmath>
#include <iterator>
#include <numbers>
#include <optional>

#include "formula/ExtendedArithmetic.h"
#include "model/KelDesigner.h"
#include "model/Links.h"
#include "model/ObjectsOf.h"
#include "model/NodeAccess.h"
#include "model/Places.h"
#include "model/PublishedProperty.h"
#include "xml/XmlTree.h"

namespace tessaly::model {

namespace {

// Null-tolerant casts: a missing end or a place of the other kind gives nullptr.
TclsNodeDiscrete* AsDiscrete(TKelNode* node) { return node != nullptr ? node->AsDiscretePlace() : nullptr; }
TclsNodeContinuous* AsContinuous(TKelNode* node) { return node != nullptr ? node->AsContinuousPlace() : nullptr; }

// x is the place's tokens or level and y the continuous place's lower bound, zero for a discrete
// place. Example: 3 tokens and a normal arc of weight 2 give 3 − 0 ≥ 2, so the arc allows; a
// weight of 0 never allows. An inhibitor blocks from the first token, a counting inhibitor once x
// reaches the weight.
bool InputAllows(const TclsLink& arc) {
  double x = 0, y = 0;
  if (const TclsNodeDiscrete* place = AsDiscrete(arc.Source())) {
    x = place->Tokens();
  } else if (const TclsNodeContinuous* place = AsContinuous(arc.Source())) {
    x = place->Level();
    y = place->BoundMin();
  } else {
    return true;  // arcs always start at a place; nothing to test otherwise
  }
  // The weight formula is evaluated now, not taken from the arc's cached weight.
  const double w = arc.Weight().Value_Actual();
  switch (arc.Kind()) {
    case ArcKind::Normal:
    case ArcKind::Flow: return x - y >= w && w != 0;
    case ArcKind::Continuous: return x > y;
    case ArcKind::Inhibitor: return x < 1;
    case ArcKind::CountingInhibitor: return x < w;
    case ArcKind::Test: return x >= w;
  }
  // Reached only for an arc kind that the switch does not list.
  return true;
}

// Only normal, continuous and flow arcs can block on the output side. Example: 4 tokens, weight 2
// and a capacity of 5 give 6 > 5, so a normal arc blocks; a continuous arc needs the level below
// the upper bound, a flow arc room for its whole weight.
bool OutputAllows(const TclsLink& arc) {
  const double w = arc.Weight().Value_Actual();
  switch (arc.Kind()) {
    case ArcKind::Normal:
      if (const TclsNodeDiscrete* place = AsDiscrete(arc.Destination())) {
        if (place->HasCapacityLimit()) return place->Tokens() + w <= place->Capacity();
      }
      return true;
    case ArcKind::Continuous:
      if (const TclsNodeContinuous* place = AsContinuous(arc.Destination()))
        return place->Level() < place->BoundMax();
      return true;
    case ArcKind::Flow:
      if (const TclsNodeContinuous* place = AsContinuous(arc.Destination()))
        return place->BoundMax() - place->Level() >= w;
      return true;
    default: return true;
  }
}

// cached picks the weight stored on the arc instead of evaluating the weight formula again.
double WeightOf(const TclsLink& arc, bool cached) {
  return cached ? arc.CachedWeight() : arc.Weight().Value_Actual();
}

// Tokens move in whole numbers: the weight goes through formula::RoundHalfEven before it is added
// or taken.
double RoundedWeight(const TclsLink& arc, bool cached) {
  return static_cast<double>(formula::RoundHalfEven(WeightOf(arc, cached)));
}

// Moves tokens or level along one arc: sign −1 takes from its place, +1 gives.
void MoveAlong(TclsLink& arc, TKelNode* end, double sign, bool cached) {
  if (TclsNodeDiscrete* place = AsDiscrete(end)) {
    // A place at or above kUnbounded is left as it is, and only normal arcs move tokens, so test
    // and inhibitor arcs enable without consuming anything.
    if (place->Tokens() >= kUnbounded || arc.Kind() != ArcKind::Normal) return;
    place->SetTokens(place->Tokens() + sign * RoundedWeight(arc, cached));
  } else if (TclsNodeContinuous* place = AsContinuous(end)) {
    // Continuous places move here only along flow arcs; continuous arcs change levels through
    // FlowInputs and FlowOutputs instead.
    if (place->Level() >= kUnbounded || arc.Kind() != ArcKind::Flow) return;
    place->SetLevel(place->Level() + sign * WeightOf(arc, cached));
  }
}

// cos and sin of a multiple of 90 degrees come out exact, so that a turned
// bar's hit region has whole-pixel edges like an upright one.
double Exact(double value) {
  // Example: cos of 90 degrees computes to about 6e-17 and comes back as exactly 0.
  for (const double whole : {-1.0, 0.0, 1.0}) {
    if (std::fabs(value - whole) < 1e-12) return whole;
  }
  return value;
}

struct SizeEntry {
  double width, height;
};
// Indexed by size_, so size_ has to stay one of these five positions; instant bars are thinner
// than timed ones at every size.
constexpr SizeEntry kInstantSizes[] = {{10, 2}, {20, 2}, {30, 5}, {40, 7}, {50, 10}};
constexpr SizeEntry kTimedSizes[] = {{10, 5}, {20, 5}, {30, 10}, {40, 15}, {50, 20}};

}  // namespace

// --- TclsTrans

TclsTrans::TclsTrans(TKelDesigner& document, bool hollow)
    : TKelNode(document),
      priority_(&document, this, 1.0, fkInteger),
      guard_(&document, this, 1.0, fkBoolean),
      hollow_(hollow) {
  // The qualified call applies the timed sizes; TclsTransInstant's constructor then applies its
  // own.
  TclsTrans::ApplySize();
}

// The labels are freed in Freeing, while the document is still whole.
TclsTrans::~TclsTrans() = default;

void TclsTrans::ApplySize() {
  width_ = kTimedSizes[size_].width;
  height_ = kTimedSizes[size_].height;
}

// An equal size changes nothing; while loading only the width and height change, with no dirty
// marks and no refresh.
void TclsTrans::SetSize(TObjSize size) {
  if (size == size_) return;
  size_ = size;
  ApplySize();
  if (IsLoading()) return;
  MarkArcsDirty();
  SetFlag(sfDirty);
  Document().Refresh();
}

void TclsTrans::SetAngle(double angle) {
  if (angle == angle_) return;
  angle_ = angle;
  if (IsLoading()) return;
  SetFlag(sfDirty);
  MarkArcsDirty();
  Document().Refresh();
}

// Looks up the object named prefix followed by the name, e.g. "Text" and "T1" give "TextT1".
TKelObject* TclsTrans::Label(std::string_view prefix) const {
  // An unnamed transition has no label: "Text" alone may well be someone else's.
  if (Name().empty()) return nullptr;
  return Document().FindObject(std::string(prefix) + Name());
}

// Creates only a missing label of a named transition and frees only an existing one; every other
// case returns without touching the selection, and after either change the transition is selected
// alone.
void TclsTrans::SetLabelShown(std::string_view prefix, bool show, double left, bool withName) {
  TKelObject* label = Label(prefix);
  if (show && label == nullptr && !Name().empty()) {
    // The label goes at the given left and the transition's top; a name label is passed the
    // transition's name as its text.
    CreateNodeLabel(Document(), left, top_, std::string(prefix) + Name(),
                    withName ? std::optional<std::string>(Name()) : std::nullopt);
  } else if (!show && label != nullptr) {
    Document().FreeObject(*label);
  } else {
    return;
  }
  Document().SelectOnly(this);
}

bool TclsTrans::ShowText() const { return Label("Text") != nullptr; }
// The name label goes 10 to the right of the bar, the value label 10 to its left.
void TclsTrans::SetShowText(bool show) { SetLabelShown("Text", show, left_ + width_ + 10, true); }
bool TclsTrans::ShowValue() const { return Label("Value_") != nullptr; }
// Nothing writes a value into this label: it keeps a new text's own text.
void TclsTrans::SetShowValue(bool show) { SetLabelShown("Value_", show, left_ - 10, false); }

// Resets the fire count and scans every link of the document; an empty passes accepts all links,
// and a link from and to this same transition lands in both lists.
void TclsTrans::CollectArcs(const std::function<bool(const TclsLink&)>& passes) {
  fireCount_ = 0;
  inputArcs_.clear();
  outputArcs_.clear();
  for (TclsLink& arc : ObjectsOf<TclsLink>(Document())) {
    if (passes && !passes(arc)) continue;
    if (arc.Source() == this) outputArcs_.push_back(&arc);
    if (arc.Destination() == this) inputArcs_.push_back(&arc);
  }
}

// A guard of exactly 0 closes the transition; otherwise every cached input arc and output arc must
// allow.
bool TclsTrans::Open() const {
  if (guard_.Value_Actual() == 0) return false;
  for (const TclsLink* arc : inputArcs_) {
    if (!InputAllows(*arc)) return false;
  }
  for (const TclsLink* arc : outputArcs_) {
    if (!OutputAllows(*arc)) return false;
  }
  return true;
}

void TclsTrans::TakeInputs(bool cachedWeights) {
  for (TclsLink* arc : inputArcs_) MoveAlong(*arc, arc->Source(), -1, cachedWeights);
}

void TclsTrans::GiveOutputs(bool cachedWeights) {
  for (TclsLink* arc : outputArcs_) MoveAlong(*arc, arc->Destination(), +1, cachedWeights);
}

// A whole firing with weights evaluated now; a closed transition neither counts nor moves
// anything.
void TclsTrans::Fire() {
  if (!Open()) return;
  ++fireCount_;
  TakeInputs(false);
  GiveOutputs(false);
}

// The split firing uses cached weights; FireOutputs tests nothing and does not count, so it gives
// its outputs whenever it is called.
void TclsTrans::FireInputs() {
  if (!Open()) return;
  ++fireCount_;
  TakeInputs(true);
}

void TclsTrans::FireOutputs() { GiveOutputs(true); }

// Drains dt × expectance × cached weight from each continuous-arc source place, e.g. dt 0.1,
// expectance 2 and weight 5 lower the level by 1; neither Open nor the bounds are checked here.
void TclsTrans::FlowInputs(double dt) {
  auto* self = dynamic_cast<TclsTransContinuous*>(this);
  if (self == nullptr) return;  // only continuous transitions flow
  const double s = self->Expectance().Value_Actual();
  for (TclsLink* arc : inputArcs_) {
    if (arc->Kind() != ArcKind::Continuous) continue;
    if (TclsNodeContinuous* place = AsContinuous(arc->Source()))
      place->AddLevel(-(dt * s * arc->CachedWeight()));
  }
}

// Mirrors FlowInputs, adding the same product to each continuous-arc destination place.
void TclsTrans::FlowOutputs(double dt) {
  auto* self = dynamic_cast<TclsTransContinuous*>(this);
  if (self == nullptr) return;
  const double s = self->Expectance().Value_Actual();
  for (TclsLink* arc : outputArcs_) {
    if (arc->Kind() != ArcKind::Continuous) continue;
    if (TclsNodeContinuous* place = AsContinuous(arc->Destination()))
      place->AddLevel(dt * arc->CachedWeight() * s);
  }
}

// Transitions of different kinds order by kind alone, an instantaneous one above the other
// whatever the priorities; for the same kind the priority values compare, and values neither
// greater nor less come out equivalent.
std::weak_ordering TclsTrans::ComparePriority(const TclsTrans& other) const {
  if (Kind() != other.Kind()) {
    return Kind() == TransitionKind::Instantaneous ? std::weak_ordering::greater : std::weak_ordering::less;
  }
  const double p = priority_.Value_Actual();
  const double q = other.priority_.Value_Actual();
  if (p > q) return std::weak_ordering::greater;
  if (p < q) return std::weak_ordering::less;
  return std::weak_ordering::equivalent;
}

// Turn sets 90 for any angle other than 90 and sets 0 for 90.
void TclsTrans::ContextMenuAction(std::string_view item) {
  if (item == "Normal") {
    SetSize(osNormal);
  } else if (item == "Small") {
    SetSize(osSmall);
  } else if (item == "Large") {
    SetSize(osLarge);
  } else if (item == "Very Small") {
    SetSize(osVerySmall);
  } else if (item == "Very Large") {
    SetSize(osVeryLarge);
  } else if (item == "Turn") {
    SetAngle(angle_ != 90 ? 90 : 0);
  } else {
    return;  // the editing items belong to the canvas
  }
  // The object inspector shows the new values.
  Document().SelectionChanged();
}

void TclsTrans::MarkArcsDirty() { MarkJoinedArcsDirty(*this); }

// After the base commit the sizes are applied again, the name label is shown and the hit region is
// rebuilt.
void TclsTrans::Commit(int value) {
  TKelObject::Commit(value);
  ApplySize();
  SetShowText(true);
  Refresh();
}

void TclsTrans::PropertiesChanged() {
  ApplySize();
  Changed();
}

// Example: width 20, height 5, scale 1 and angle 90 give half sizes 10 and 2.5, c 0 and s 1, so
// the corner (−10, −2.5) lands at (centre.x + 2.5, centre.y − 10) and the bar stands upright.
void TclsTrans::Refresh() {
  const double scale = View().Scale();
  const double halfWidth = width_ * scale / 2, halfHeight = height_ * scale / 2;
  const graphics::PointF centre = PixelCentre();
  const double radians = angle_ * std::numbers::pi / 180;
  const double c = Exact(std::cos(radians)), s = Exact(std::sin(radians));
  std::vector<graphics::PointF> corners;
  corners.reserve(4);
  for (const auto& [dx, dy] : {std::pair{-halfWidth, -halfHeight}, std::pair{halfWidth, -halfHeight},
                               std::pair{halfWidth, halfHeight}, std::pair{-halfWidth, halfHeight}}) {
    corners.push_back({centre.x + dx * c - dy * s, centre.y + dx * s + dy * c});
  }
  region_ = graphics::Region::Polygon(std::move(corners));
  MarkArcsDirty();
  // Clears the dirty flag that SetSize and SetAngle set.
  ClearFlag(sfDirty);
}

void TclsTrans::SetBounds(double left, double top, double width, double height) {
  TKelObject::SetBounds(left, top, width, height);
  MarkArcsDirty();
}

// The name label moves with the bar unless the label is itself selected.
void TclsTrans::MoveBy(double dx, double dy) {
  TKelObject::MoveBy(dx, dy);
  if (TKelObject* label = Label("Text"); label != nullptr && !Document().IsSelected(*label))
    label->MoveBy(dx, dy);
  MarkArcsDirty();
}

// The label's position is saved only when it is unselected, matching the test in MoveBy and
// RestorePosition.
void TclsTrans::SavePosition() {
  TKelObject::SavePosition();
  if (TKelObject* label = Label("Text"); label != nullptr && !Document().IsSelected(*label)) {
    savedLabelLeft_ = label->Left();
    savedLabelTop_ = label->Top();
  }
}

void TclsTrans::RestorePosition() {
  TKelObject::RestorePosition();
  if (TKelObject* label = Label("Text"); label != nullptr && !Document().IsSelected(*label)) {
    label->SetBounds(savedLabelLeft_, savedLabelTop_, label->Width(), label->Height());
  }
}

// Only the right button acts: it selects the transition alone unless it is already selected, then
// opens the menu 10 and 120 units from the click.
void TclsTrans::MouseDown(const CanvasEvent& event) {
  if (event.button != MouseButton::Right) return;
  if (!Document().IsSelected(*this)) Document().SelectOnly(this);
  if (onContextMenu) onContextMenu(*this, event.X() + 10, event.Y() + 120);
}

// Removing the object from the cached arc lists keeps Open and the firing methods away from a
// freed arc.
void TclsTrans::Notification(TKelObject& removed) {
  TKelObject::Notification(removed);
  ForgetArc(inputArcs_, outputArcs_, removed);
}

// Only the name label goes with the transition; a value label stays behind.
void TclsTrans::Freeing() {
  if (TKelObject* label = Label("Text")) Document().FreeObject(*label);
}

// Writes the size by name, the angle, then the guard, the priority and each formula from
// OwnFormulas as child elements.
void TclsTrans::SaveToNode(xml::TvelXMLNode& node) const {
  TKelObject::SaveToNode(node);
  node.AddAttribute("size", std::string(ObjSizeName(size_)));
  AddReal(node, "angle", angle_);
  guard_.SaveToNode(node.AddChild("guard"));
  priority_.SaveToNode(node.AddChild("priority"));
  for (const auto& [element, formula] : OwnFormulas()) formula->SaveToNode(node.AddChild(element));
}

// Only the size and the angle are read here; the formulas are read in LoadReferences. Both setters
// skip the dirty marks and the refresh while loading.
void TclsTrans::LoadFromNode(const xml::TvelXMLNode& node) {
  TKelObject::LoadFromNode(node);
  SetSize(ReadSizeAttribute(node));
  if (const xml::TvelXMLAttribute* angle = node.GetAttribute("angle")) SetAngle(angle->AsFloat());
}

void TclsTrans::LoadReferences(const xml::TvelXMLNode& node) {
  // A missing element keeps the formula's defaults.
  if (const xml::TvelXMLNode* child = node.GetChild("guard")) guard_.LoadReferences(*child);
  if (const xml::TvelXMLNode* child = node.GetChild("priority")) priority_.LoadReferences(*child);
  for (const auto& [element, formula] : OwnFormulas()) {
    if (const xml::TvelXMLNode* child = node.GetChild(element)) formula->LoadReferences(*child);
  }
}

// Built once on the first call and shared by every transition of this class; Open has no setter,
// so it is read-only and shows the live test, and a Size index that ObjSizeFromIndex rejects is
// ignored.
const PropertyTable& TclsTrans::Properties() const {
  static const PropertyTable table(
      BaseProperties(),
      {
          EnumProperty<TclsTrans>(
              "Size", std::vector<std::string>(std::begin(kObjSizeNames), std::end(kObjSizeNames)),
              [](const TclsTrans& t) { return static_cast<int>(t.Size()); },
              [](TclsTrans& t, std::int64_t v) {
                if (const auto size = ObjSizeFromIndex(v)) t.SetSize(*size);
              }),
          FloatProperty<TclsTrans>(
              "Angle", [](const TclsTrans& t) { return t.Angle(); },
              [](TclsTrans& t, double v) { t.SetAngle(v); }),
          FormulaProperty<TclsTrans>("Priority", [](TclsTrans& t) -> TKelFormula& { return t.Priority(); }),
          FormulaProperty<TclsTrans>("Guard", [](TclsTrans& t) -> TKelFormula& { return t.Guard(); }),
          EnumProperty<TclsTrans>(
              "ShowText", kBooleanNames, [](const TclsTrans& t) { return t.ShowText() ? 1 : 0; },
              [](TclsTrans& t, std::int64_t v) { t.SetShowText(v != 0); }),
          EnumProperty<TclsTrans>(
              "ShowValue", kBooleanNames, [](const TclsTrans& t) { return t.ShowValue() ? 1 : 0; },
              [](TclsTrans& t, std::int64_t v) { t.SetShowValue(v != 0); }),
          EnumProperty<TclsTrans>(
              "Open", kBooleanNames, [](const TclsTrans& t) { return t.Open() ? 1 : 0; }, nullptr),
      });
  return table;
}

// --- TclsTransInstant

TclsTransInstant::TclsTransInstant(TKelDesigner& document)
    : TclsTrans(document, false),
      weightSpeed_(&document, this, 100.0, fkReal) {
  // Replaces the timed sizes applied by the base constructor.
  TclsTransInstant::ApplySize();
}

void TclsTransInstant::ApplySize() {
  width_ = kInstantSizes[size_].width;
  height_ = kInstantSizes[size_].height;
}

// Indices outside 0 to 2 give an empty name.
std::string TclsTransInstant::VariableName(int index) const {
  switch (index) {
    case 0: return "GUARD";
    case 1: return "PRIORITY";
    case 2: return "WEIGHT_SPEED";
    default: return {};
  }
}

// An unknown name reads as 0.
double TclsTransInstant::VariableValue(std::string_view name) const {
  if (name == "GUARD") return guard_.Value_Actual();
  if (name == "PRIORITY") return priority_.Value_Actual();
  if (name == "WEIGHT_SPEED") return weightSpeed_.Value_Actual();
  return 0;
}

// WeightSpeed comes after all the inherited entries.
const PropertyTable& TclsTransInstant::Properties() const {
  static const PropertyTable table(
      TclsTrans::Properties(),
      {FormulaProperty<TclsTransInstant>(
          "WeightSpeed", [](TclsTransInstant& t) -> TKelFormula& { return t.WeightSpeed(); })});
  return table;
}

// --- TclsTransTimed

TclsTransTimed::TclsTransTimed(TKelDesigner& document)
    : TclsTrans(document, false),
      rate_(&document, this, 1.0, fkReal),
      delay_(&document, this, 1.0, fkReal),
      reward_(&document, this, 1.0, fkReal) {}

// The timed transition keeps the base timed sizes, since its constructor applies none; indices
// outside 0 to 4 give an empty name.
std::string TclsTransTimed::VariableName(int index) const {
  switch (index) {
    case 0: return "DELAY";
    case 1: return "GUARD";
    case 2: return "PRIORITY";
    case 3: return "RATE";
    case 4: return "REWARD";
    default: return {};
  }
}

double TclsTransTimed::VariableValue(std::string_view name) const {
  if (name == "DELAY") return delay_.Value_Actual();
  if (name == "GUARD") return guard_.Value_Actual();
  if (name == "PRIORITY") return priority_.Value_Actual();
  if (name == "RATE") return rate_.Value_Actual();
  if (name == "REWARD") return reward_.Value_Actual();
  return 0;
}

const PropertyTable& TclsTransTimed::Properties() const {
  static const PropertyTable table(
      TclsTrans::Properties(),
      {
          FormulaProperty<TclsTransTimed>("Rate", [](TclsTransTimed& t) -> TKelFormula& { return t.Rate(); }),
          FormulaProperty<TclsTransTimed>("Delay",
                                          [](TclsTransTimed& t) -> TKelFormula& { return t.Delay(); }),
          FormulaProperty<TclsTransTimed>("Reward",
                                          [](TclsTransTimed& t) -> TKelFormula& { return t.Reward(); }),
      });
  return table;
}

// --- TclsTransContinuous

TclsTransContinuous::TclsTransContinuous(TKelDesigner& document)
    : TclsTrans(document, true),
      expectance_(&document, this, 1.0, fkReal),
      dispersion_(&document, this, 1.0, fkReal) {}

// Built with hollow set; indices outside 0 to 3 give an empty name, and an unknown name reads as
// 0.
std::string TclsTransContinuous::VariableName(int index) const {
  switch (index) {
    case 0: return "DISPERSION";
    case 1: return "EXPECTANCE";
    case 2: return "GUARD";
    case 3: return "PRIORITY";
    default: return {};
  }
}

double TclsTransContinuous::VariableValue(std::string_view name) const {
  if (name == "DISPERSION") return dispersion_.Value_Actual();
  if (name == "EXPECTANCE") return expectance_.Value_Actual();
  if (name == "GUARD") return guard_.Value_Actual();
  if (name == "PRIORITY") return priority_.Value_Actual();
  return 0;
}

const PropertyTable& TclsTransContinuous::Properties() const {
  static const PropertyTable table(
      TclsTrans::Properties(),
      {
          FormulaProperty<TclsTransContinuous>(
              "Expectance", [](TclsTransContinuous& t) -> TKelFormula& { return t.Expectance(); }),
          FormulaProperty<TclsTransContinuous>(
              "Dispersion", [](TclsTransContinuous& t) -> TKelFormula& { return t.Dispersion(); }),
      });
  return table;
}

}  // namespace tessaly::model
