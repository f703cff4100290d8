/*
 * Writes the net file element that the editor would store for each place, transition and arc of an
 * imported P/T net, and works out the geometry that those elements and the object builder share. A
 * node's box puts the editor's size for its kind around the node's centre. An arc's route starts
 * and ends where a straight line towards its neighbour leaves each node's shape, with a handle
 * halfway before each corner. Numbers are written rounded to whole units, from a fixed buffer on
 * the stack. ArcRoute refills a vector the caller owns, so the caller can reuse it from arc to
 * arc.
 */
#include "pnml/ImportedElements.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "xml/XmlTree.h"

namespace tessaly::pnml {
namespace {

using xml::TvelXMLNode;

// The text of a whole number, kept on the stack: a net of tens of thousands
// of objects writes hundreds of thousands of them.
class WholeNumber {
 public:
  explicit WholeNumber(long long value) : length_(Format(text_, value)) {}
  // Rounded to a whole number of model units.
  explicit WholeNumber(double value) : WholeNumber(std::llround(value)) {}

  // The view points into this object's own buffer, so it is valid only while the WholeNumber
  // lives.
  std::string_view View() const { return {text_, length_}; }

 private:
  static std::size_t Format(char* text, long long value) {
    return static_cast<std::size_t>(std::to_chars(text, text + kLength, value).ptr - text);
  }

