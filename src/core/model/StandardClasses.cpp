/*
 * Registers the built-in net and drawing classes with the shared class registry, each under a
 * palette page ("Net", "Continuous" or "Design") and with a factory that builds a new object of
 * that class for a given designer document. Registration order within a page is the order listed
 * below.
 */
#include <memory>

#include "model/Annotations.h"
#include "model/ClassRegistry.h"
#include "model/Links.h"
#include "model/Places.h"
#include "model/Transitions.h"

namespace tessaly::model {

namespace {

// The factory captures nothing: it constructs T from the document and hands it back as a
// TKelObject, so T must derive from TKelObject and be constructible from TKelDesigner&.
template <class T>
void Add(ClassRegistry& registry, const char* page, const char* name) {
  registry.Register(page, name, [](TKelDesigner& d) -> std::unique_ptr<TKelObject> { return std::make_unique<T>(d); });
}

}  // namespace

// The palette shows each page's classes in this order; the registry ignores
// a class registered before, so calling this again changes nothing.
void RegisterStandardClasses() {
  ClassRegistry& r = ClassRegistry::Instance();
  // Each class is registered under its own type name spelled exactly as the type is.
  Add<TclsTransInstant>(r, "Net", "TclsTransInstant");
  Add<TclsTransTimed>(r, "Net", "TclsTransTimed");
  Add<TclsLinkNormal>(r, "Net", "TclsLinkNormal");
  Add<TclsLinkIngibitor>(r, "Net", "TclsLinkIngibitor");
  Add<TclsLinkIngibitorCounter>(r, "Net", "TclsLinkIngibitorCounter");
  Add<TclsLinkTest>(r, "Net", "TclsLinkTest");
  Add<TclsMarker>(r, "Net", "TclsMarker");
  Add<TclsNodeDiscrete>(r, "Net", "TclsNodeDiscrete");
  Add<TclsNodeContinuous>(r, "Continuous", "TclsNodeContinuous");
  Add<TclsTransContinuous>(r, "Continuous", "TclsTransContinuous");
  Add<TclsLinkContinuous>(r, "Continuous", "TclsLinkContinuous");
  Add<TclsLinkFlow>(r, "Continuous", "TclsLinkFlow");
  Add<TclsLinkTestContinuous>(r, "Continuous", "TclsLinkTestContinuous");
  Add<TclsLinkIngibitorContinuous>(r, "Continuous", "TclsLinkIngibitorContinuous");
  Add<TclsLinkIngibitorCounterContinuous>(r, "Continuous", "TclsLinkIngibitorCounterContinuous");
  Add<TclsLine>(r, "Design", "TclsLine");
  Add<TclsRoundRect>(r, "Design", "TclsRoundRect");
  Add<TclsEllipse>(r, "Design", "TclsEllipse");
  Add<TclsDesignerLink>(r, "Design", "TclsDesignerLink");
  Add<TclsText>(r, "Design", "TclsText");
  Add<TclsFrame>(r, "Design", "TclsFrame");
}

}  // namespace tessaly::model
