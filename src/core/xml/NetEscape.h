#pragma once

// Texts that the net file cannot hold as they are.
//
// The file's own convention writes "<" as "#" and ">" as "$", and the reader
// turns back only the first "#" and the first "$" of every tag and text. So a
// formula with two ">" breaks its tag, a hexadecimal literal such as $FF comes
// back as >FF, a graph entry with two "<" comes back with a "#", and a group
// or annotation text with a "$" cuts its object's tag short on the next save.
//
// Every text the convention carries faithfully is written exactly as before.
// Any other text is written percent-escaped ("%" and two hexadecimal digits)
// and its element gets an attribute "escaped" naming what was escaped: the
// attribute names, and "text()" for the element's own text. No value can mark
// itself: every text without "#" and "$" is also a valid value of the old
// form, so the marker has to stand beside it. Readers of the old form ignore
// the unknown attribute; files of the old form never carry it.

#include <string>
#include <string_view>

namespace tessaly::xml {

class TvelXMLNode;

inline constexpr std::string_view kEscapedAttribute = "escaped";
// Names the element's own text in the list of the "escaped" attribute.
inline constexpr std::string_view kEscapedOwnText = "text()";

// Whether the text reads back unchanged in the form that encodes only its
// first "<" as "#" and its first ">" as "$" (a formula's "formula" attribute).
bool FormulaTextReadsBack(std::string_view text);
// Whether the text reads back unchanged as an element's text with every "<"
// as "#" and every ">" as "$" (a graph entry).
bool GraphEntryReadsBack(std::string_view text);
// Whether the value reads back unchanged as a plain attribute value.
bool AttributeReadsBack(std::string_view value);

// "%", "#", "$", "<", ">", the double quote and control characters become
// "%XX"; so do blanks at either end, which a text element would lose.
std::string EscapeText(std::string_view text);
// Turns every "%XX" back; a "%" without two hexadecimal digits stays as it is.
std::string UnescapeText(std::string_view text);

// Adds `what` (an attribute name or kEscapedOwnText) to the element's
// "escaped" list, creating the attribute after the others if needed.
void MarkEscaped(TvelXMLNode& node, std::string_view what);
// Whether the element's "escaped" list names `what`.
bool IsMarkedEscaped(const TvelXMLNode& node, std::string_view what);
// Escapes every attribute of the element that would not read back (except
// those named in `except`, written in a form of their own) and marks them.
void EscapeAttributes(TvelXMLNode& node, std::string_view except);
// Turns back everything the element's "escaped" list names and removes the
// list, so that a second call changes nothing.
void UnescapeMarked(TvelXMLNode& node);

}  // namespace tessaly::xml
