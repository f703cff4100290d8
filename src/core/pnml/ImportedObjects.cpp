#include "pnml/ImportedObjects.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "model/CanvasView.h"
#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/KelObject.h"
#include "pnml/ImportedElements.h"
#include "xml/XmlTree.h"

namespace tessaly::pnml {
namespace {

using model::TKelDesigner;
using model::TKelObject;

const model::ClassInfo& RegisteredClass(std::string_view name) {
  const model::ClassInfo* info = model::ClassRegistry::Instance().Find(name);
  if (info == nullptr) throw std::logic_error("The class " + std::string(name) + " is not registered");
  return *info;
}

// Each object is made as the net file reader makes it, from the element the
// file would hold, which is built in a scratch tree and read at once, while
// it is still in the processor's cache. An imported net's formulas are
// constants that name no object, so an object reads its formulas as soon as
// it is made, not in a second pass after every object exists.
class ObjectMaker {
 public:
  explicit ObjectMaker(TKelDesigner& document) : document_(document) {}

  // Makes the object from its element, built in Scratch(), which is then
  // emptied for the next one.
  void Make(const model::ClassInfo& info, const xml::TvelXMLNode& element, std::string_view id,
            const std::string& label) {
    TKelObject& object = document_.Insert(info.create(document_));
    object.SetFlag(model::sfLoading);
    object.LoadFromNode(element);
    object.LoadReferences(element);
    object.SetPnml({std::string(id), label});
    scratch_.Clear();
  }

  xml::TvelXMLTree& Scratch() { return scratch_; }

 private:
  TKelDesigner& document_;
  xml::TvelXMLTree scratch_;
};

void MakeObjects(TKelDesigner& document, const PlaceTransitionNet& net) {
  const model::ClassInfo& place = RegisteredClass("TclsNodeDiscrete");
  const model::ClassInfo& transition = RegisteredClass("TclsTransTimed");
  const model::ClassInfo& arc = RegisteredClass("TclsLinkNormal");
  ObjectMaker maker(document);
  for (const PtNode& node : net.nodes) {
    maker.Make(node.kind == NodeKind::Place ? place : transition, AddNodeElement(maker.Scratch(), node),
               node.id, node.label);
  }
  for (const PtArc& link : net.arcs) {
    maker.Make(arc, AddArcElement(maker.Scratch(), net, link), link.id, link.label);
  }
}

// The end of a read: every object complete and joined to the objects it
// names, the net drawn anew.
void FinishLoading(TKelDesigner& document) {
  document.SetUpdateLock(false);
  for (int i = 0; i < document.ObjectCount(); ++i) {
    TKelObject& object = document.Objects(i);
    object.ClearFlag(model::sfLoading);
    object.Loaded();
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
