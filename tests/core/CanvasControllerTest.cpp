#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/Annotations.h"
#include "model/CanvasController.h"
#include "model/ClassRegistry.h"
#include "model/Links.h"
#include "model/Places.h"
#include "model/Transitions.h"
#include "support/CanvasEvents.h"
#include "support/NetFixture.h"
#include "support/RecordingCanvas.h"

namespace tessaly::model {
namespace {

using testing::LeftAt;
using testing::RightAt;

class CanvasControllerTest : public testing::NetFixture {
 protected:
  const ClassInfo* Class(const char* name) { return ClassRegistry::Instance().Find(name); }
  // Places an object of the class with a click, as the palette does; the new
  // object is the one selected (its label comes after it in the document).
  TKelObject& Click(const char* className, double x, double y) {
    canvas.paletteClass = Class(className);
    LeftDown(x, y);
    LeftUp(x, y);
    canvas.paletteClass = nullptr;
    EXPECT_EQ(doc.Selection().size(), 1u);
    return *doc.Selection().front();
  }
  void LeftDown(double x, double y) { canvas.MouseDown(LeftAt(x, y)); }
  void LeftUp(double x, double y) { canvas.MouseUp(LeftAt(x, y)); }
  void RightDown(double x, double y) { canvas.MouseDown(RightAt(x, y)); }
  void MouseMove(double x, double y) { canvas.MouseMove(LeftAt(x, y)); }
  TKelObject* Capture() const { return canvas.View().CaptureObject(); }

