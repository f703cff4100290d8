#pragma once

// Reading place/transition nets written by other Petri net tools in PNML.
// A place becomes a discrete place, a transition a timed transition of rate 1
// (so the reachability graph and the Markov chain are those of the P/T net),
// an arc a normal arc of its inscription's weight. Every page is flattened
// into the one document and reference nodes stand for the nodes they name.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "pnml/PnmlIdentities.h"

namespace tessaly::model {
class TKelDesigner;
}

namespace tessaly::pnml {

// What makes a PNML file unreadable, with the element or line it concerns.
class PnmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The net file text of the PNML text's net and the PNML ids and names of its
// objects. Throws PnmlError.
PnmlNet ReadPnml(std::string_view pnml);
std::string PnmlToNetText(std::string_view pnml);

// Replaces the document's net by the PNML file's, each object keeping its
// PNML id and name. A file that cannot be read leaves the document as it was.
void ImportPnml(model::TKelDesigner& document, std::string_view pnml);
void ImportPnmlFile(model::TKelDesigner& document, const std::filesystem::path& path);

}  // namespace tessaly::pnml
