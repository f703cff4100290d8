/*
 * Reads the parts of PNML elements straight from pugixml's tree, handing back views into the
 * parsed document for ids, arc ends and one-piece label texts, so those live only as long as that
 * document. LabelsOf and ArcEndsOf each scan an element's children or attributes once and keep the
 * first match per name. LabelView and Trimmed feed CountLabel, and PositionAt serves both
 * ReadPosition and ReadBends. Failures are thrown as PnmlError, with the element named by Where.
 */
#include "pnml/PnmlElementParts.h"

#include <cctype>
#include <charconv>

#include "pnml/PnmlImport.h"

namespace tessaly::pnml {
namespace {

// A coordinate as the C library reads it (pugixml's as_double), through the
// quicker std::from_chars when the text is a plain number that it reads
// whole: both then give the nearest double.
double Coordinate(const pugi::xml_node& position, const char* axis) {
  const pugi::xml_attribute attribute = position.attribute(axis);
  const std::string_view text = attribute.value();
  // A leading '+' or blank goes to as_double, which takes it where from_chars would refuse; an
  // empty or absent attribute also goes there.
  if (!text.empty() && text.front() != '+' && std::isspace(static_cast<unsigned char>(text.front())) == 0) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Only a read of the whole text counts: "12px" stops at 'p' and so falls back to as_double,
    // which takes the leading 12.
    if (error == std::errc() && end == text.data() + text.size()) return value;
  }
  return attribute.as_double();
}

Point PositionAt(const pugi::xml_node& position) { return {Coordinate(position, "x"), Coordinate(position, "y")}; }

}  // namespace

std::string Where(const pugi::xml_node& element) {
  const std::string id = element.attribute("id").as_string();
  // An element <place id="p1"> is named as <place id="p1">; one without an id is named as just
  // <place>.
  return "<" + std::string(element.name()) + (id.empty() ? "" : " id=\"" + id + "\"") + ">";
}

std::string_view RequiredId(const pugi::xml_node& element, std::string_view id) {
  if (id.empty()) throw PnmlError("Missing id in " + Where(element));
  return id;
}

std::string_view RequiredId(const pugi::xml_node& element) {
  return RequiredId(element, element.attribute("id").as_string());
}

Labels LabelsOf(const pugi::xml_node& element) {
  Labels labels;
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    const char* tag = child.name();
    pugi::xml_node* label = Named(tag, "name")             ? &labels.name
                            : Named(tag, "graphics")       ? &labels.graphics
                            : Named(tag, "initialMarking") ? &labels.initialMarking
                            : Named(tag, "inscription")    ? &labels.inscription
                                                           : nullptr;
    // The test on *label keeps the first child of each name, so a second <name> or <graphics> is
    // never read.
    if (label != nullptr && !*label) *label = child;
  }
  return labels;
}

ArcEnds ArcEndsOf(const pugi::xml_node& arc) {
  ArcEnds ends;
  bool id = false, source = false, target = false;
  const auto take = [](bool& taken, std::string_view& value, const pugi::xml_attribute& attribute) {
    // A repeated attribute keeps its first value, as attribute("id") in Where also returns the
    // first.
    if (taken) return;
    taken = true;
    value = attribute.value();
  };
  for (pugi::xml_attribute attribute = arc.first_attribute(); attribute; attribute = attribute.next_attribute()) {
    const char* name = attribute.name();
    if (Named(name, "id")) {
      take(id, ends.id, attribute);
    } else if (Named(name, "source")) {
      take(source, ends.source, attribute);
    } else if (Named(name, "target")) {
      take(target, ends.target, attribute);
    }
  }
  return ends;
}

std::string_view LabelView(const pugi::xml_node& label, std::string& joined) {
  const pugi::xml_node text = label.child("text");
  const auto isText = [](const pugi::xml_node& piece) {
    return piece.type() == pugi::node_pcdata || piece.type() == pugi::node_cdata;
  };
  const pugi::xml_node first = text.first_child();
  // No <text> child, or an empty one, gives an empty view.
  if (!first) return {};
  // The usual single-piece text is returned as a view with no copy.
  if (!first.next_sibling() && isText(first)) return first.value();
  std::string_view only;
  int pieces = 0;
  for (pugi::xml_node piece = first; piece; piece = piece.next_sibling()) {
    if (!isText(piece)) continue;
    if (++pieces == 1) {
      only = piece.value();
    } else {
      // The first piece is copied into joined only when a second appears, so a one-piece text
      // never allocates; pieces "ab" and "cd" end as "abcd".
      if (pieces == 2) joined = only;
      joined += piece.value();
    }
  }
  return pieces > 1 ? std::string_view(joined) : only;
}

std::string LabelText(const pugi::xml_node& label) {
  std::string joined;
  return std::string(LabelView(label, joined));
}

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

long long CountLabel(const pugi::xml_node& element, const pugi::xml_node& labelElement, long long absent) {
  if (!labelElement) return absent;
  std::string joined;
  const std::string_view text = Trimmed(LabelView(labelElement, joined));
  long long value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Each check refuses its own case: empty text, "5x" stopping at 'x', a value out of range for
  // long long, and "-3", which parses but is below zero.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) {
    throw PnmlError("'" + std::string(text) + "' is not a non-negative integer in <" + labelElement.name() +
                    "> of " + Where(element));
  }
  return value;
}

std::vector<Point> ReadBends(const pugi::xml_node& graphics) {
  std::vector<Point> bends;
  // Each <position> child becomes one corner in document order; without graphics the list is
  // empty.
  for (const pugi::xml_node& position : graphics.children("position")) bends.push_back(PositionAt(position));
  return bends;
}

bool ReadPosition(const pugi::xml_node& graphics, Point& point) {
  const pugi::xml_node position = graphics.child("position");
  if (!position) return false;
  point = PositionAt(position);
  return true;
}

}  // namespace tessaly::pnml