  CanvasController canvas{doc};
};

TEST_F(CanvasControllerTest, PlacesObjectsOnTheGridCentredOnTheClick) {
  TKelObject& p = Click("TclsNodeDiscrete", 103, 57);
  // snapped to (100, 60), then centred: a normal place is 30 wide
  EXPECT_EQ(p.Left(), 85);
  EXPECT_EQ(p.Top(), 45);
  EXPECT_TRUE(doc.IsSelected(p));

  canvas.View().SetScale(0.5);  // the grid is 5 model units: 103 / 0.5 = 206 -> 205
  TKelObject& q = Click("TclsNodeDiscrete", 103, 57);
  EXPECT_EQ(q.Left(), 205 - 15);
  EXPECT_EQ(q.Top(), 115 - 15);
}

TEST_F(CanvasControllerTest, AnArcRefusedWhereNothingIsIsFreed) {
  const int before = doc.ObjectCount();
  canvas.paletteClass = Class("TclsLinkNormal");
  LeftDown(400, 400);
  EXPECT_EQ(doc.ObjectCount(), before);
  EXPECT_EQ(canvas.paletteClass, Class("TclsLinkNormal"));  // the tool stays
}

TEST_F(CanvasControllerTest, ArcsAreDrawnByClicksAndDiscardedByARightClick) {
  auto& p = Click("TclsNodeDiscrete", 100, 100);
  auto& t = Click("TclsTransTimed", 300, 100);
  canvas.paletteClass = Class("TclsLinkNormal");
  LeftDown(100, 100);  // starts at the place and captures the mouse
  canvas.paletteClass = nullptr;
  ASSERT_NE(Capture(), nullptr);
  auto* arc = dynamic_cast<TclsLink*>(Capture());
  ASSERT_NE(arc, nullptr);
  MouseMove(200, 150);
  LeftDown(200, 150);  // a bend
  LeftUp(200, 150);
  LeftDown(300, 100);  // ends at the transition
  LeftUp(300, 100);
  EXPECT_EQ(arc->Source(), &p);
  EXPECT_EQ(arc->Destination(), &t);
  EXPECT_EQ(Capture(), nullptr);
  EXPECT_EQ(arc->Points().size(), 5u);

  bool reset = false;
  canvas.onPaletteReset = [&] { reset = true; };
  canvas.paletteClass = Class("TclsLinkNormal");
  LeftDown(100, 100);
  const int withPending = doc.ObjectCount();
  RightDown(500, 500);
  EXPECT_EQ(doc.ObjectCount(), withPending - 1);
  EXPECT_EQ(Capture(), nullptr);
  EXPECT_EQ(canvas.paletteClass, nullptr);
  EXPECT_TRUE(reset);
}

TEST_F(CanvasControllerTest, DraggingMovesTheSelectionInGridSteps) {
  TKelObject& p = Click("TclsNodeDiscrete", 100, 100);
  LeftDown(100, 100);
  MouseMove(104, 100);  // less than half a step: stays
  EXPECT_EQ(p.Left(), 85);
  MouseMove(117, 123);  // 17 -> 20, 23 -> 20
  EXPECT_EQ(p.Left(), 105);
  EXPECT_EQ(p.Top(), 105);
  LeftUp(117, 123);
  EXPECT_FALSE(p.HasFlag(sfDragging));
  EXPECT_FALSE(canvas.Dragging());
}

TEST_F(CanvasControllerTest, TheRubberBandSelectsWhatItTouchesInAnyDirection) {
  TKelObject& a = Click("TclsNodeDiscrete", 100, 100);
  TKelObject& b = Click("TclsNodeDiscrete", 300, 100);
  TKelObject& c = Click("TclsNodeDiscrete", 100, 300);
  // Dragged up and to the left, from below c to above a.
  LeftDown(150, 350);
  MouseMove(50, 50);
  ASSERT_TRUE(canvas.RubberBand());
  EXPECT_EQ(*canvas.RubberBand(), (graphics::RectF{50, 50, 150, 350}));
  graphics::testing::RecordingCanvas picture;
  canvas.Paint(picture);
  EXPECT_EQ(picture.calls.back().what, "rect");
  EXPECT_EQ(picture.calls.back().pen.style, graphics::psDot);
  LeftUp(50, 50);
  EXPECT_TRUE(doc.IsSelected(a));
  EXPECT_FALSE(doc.IsSelected(b));
  EXPECT_TRUE(doc.IsSelected(c));
  EXPECT_FALSE(canvas.RubberBand());

  const std::string name = a.Name();
  canvas.KeyDown({CanvasKey::Delete, {}});  // a and c go, with their labels
  EXPECT_EQ(doc.FindObject(name), nullptr);

  // A click on empty canvas, released where it was pressed, empties the selection.
  doc.SelectOnly(&b);
  LeftDown(313, 113);  // inside b's box, outside its circle
  LeftUp(313, 113);
  EXPECT_TRUE(doc.Selection().empty());
}

TEST_F(CanvasControllerTest, FramesShapesAndLinesAreEditedByTheirHandles) {
  TKelObject& frame = Click("TclsFrame", 200, 200);  // 100 x 50, centred: (150, 175)
  ASSERT_EQ(frame.Left(), 150);
  ASSERT_EQ(frame.Top(), 175);
  LeftDown(250, 225);  // the handle at the bottom-right corner
  EXPECT_EQ(Capture(), &frame);
  MouseMove(302, 248);
  LeftUp(302, 248);
  EXPECT_EQ(frame.Left(), 150);  // resized, not moved
  EXPECT_EQ(frame.Width(), 300 - 150 + 1);
  EXPECT_EQ(frame.Height(), 250 - 175 + 1);
  EXPECT_EQ(Capture(), nullptr);

  TKelObject& shape = Click("TclsEllipse", 500, 500);  // (450, 475) to (550, 525)
  LeftDown(550, 525);
  MouseMove(581, 549);
  LeftUp(581, 549);
  EXPECT_EQ(shape.Width(), 580 - 450);
  EXPECT_EQ(shape.Height(), 550 - 475);

  TKelObject& line = Click("TclsLine", 100, 400);  // (50, 375) to (150, 425)
  LeftDown(50, 375);                         // the start square
  MouseMove(60, 362);
  LeftUp(60, 362);
  EXPECT_EQ(line.Left(), 60);
  EXPECT_EQ(line.Top(), 360);
  EXPECT_EQ(line.Left() + line.Width(), 150);  // the end stays
  EXPECT_EQ(line.Top() + line.Height(), 425);
}

TEST_F(CanvasControllerTest, ConnectorsJoinShapesWithCorners) {
  TKelObject& store = Click("TclsEllipse", 100, 100);
  TKelObject& user = Click("TclsRoundRect", 400, 300);
  canvas.paletteClass = Class("TclsDesignerLink");
  LeftDown(100, 100);  // starts on the ellipse
  canvas.paletteClass = nullptr;
  auto* connector = dynamic_cast<TclsDesignerLink*>(Capture());
  ASSERT_NE(connector, nullptr);
  LeftDown(100, 100);  // its own shape again: nothing
  EXPECT_TRUE(connector->HasFlag(sfPending));
  MouseMove(252, 97);
  LeftDown(252, 97);  // a corner on empty canvas
  MouseMove(400, 300);
  LeftDown(400, 300);  // completed on the rounded rectangle
  EXPECT_FALSE(connector->HasFlag(sfPending));
  EXPECT_EQ(connector->Source(), &store);
  EXPECT_EQ(connector->Target(), &user);
  EXPECT_EQ(Capture(), nullptr);
  ASSERT_EQ(connector->Points().size(), 5u);
  EXPECT_EQ(connector->Points()[2]->X, 250);
  EXPECT_EQ(connector->Points()[2]->Y, 100);
  // The end goes from the target's centre to where the route enters it.
  EXPECT_EQ(connector->Points().back()->X, 381);
  EXPECT_EQ(connector->Points().back()->Y, 275);

  // Once complete the route is edited as an arc's: the handle between the
  // corner and the end, dragged away, becomes a corner of its own...
  ASSERT_NE(connector->GetRegion(), nullptr);
  const TPivotPoint& handle = *connector->Points()[3];
  const double hx = handle.X, hy = handle.Y;
  LeftDown(hx, hy);
  EXPECT_EQ(Capture(), connector);
  MouseMove(350, 150);
  LeftUp(350, 150);
  EXPECT_EQ(Capture(), nullptr);
  ASSERT_EQ(connector->Points().size(), 7u);
  EXPECT_TRUE(connector->Points()[4]->Stationar);
  EXPECT_EQ(connector->Points()[4]->X, 350);
  // ...a right click on a corner straightens the route there...
  RightDown(350, 150);
  EXPECT_EQ(connector->Points().size(), 5u);
  // ...and the start follows its shape when the shape moves.
  store.MoveBy(0, 100);
  doc.Refresh();
  EXPECT_GT(connector->Points().front()->Y, 150);
}

TEST_F(CanvasControllerTest, TheGridDotsFollowTheScroll) {
  EXPECT_EQ(canvas.Grid().size, 10);
  EXPECT_EQ(canvas.Grid().dotX, 0);
  canvas.View().SetScroll(3, 10);
  EXPECT_EQ(canvas.Grid().dotX, 7);
  EXPECT_EQ(canvas.Grid().dotY, 0);
  canvas.View().SetScale(0.5);
  EXPECT_EQ(canvas.Grid().size, 5);
}

// The token tool reads Ctrl from the click that placed it, not from any
// state left behind by an earlier event.
TEST_F(CanvasControllerTest, TheTokenToolTakesATokenAwayWhenTheClickHoldsCtrl) {
  auto& place = dynamic_cast<TclsNodeDiscrete&>(Click("TclsNodeDiscrete", 100, 100));
  place.SetTokens(1);
  struct Case {
    bool control;
    double tokens;
  };
  for (const Case& c : {Case{false, 2}, Case{true, 1}, Case{true, 0}, Case{false, 1}}) {
    canvas.paletteClass = Class("TclsMarker");
    canvas.MouseDown(LeftAt(100, 100, {.control = c.control}));
    EXPECT_EQ(place.Tokens(), c.tokens) << "control " << c.control;
  }
  EXPECT_EQ(doc.ObjectCount(), 2);  // the place and its label: no tool stays
}

// Scale, scroll and capture belong to the canvas: two canvases keep their
// own, and the document takes its pixel geometry from the one showing it.
TEST_F(CanvasControllerTest, EachCanvasHasAViewOfItsOwn) {
  TKelObject& p = Click("TclsNodeDiscrete", 100, 100);  // at (85, 85)
  canvas.View().SetScale(2);
  canvas.View().SetScroll(30, 10);
  EXPECT_EQ(p.PixelLeft(), 85 * 2 - 30);
  EXPECT_EQ(p.PixelTop(), 85 * 2 - 10);
  EXPECT_EQ(doc.ObjectAt(170, 190), &p);  // the centre, in pixels

  TKelDesigner second(host);
  CanvasController other(second);
  EXPECT_EQ(other.View().Scale(), 1);
  EXPECT_EQ(other.View().ScrollX(), 0);
  EXPECT_EQ(canvas.View().Scale(), 2);
  EXPECT_EQ(&second.View(), &other.View());
  EXPECT_EQ(&doc.View(), &canvas.View());

  // A canvas that shows another document lets go of this one, which falls
  // back to the neutral view; its capture stayed with the canvas's document.
  LeftDown(500, 500);  // starts a rubber band
  canvas.View().SetCapture(&p);
  canvas.Show(second);
  EXPECT_EQ(Capture(), nullptr);
  EXPECT_FALSE(canvas.RubberBand());
  EXPECT_EQ(&canvas.Document(), &second);
  EXPECT_EQ(other.View().Document(), nullptr);
  EXPECT_EQ(canvas.View().Scale(), 2);  // the view keeps its zoom
  EXPECT_EQ(doc.View().Scale(), 1);
  EXPECT_EQ(p.PixelLeft(), 85);
  EXPECT_EQ(doc.ObjectAt(170, 190), nullptr);  // the hit regions follow
}

TEST_F(CanvasControllerTest, AViewForgetsWhatGoesAndWhatOutlivesIt) {
  TKelObject& p = Click("TclsNodeDiscrete", 100, 100);
  canvas.View().SetCapture(&p);
  doc.FreeObject(p);
  EXPECT_EQ(Capture(), nullptr);

  auto shown = std::make_unique<TKelDesigner>(host);
  CanvasView view(*shown);
  shown.reset();
  EXPECT_EQ(view.Document(), nullptr);

  TKelDesigner second(host);
  {
    CanvasView gone(second);
    gone.SetScale(3);
    EXPECT_EQ(&second.View(), &gone);
  }
  EXPECT_EQ(second.View().Scale(), 1);
  EXPECT_EQ(second.View().Document(), nullptr);  // the document's neutral view
}

}  // namespace
}  // namespace tessaly::model
