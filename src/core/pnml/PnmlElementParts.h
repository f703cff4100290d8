#pragma once

// The pieces of a PNML element the import reads: its id, its labels (the
// first child of each name), an arc's ends, a label's text, a count, a
// position. They are read straight from pugixml's tree, each in one pass, for
// a net of tens of thousands of elements.

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "pnml/PlaceTransitionNet.h"

namespace tessaly::pnml {

// Whether a name of the parsed file is `name`; a loop the compiler unrolls
// for each literal, stopping at the first byte that differs.
template <std::size_t Size>
bool Named(const char* text, const char (&name)[Size]) {
  for (std::size_t i = 0; i < Size; ++i) {
    if (text[i] != name[i]) return false;
  }
  return true;
}

// How an error names the element: <tag id="...">.
std::string Where(const pugi::xml_node& element);

// The element's id, given or read from it; PnmlError when it is empty.
std::string_view RequiredId(const pugi::xml_node& element, std::string_view id);
std::string_view RequiredId(const pugi::xml_node& element);

struct Labels {
  pugi::xml_node name, graphics, initialMarking, inscription;
};
// The labels a node or an arc carries, found in one pass over its children.
Labels LabelsOf(const pugi::xml_node& element);

struct ArcEnds {
  std::string_view id, source, target;
};
// An arc's id, source and target, each the first of its name, empty when
// absent, found in one pass over its attributes.
ArcEnds ArcEndsOf(const pugi::xml_node& arc);

// The text of a label element (its <text>), its pieces joined: a comment or
// processing instruction may split it, and part of it may be CDATA. A text
// of one piece, as nearly every file writes it, is a view of the parsed
// file; `joined` holds one of several pieces.
std::string_view LabelView(const pugi::xml_node& label, std::string& joined);
std::string LabelText(const pugi::xml_node& label);
std::string_view Trimmed(std::string_view text);

// A marking or weight: a non-negative integer, or `absent` when there is no
// label; PnmlError naming the label and the element otherwise.
long long CountLabel(const pugi::xml_node& element, const pugi::xml_node& label, long long absent);

// The position in a node's graphics (false when there is none), and the
// positions in an arc's graphics: the corners of its route, in order.
bool ReadPosition(const pugi::xml_node& graphics, Point& point);
std::vector<Point> ReadBends(const pugi::xml_node& graphics);

}  // namespace tessaly::pnml
