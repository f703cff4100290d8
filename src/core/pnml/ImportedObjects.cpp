#include "pnml/ImportedObjects.h"

#include <charconv>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/CanvasView.h"
#include "model/KelDesigner.h"
#include "model/KelObject.h"
#include "model/Links.h"
#include "model/Places.h"
#include "model/Transitions.h"
#include "model/Unbounded.h"
#include "pnml/ImportedElements.h"
#include "pnml/PnmlNames.h"
#include "xml/XmlTree.h"

namespace tessaly::pnml {
namespace {

using model::TKelDesigner;
using model::TKelObject;

// The text of a whole number, kept on the stack: a net of tens of thousands
// of arcs writes one for every weight.
class NumberText {
 public:
  explicit NumberText(long long value)
      : length_(static_cast<std::size_t>(std::to_chars(text_, text_ + kLength, value).ptr - text_)) {}
  std::string_view View() const { return {text_, length_}; }

 private:
  static constexpr std::size_t kLength = 24;
  char text_[kLength];
  std::size_t length_;
};

// A formula of constant text and reference value, evaluated at once as the
// net file reader does, so that a text that cannot be evaluated ends the
// import with its error.
void SetConstantFormula(model::TKelFormula& formula, std::string_view text, double reference) {
  formula.SetFormulaUnchecked(text);
  formula.SetValue_Reference(reference);
  (void)formula.Value_Actual();
}

// The marking as a place holds it; what the net file reader says of a count
// beyond that.
int PlaceMarking(long long marking) {
  if (marking > std::numeric_limits<int>::max()) {
    throw xml::XmlConversionError("'" + std::string(NumberText(marking).View()) + "' is not a valid integer value");
  }
  return static_cast<int>(marking);
}

// Each object is made with the properties the net file reader would give it
// from the element the net file would hold (see ImportedElements.h), set
// through the objects' own setters: a place or transition as the editor
// makes one, at the node's place, an arc with its route's points snapped as
// the reader snaps them. An imported net's formulas are constants that name
// no object, so an object takes its formulas as soon as it is made, not in a
// second pass after every object exists; and an arc is joined to its place
// and transition, made before it, as soon as it is made, not by looking
// their names up once every object exists.
class ObjectMaker {
 public:
  ObjectMaker(TKelDesigner& document, std::size_t nodeCount) : document_(document) { nodes_.reserve(nodeCount); }

  void MakeNode(const PtNode& node) {
    if (node.kind == NodeKind::Place) {
      auto& place = Begin<model::TclsNodeDiscrete>(FreeName(node.name), NodeBox(node));
      place.SetCapacity(model::kNoCapacityLimit);
      place.SetTokens(PlaceMarking(node.marking));
      place.SetPnml({std::string(node.id), node.label});
      nodes_.push_back(&place);
    } else {
      auto& transition = Begin<model::TclsTransTimed>(FreeName(node.name), NodeBox(node));
      SetConstantFormula(transition.Rate(), "1", 1);
      SetConstantFormula(transition.Delay(), "1", 1);
      transition.SetPnml({std::string(node.id), node.label});
      nodes_.push_back(&transition);
    }
  }

  void MakeArc(const PlaceTransitionNet& net, const PtArc& arc) {
    ArcRoute(net, arc, route_);
    auto& link = Begin<model::TclsLinkNormal>(FreeName(ArcName(++arcs_)), RouteBox(route_));
    link.JoinEnds(*nodes_[arc.from], *nodes_[arc.to]);
    const NumberText weight(arc.weight);
    SetConstantFormula(link.Weight(), weight.View(), static_cast<double>(arc.weight));
    const model::CanvasView& view = document_.View();
    link.ReservePoints(route_.size());
    // Only the bends stay where they are put, snapped as the reader snaps
    // them. The first routing puts the ends on the nodes' borders and each
    // handle midway between its neighbours, whatever they start as; an end
    // left unsnapped on the border is the routing's best first guess.
    for (std::size_t i = 0; i < route_.size(); ++i) {
      const RoutePoint& point = route_[i];
      const bool bend = point.corner && i > 0 && i + 1 < route_.size();
      if (bend) {
        link.AddPoint(view.Snap(WholeUnits(point.at.x)), view.Snap(WholeUnits(point.at.y)), true);
      } else {
        link.AddPoint(point.at.x, point.at.y, point.corner);
      }
    }
    link.SetPnml({std::string(arc.id), arc.label});
  }

 private:
  // The wanted name made valid and unique, as ObjectNamer gives it: the
  // document holds the objects made so far, and only those.
  std::string FreeName(std::string_view wanted) const {
    return FirstFreeName(wanted, [this](const std::string& name) { return document_.FindObject(name) == nullptr; });
  }

  // A new object of the class in the document, being read, with its name and
  // place; the formulas it does not set keep the defaults the file gives.
  template <class Object>
  Object& Begin(const std::string& name, const ObjectBox& box) {
    auto made = std::make_unique<Object>(document_);
    Object& object = *made;
    document_.Insert(std::move(made));
    object.SetFlag(model::sfLoading);
    object.SetName(name);
    object.SetBounds(WholeUnits(box.topLeft.x), WholeUnits(box.topLeft.y), WholeUnits(box.size.x),
                     WholeUnits(box.size.y));
    return object;
  }

  TKelDesigner& document_;
  std::vector<model::TKelNode*> nodes_;  // in the net's order
  std::vector<RoutePoint> route_;
  std::size_t arcs_ = 0;  // made so far
};

void MakeObjects(TKelDesigner& document, const PlaceTransitionNet& net) {
  ObjectMaker maker(document, net.nodes.size());
  for (const PtNode& node : net.nodes) maker.MakeNode(node);
  for (const PtArc& arc : net.arcs) maker.MakeArc(net, arc);
}

// The end of a read: every object complete, the net drawn anew. The arcs
// are joined already; the places and transitions hear that the read is done.
void FinishLoading(TKelDesigner& document) {
  document.SetUpdateLock(false);
  for (int i = 0; i < document.ObjectCount(); ++i) {
    TKelObject& object = document.Objects(i);
    object.ClearFlag(model::sfLoading);
    if (object.AsNode() != nullptr) object.Loaded();
  }
  document.GraphList().clear();
  // Every arc made itself the capture object when it was created.
  document.View().SetCapture(nullptr);
  document.MarkAllDirty();
  document.SelectionChanged();
}

// Fills the document, which is emptied again when that fails.
void Build(TKelDesigner& document, const PlaceTransitionNet& net) {
  document.Clear();
  document.SetUpdateLock(true);
  document.Reserve(net.nodes.size() + net.arcs.size());
  try {
    MakeObjects(document, net);
    FinishLoading(document);
  } catch (...) {
    document.Clear();
    document.SetUpdateLock(false);
    throw;
  }
}

}  // namespace

void BuildImportedNet(TKelDesigner& document, const PlaceTransitionNet& net) {
  // An object can still refuse what it reads (a marking beyond what a place
  // holds), so a document that holds a net gets the new one only after a
  // build in a document of its own has succeeded. No canvas shows that one:
  // what can fail does not depend on how the net is shown.
  if (document.ObjectCount() > 0) {
    TKelDesigner trial(document.GetHost());
    trial.SetMeasurer(&document.Measurer());
    Build(trial, net);
  }
  Build(document, net);
}

}  // namespace tessaly::pnml