  // Twenty-four characters hold any long long, which needs at most twenty with its sign, so
  // to_chars never runs out of room.
  static constexpr std::size_t kLength = 24;
  char text_[kLength];
  std::size_t length_;
};

// Rounds half away from zero, so 12.5 is written as "13" and -12.5 as "-13".
void AddNumber(TvelXMLNode& element, std::string_view name, double value) {
  element.AddAttribute(name, WholeNumber(value).View());
}

// A formula of constant text, its reference value 1.
void AddFormula(TvelXMLNode& object, std::string_view element, std::string_view text) {
  TvelXMLNode& formula = object.AddChild(element);
  formula.AddAttribute("formula", text);
  // The constant text's reference and actual values are both stored as 1.
  formula.AddAttribute("Value_Reference", "1");
  formula.AddAttribute("Value_Actual", "1");
}

TvelXMLNode& AddObject(TvelXMLNode& parent, std::string_view cls, const std::string& name, Point topLeft,
                       Point size) {
  TvelXMLNode& element = parent.AddChild("object");
  element.AddAttribute("class", cls);
  element.AddAttribute("name", name);
  AddNumber(element, "left", topLeft.x);
  AddNumber(element, "top", topLeft.y);
  AddNumber(element, "width", size.x);
  AddNumber(element, "height", size.y);
  element.AddAttribute("group", "");
  return element;
}

TvelXMLNode& AddObject(TvelXMLNode& parent, std::string_view cls, const std::string& name, const ObjectBox& box) {
  return AddObject(parent, cls, name, box.topLeft, box.size);
}

TvelXMLNode& AddPlace(TvelXMLNode& parent, const PtNode& node) {
  TvelXMLNode& element = AddObject(parent, "TclsNodeDiscrete", node.name, NodeBox(node));
  element.AddAttribute("size", "osNormal");
  // 9999 is kNoCapacityLimit, so HasCapacityLimit is false and the place has no limit.
  element.AddAttribute("capacity", "9999");
  element.AddAttribute("markers", WholeNumber(node.marking).View());
  AddFormula(element, "cost", "RefV");
  return element;
}

TvelXMLNode& AddTransition(TvelXMLNode& parent, const PtNode& node) {
  // Every imported transition becomes timed, with a rate of 1 and a delay of 1.
  TvelXMLNode& element = AddObject(parent, "TclsTransTimed", node.name, NodeBox(node));
  element.AddAttribute("size", "osNormal");
  element.AddAttribute("angle", "0");
  AddFormula(element, "guard", "RefV");
  AddFormula(element, "priority", "RefV");
  AddFormula(element, "rate", "1");
  AddFormula(element, "delay", "1");
  AddFormula(element, "reward", "RefV");
  return element;
}

// Where the straight line from a node's centre towards `to` leaves its shape.
Point Border(const PtNode& node, Point to) {
  const double dx = to.x - node.centre.x;
  const double dy = to.y - node.centre.y;
  // A target at the centre itself has no direction, and dividing by its zero length would fail.
  if (dx == 0 && dy == 0) return node.centre;
  double scale = 0;
  if (node.kind == NodeKind::Place) {
    scale = (kPlaceSize / 2) / std::hypot(dx, dy);
  } else {
    // For a transition, the smaller scale reaches the nearer edge of the rectangle first. For dx =
    // 30 and dy = 0, sy is infinite and the point lands half a width right of the centre.
    const double sx = dx != 0 ? (kTransitionWidth / 2) / std::abs(dx) : INFINITY;
    const double sy = dy != 0 ? (kTransitionHeight / 2) / std::abs(dy) : INFINITY;
    scale = std::min(sx, sy);
  }
  return {node.centre.x + dx * scale, node.centre.y + dy * scale};
}

}  // namespace

// std::llround's answer (halves away from zero) without its library call: a
// net of tens of thousands of arcs rounds hundreds of thousands of values.
// Below 2^52 the cut-off fraction is exact; beyond, every double is whole.
double WholeUnits(double value) {
  // Magnitudes of 2^52 or more, and NaN (the negated test lets it through), go to the library
  // call.
  if (!(std::abs(value) < 0x1p52)) return static_cast<double>(std::llround(value));
  // The cast truncates towards zero. For -2.5 the whole part is -2 and the fraction -0.5, so the
  // result is -3; for 2.5 it is 3.
  const double whole = static_cast<double>(static_cast<long long>(value));
  const double fraction = value - whole;
  if (fraction >= 0.5) return whole + 1;
  if (fraction <= -0.5) return whole - 1;
  return whole;
}

ObjectBox NodeBox(const PtNode& node) {
  const Point size = node.kind == NodeKind::Place ? Point{kPlaceSize, kPlaceSize}
                                                  : Point{kTransitionWidth, kTransitionHeight};
  // The top-left corner is the centre minus half the size on each axis.
  return {{node.centre.x - size.x / 2, node.centre.y - size.y / 2}, size};
}

void ArcRoute(const PlaceTransitionNet& net, const PtArc& arc, std::vector<RoutePoint>& route) {
  const PtNode& source = net.nodes[arc.from];
  const PtNode& target = net.nodes[arc.to];
  const std::vector<Point>& bends = arc.bends;
  route.clear();
  // The route starts on the source's border, aimed at the first bend or, when there are no bends,
  // at the target's centre.
  route.push_back({Border(source, bends.empty() ? target.centre : bends.front())});
  const auto addCorner = [&route](Point corner) {
    const Point last = route.back().at;
    // The handle is not a corner, and it sits midway between the last point added and the new
    // corner.
    route.push_back({{(last.x + corner.x) / 2, (last.y + corner.y) / 2}, false});
    route.push_back({corner});
  };
  for (const Point& bend : bends) addCorner(bend);
  // With no bends the route has three points: source border, a handle, and target border.
  addCorner(Border(target, bends.empty() ? source.centre : bends.back()));
}

ObjectBox RouteBox(const std::vector<RoutePoint>& route) {
  // Needs a non-empty route; a route from ArcRoute always holds at least three points.
  Point low = route.front().at;
  Point high = low;
  for (const RoutePoint& point : route) {
    low = {std::min(low.x, point.at.x), std::min(low.y, point.at.y)};
    high = {std::max(high.x, point.at.x), std::max(high.y, point.at.y)};
  }
  return {low, {high.x - low.x, high.y - low.y}};
}

TvelXMLNode& AddNodeElement(TvelXMLNode& parent, const PtNode& node) {
  return node.kind == NodeKind::Place ? AddPlace(parent, node) : AddTransition(parent, node);
}

TvelXMLNode& AddArcElement(TvelXMLNode& parent, const PlaceTransitionNet& net, const PtArc& arc) {
  const PtNode& source = net.nodes[arc.from];
  const PtNode& target = net.nodes[arc.to];
  std::vector<RoutePoint> route;
  ArcRoute(net, arc, route);
  // The arc's box covers its route, not the nodes it joins.
  TvelXMLNode& element = AddObject(parent, "TclsLinkNormal", arc.name, RouteBox(route));
  element.AddAttribute("src", source.name);
  element.AddAttribute("dst", target.name);
  // The rounded weight is used as the formula text and as both its reference and actual values.
  const WholeNumber weight(arc.weight);
  TvelXMLNode& formula = element.AddChild("weight");
  formula.AddAttribute("formula", weight.View());
  formula.AddAttribute("Value_Reference", weight.View());
  formula.AddAttribute("Value_Actual", weight.View());
  for (const RoutePoint& point : route) {
    TvelXMLNode& child = element.AddChild("point");
    AddNumber(child, "x", point.at.x);
    AddNumber(child, "y", point.at.y);
    // "big" marks corners and ends; handles get "0".
    child.AddAttribute("big", point.corner ? "1" : "0");
  }
  return element;
}

}  // namespace tessaly::pnml
