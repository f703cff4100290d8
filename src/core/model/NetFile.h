#pragma once

// The net file: one "object" element per object of the document, in document
// order, then one "simulate" element holding the graph list.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tessaly::xml {
class TvelXMLTree;
}

namespace tessaly::model {

class TKelDesigner;

// Builds the file's tree: each object's element begins with its "class"
// attribute followed by what the object writes itself; then "simulate" with
// one "graph" per graph entry. Texts the file could not carry faithfully are
// escaped (xml/NetEscape.h); everything else is in the documented form.
// Throws what an object throws while writing itself (a formula that cannot
// be evaluated raises its evaluation error).
void SaveNetToTree(const TKelDesigner& document, xml::TvelXMLTree& tree);
std::string SaveNetToText(const TKelDesigner& document);
// Replaces the file only once the new content is completely written, so a
// failed save leaves the previous file as it was. Throws XmlFileError.
void SaveNet(const TKelDesigner& document, const std::filesystem::path& path);

// A file that holds no net at all: not one "object" or "simulate" element
// (an empty or binary file, a web page, a graph file, PNML given as a net
// file). The message names the file.
class ENotANetFile : public std::runtime_error {
 public:
  explicit ENotANetFile(const std::filesystem::path& path);
};

// A file whose net would not fit in the memory there is; the message names
// the file, and the document is left as it was.
class ENetFileTooLarge : public std::runtime_error {
 public:
  explicit ENetFileTooLarge(const std::filesystem::path& path);
};

// Whether a read gave the whole net of the file, or only what a damaged
// file still held: the file was cut short inside an element, or objects
// were skipped. A damaged read has told the user, in one message through
// the document's host, what was lost.
enum class NetRead { Complete, Damaged };

// Replaces the document's objects and graph list by the file's.
//
// The document is changed only by a read that succeeds: when it holds
// objects, the file is first read into a scratch document, so a file that
// cannot be read leaves the net being edited untouched. On failure the
// exception carries the message for the user ("Invalid property element: x",
// "'x' is not a valid integer value", "A component named p1 already exists",
// the file system's error, a formula's evaluation error ...), and the update
// lock is released.
//
// An "object" element whose class is missing or unregistered, or that lacks
// something its class requires, is skipped: the net reads as if the element
// were not in the file. A file cut short reads as far as it goes. Either
// way the read is Damaged, and one error message through the document's
// host says what was lost once the read is complete.
//
// A file that holds no net throws ENotANetFile and leaves the document as
// it was.
NetRead LoadNet(TKelDesigner& document, const std::filesystem::path& path);
NetRead LoadNetFromText(TKelDesigner& document, std::string_view text);
// The same from a tree already read; the escaped texts of the elements read
// (objects and graph entries) are turned back in place.
NetRead LoadNetFromTree(TKelDesigner& document, xml::TvelXMLTree& tree);

}  // namespace tessaly::model
