#include "pnml/PnmlImport.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "model/NetFile.h"
#include "pnml/ImportedElements.h"
#include "pnml/ImportedObjects.h"
#include "pnml/PlaceTransitionNet.h"
#include "pnml/PnmlNames.h"
#include "pnml/PnmlTessalySection.h"
#include "xml/XmlTree.h"

namespace tessaly::pnml {
namespace {

std::string LineOf(std::string_view text, std::ptrdiff_t offset) {
  const auto end = text.begin() + std::min<std::ptrdiff_t>(offset, static_cast<std::ptrdiff_t>(text.size()));
  return std::to_string(1 + std::count(text.begin(), end, '\n'));
}

// pugixml tells of memory it could not get as of a parse error; it is no
// fault of the file's.
void RefuseUnparsed(const pugi::xml_parse_result& parsed, const std::function<std::string()>& line) {
  if (parsed.status == pugi::status_out_of_memory) throw std::bad_alloc();
  if (!parsed) throw PnmlError(std::string("Malformed XML at line ") + line() + ": " + parsed.description());
}

pugi::xml_node ParsedRoot(pugi::xml_document& xml, std::string_view text) {
  const pugi::xml_parse_result parsed = xml.load_buffer(text.data(), text.size());
  RefuseUnparsed(parsed, [&] { return LineOf(text, parsed.offset); });
  return xml.document_element();
}

// The file's <net>, once it is known to be PNML.
pugi::xml_node NetElement(const pugi::xml_node& root) {
  if (std::string_view(root.name()) != "pnml") throw PnmlError("Not a PNML file: the root element is <" + std::string(root.name()) + ">");
  const pugi::xml_node netElement = root.child("net");
  if (!netElement) throw PnmlError("The PNML file holds no <net>");
  return netElement;
}

// A file that cannot be read is named with the system's reason, in the words
// the net file reader uses.
[[noreturn]] void RefuseFile(const char* action, const std::filesystem::path& path, std::error_code reason) {
  throw PnmlError(std::string("Cannot ") + action + " the file \"" + path.string() +
                  "\": " + (reason ? reason.message() : std::string("unknown error")));
}

// The file's text, read in large pieces: a character at a time, reading a
// big net took a tenth of its import.
std::string FileText(const std::filesystem::path& path) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) {
    RefuseFile("read", path, std::make_error_code(std::errc::is_a_directory));
  }
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) RefuseFile("open", path, {errno, std::generic_category()});
  std::string text;
  std::error_code unknownSize;
  if (const auto size = std::filesystem::file_size(path, unknownSize); !unknownSize) text.reserve(size);
  std::vector<char> piece(std::size_t{1} << 16);
  while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
    text.append(piece.data(), static_cast<std::size_t>(in.gcount()));
  }
  return text;
}

// Every node named (what it wants, made valid and unique), then every arc
// (L1, L2 ...), in the net's order: the names the import gives the objects.
void NameNet(PlaceTransitionNet& net) {
  ObjectNamer namer;
  namer.Reserve(net.nodes.size() + net.arcs.size());
  for (PtNode& node : net.nodes) node.name = namer.NameFor(node.name);
  for (std::size_t i = 0; i < net.arcs.size(); ++i) net.arcs[i].name = namer.NameFor(ArcName(i + 1));
}

// The net file text of the objects, written element by element as the net
// file writer does, and their PNML identities.
PnmlNet NetFileOf(PlaceTransitionNet net) {
  NameNet(net);
  PnmlNet read;
  xml::TvelXMLTree scratch;
  const auto write = [&](xml::TvelXMLNode& element, std::string_view id, const std::string& label,
                         const std::string& name) {
    xml::AppendElementText(element, read.netText);
    scratch.Clear();
    read.identities[name] = {std::string(id), label};
  };
  for (const PtNode& node : net.nodes) write(AddNodeElement(scratch, node), node.id, node.label, node.name);
  for (const PtArc& arc : net.arcs) write(AddArcElement(scratch, net, arc), arc.id, arc.label, arc.name);
  xml::AppendElementText(scratch.AddChild("simulate"), read.netText);
  return read;
}

}  // namespace

PnmlNet ReadPnml(std::string_view pnml) {
  pugi::xml_document xml;
  const pugi::xml_node netElement = NetElement(ParsedRoot(xml, pnml));
  // A net Tessaly wrote carries its whole net file: that, not the skeleton,
  // is the net.
  if (std::optional<PnmlNet> own = ReadToolSpecific(netElement)) return std::move(*own);
  return NetFileOf(ReadPlaceTransitionNet(netElement));
}

std::string PnmlToNetText(std::string_view pnml) { return ReadPnml(pnml).netText; }

namespace {

// The net read from the parsed file into the document. The parsed file goes
// before the objects are made: they take the memory it held, and a big net
// needs that much less fresh memory.
void ImportParsed(model::TKelDesigner& document, std::unique_ptr<pugi::xml_document> xml) {
  const pugi::xml_node netElement = NetElement(xml->document_element());
  if (std::optional<PnmlNet> own = ReadToolSpecific(netElement)) {
    model::LoadNetFromText(document, own->netText);
    AttachIdentities(document, own->identities);
    return;
  }
  // Whatever makes the file unreadable has been found before the document
  // is touched.
  const PlaceTransitionNet net = ReadPlaceTransitionNet(netElement);
  xml.reset();
  BuildImportedNet(document, net);
}

}  // namespace

void ImportPnml(model::TKelDesigner& document, std::string_view pnml) {
  auto xml = std::make_unique<pugi::xml_document>();
  ParsedRoot(*xml, pnml);
  ImportParsed(document, std::move(xml));
}

void ImportPnmlFile(model::TKelDesigner& document, const std::filesystem::path& path) {
  try {
    // The file's text is parsed where it lies, not copied first. The parse
    // writes into it, so the line of an error is counted in the file.
    std::string text = FileText(path);
    auto xml = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result parsed = xml->load_buffer_inplace(text.data(), text.size());
    RefuseUnparsed(parsed, [&] { return LineOf(FileText(path), parsed.offset); });
    ImportParsed(document, std::move(xml));
  } catch (const std::bad_alloc&) {
    throw PnmlError(path.string() + " is too big for the memory there is: nothing was read");
  }
}

}  // namespace tessaly::pnml
