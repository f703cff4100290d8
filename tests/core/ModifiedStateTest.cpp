// Every edit on the canvas marks the net as changed, so that closing, Open
// and loading a sample can ask before the changes are lost; looking at the
// net does not.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/CanvasController.h"
#include "model/ClassRegistry.h"
#include "model/Links.h"
#include "model/Places.h"
#include "support/CanvasEvents.h"
#include "model/KelDesigner.h"
#include "support/RecordingHost.h"

namespace tessaly::model {
namespace {

using testing::LeftAt;

// A place at (100, 100) and a transition at (300, 100), placed on a canvas
// and then taken as the saved state of the net.
class Net {
 public:
  Net() {
    RegisterStandardClasses();
    Place("TclsNodeDiscrete", 100, 100);
    Place("TclsTransTimed", 300, 100);
    doc.ClearSelection();
    doc.SetModified(false);
  }
  void Place(const char* className, double x, double y) {
    canvas.paletteClass = ClassRegistry::Instance().Find(className);
    Click(x, y);
    canvas.paletteClass = nullptr;
  }
  void Click(double x, double y) {
    canvas.MouseDown(LeftAt(x, y));
    canvas.MouseUp(LeftAt(x, y));
  }
  void Drag(double fromX, double fromY, double toX, double toY) {
    canvas.MouseDown(LeftAt(fromX, fromY));
    canvas.MouseMove(LeftAt(toX, toY));
    canvas.MouseUp(LeftAt(toX, toY));
  }

  RecordingHost host;
  TKelDesigner doc{host};
  CanvasController canvas{doc};
};

TEST(ModifiedStateTest, EveryKindOfCanvasEditMarksTheNet) {
  const std::pair<const char*, std::function<void(Net&)>> edits[] = {
      {"placing an object", [](Net& net) { net.Place("TclsNodeDiscrete", 100, 300); }},
      {"moving an object", [](Net& net) { net.Drag(100, 100, 140, 160); }},
      {"deleting the selection",
       [](Net& net) {
         net.Click(100, 100);
         net.canvas.KeyDown({CanvasKey::Delete, {}});
       }},
      {"routing an arc",
       [](Net& net) {
         net.Place("TclsLinkNormal", 100, 100);
         net.doc.SetModified(false);  // placing it counted already: the route must count too
         net.canvas.MouseMove(LeftAt(200, 160));
         net.Click(200, 160);
         net.Click(300, 100);
       }},
      {"adding a token", [](Net& net) { net.Place("TclsMarker", 100, 100); }},
  };
  for (const auto& [edit, run] : edits) {
    Net net;
    run(net);
    EXPECT_TRUE(net.doc.Modified()) << edit;
  }
}

TEST(ModifiedStateTest, LookingAtTheNetLeavesItUnmodified) {
  Net net;
  net.Click(100, 100);                      // selecting
  net.Drag(100, 100, 102, 101);             // less than half a grid step: nothing moves
  net.Drag(500, 500, 600, 600);             // a rubber band over empty canvas
  net.canvas.KeyDown({CanvasKey::Delete, {}});  // nothing selected
  net.Place("TclsLinkNormal", 500, 500);    // an arc started where nothing is
  net.Place("TclsMarker", 500, 500);        // the token tool beside every place
  EXPECT_FALSE(net.doc.Modified());
}

}  // namespace
}  // namespace tessaly::model
