#pragma once

// The PNML ids and names of a net's objects. Reading PNML keeps each
// object's id and name on the object; writing PNML gives them back, and
// makes ids for objects that never had one from their Tessaly names.

#include <map>
#include <set>
#include <string>

#include "model/PnmlIdentity.h"

namespace tessaly::model {
class TKelDesigner;
class TKelObject;
}  // namespace tessaly::model

namespace tessaly::pnml {

// By Tessaly object name.
using Identities = std::map<std::string, model::PnmlIdentity>;

// A PNML file read: the net file text of its net and the PNML identities of
// the objects in it.
struct PnmlNet {
  std::string netText;
  Identities identities;
};

// Gives each named object of the document its identity.
void AttachIdentities(model::TKelDesigner& document, const Identities& identities);

// The ids and names one export writes. Objects keep the id they came with;
// when two claim the same id, the first in document order keeps it. Every
// other object gets its Tessaly name as id (or "obj-N" when unnamed), made
// unique against every id given so far.
class IdentityAssigner {
 public:
  explicit IdentityAssigner(const model::TKelDesigner& document);

  const model::PnmlIdentity& Of(const model::TKelObject& object);
  // The identities given so far, of the named objects.
  Identities Given() const;

 private:
  std::string FreshId(const std::string& wanted);

  std::map<const model::TKelObject*, model::PnmlIdentity> given_;
  std::set<std::string> takenIds_;
  int unnamed_ = 0;
};

}  // namespace tessaly::pnml
