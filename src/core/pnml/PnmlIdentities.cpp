/*
 * Holds the PNML ids and names of a net's objects. AttachIdentities stores identities read from a
 * file on the objects it finds by name. On export, IdentityAssigner's constructor first claims
 * every kept id in document order, so that Of can make fresh ids around them. Of remembers each
 * object's identity, so asking twice gives the same one, and Given reports what has been handed
 * out.
 */
#include "pnml/PnmlIdentities.h"

#include "model/KelDesigner.h"
#include "model/KelObject.h"
#include "model/Links.h"

namespace tessaly::pnml {

void AttachIdentities(model::TKelDesigner& document, const Identities& identities) {
  for (const auto& [name, identity] : identities) {
    if (model::TKelObject* object = document.FindObject(name)) object->SetPnml(identity);
  }
}

IdentityAssigner::IdentityAssigner(const model::TKelDesigner& document) {
  for (int i = 0; i < document.ObjectCount(); ++i) {
    const model::TKelObject& object = document.Objects(i);
    const model::PnmlIdentity* kept = object.Pnml();
    // If an earlier object already claimed this id, the id is dropped here and the object gets a
    // fresh one later, in Of.
    if (kept != nullptr && takenIds_.insert(kept->id).second) given_.emplace(&object, *kept);
  }
}

const model::PnmlIdentity& IdentityAssigner::Of(const model::TKelObject& object) {
  const auto found = given_.find(&object);
  if (found != given_.end()) return found->second;
  model::PnmlIdentity identity;
  identity.id = FreshId(object.Name().empty() ? "obj-" + std::to_string(++unnamed_) : object.Name());
  // P/T tools name places and transitions, not arcs.
  if (dynamic_cast<const model::TclsLink*>(&object) == nullptr) identity.name = object.Name();
  return given_.emplace(&object, std::move(identity)).first->second;
}

Identities IdentityAssigner::Given() const {
  Identities named;
  for (const auto& [object, identity] : given_) {
    if (!object->Name().empty()) named.emplace(object->Name(), identity);
  }
  return named;
}

std::string IdentityAssigner::FreshId(const std::string& wanted) {
  std::string id = wanted;
  // If "P1" is taken, the next tries are "P1_2", then "P1_3", and so on.
  for (int suffix = 2; takenIds_.count(id) != 0; ++suffix) id = wanted + "_" + std::to_string(suffix);
  takenIds_.insert(id);
  return id;
}

}  // namespace tessaly::pnml
