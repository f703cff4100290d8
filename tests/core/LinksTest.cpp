// Arcs: the nine classes and their connection rules, drawing and bending a
// route on the canvas, routing and clipping at the ends, the hit region, the
// ties to places and transitions, the weight variable and the file form.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "support/RecordingHost.h"
#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/Links.h"
#include "model/ModelErrors.h"
#include "model/Places.h"
#include "model/PublishedProperty.h"
#include "model/Transitions.h"
#include "support/CanvasEvents.h"
#include "xml/XmlTree.h"

namespace tessaly::model {
namespace {

using graphics::PointF;
using testing::LeftAt;
using testing::RightAt;

// A drawing object that is neither a place nor a transition.
class Sticker : public TKelObject {
 public:
  explicit Sticker(TKelDesigner& document) : TKelObject(document) {}
  std::string_view ClassName() const override { return "TSticker"; }
  std::string_view GetKindName() const override { return "Text"; }
  const graphics::Region* GetRegion() const override { return &region; }
  graphics::Region region;
};

template <class Arc>
std::unique_ptr<TclsLink> MakeArc(TKelDesigner& document) {
  return std::make_unique<Arc>(document);
}

template <class Arc>
ClassInfo ArcClass() {
  return {"Net", "arc",
          [](TKelDesigner& d) -> std::unique_ptr<TKelObject> { return std::make_unique<Arc>(d); }};
}

double Distance(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The route's shape as corners (C) and handles (h).
std::string Shape(const TclsLink& arc) {
  std::string shape;
  for (const auto& point : arc.Points()) shape += point->Stationar ? 'C' : 'h';
  return shape;
}

class LinksTest : public ::testing::Test {
 protected:
  // Inserts an object of class T at (left, top) in model units, at its own
  // size, with its hit region built.
  template <class T>
  T& Add(const std::string& name, double left = 0, double top = 0) {
    auto object = std::make_unique<T>(document);
    object->SetName(name);
    T& inserted = static_cast<T&>(document.Insert(std::move(object)));
    inserted.SetBounds(left, top, inserted.Width(), inserted.Height());
    document.Refresh();
    return inserted;
  }

  // An arc joined by program between two objects, routed.
  template <class Arc>
  Arc& Join(TKelObject& from, TKelObject& to, const std::string& name = "L1") {
    Arc& arc = Add<Arc>(name);
    view.SetCapture(nullptr);
    arc.SetSource(&from);
    arc.SetDestination(&to);
    document.Refresh();
    return arc;
  }

  // What the canvas does when the user clicks with an arc tool at the pixel
  // (x, y): create the arc pending, let it choose its source or free it.
  template <class Arc>
  TclsLink* StartArc(double x, double y) {
    auto& arc =
        static_cast<TclsLink&>(document.CreateObject(ArcClass<Arc>(), view.Snap(x), view.Snap(y)));
    if (arc.PlaceAt(LeftAt(x, y))) {
      document.FreeObject(arc);
      return nullptr;
    }
    document.SelectOnly(&arc);
    return &arc;
  }

  // The canvas forwards left presses to the capture object while there is one.
  void LeftClick(double x, double y) {
    ASSERT_NE(view.CaptureObject(), nullptr);
    view.CaptureObject()->MouseDown(LeftAt(x, y));
  }
  void MoveTo(double x, double y) {
    if (TKelObject* capture = view.CaptureObject()) capture->MouseMove(LeftAt(x, y));
    document.Refresh();
  }

  // Drags the inner point under (x, y) to (toX, toY) and releases it there.
  void Drag(TclsLink& arc, double x, double y, double toX, double toY) {
    arc.MouseDown(LeftAt(x, y));
    ASSERT_EQ(view.CaptureObject(), &arc) << "no point grabbed at " << x << ", " << y;
    MoveTo(toX, toY);
    arc.MouseUp(LeftAt(toX, toY));
  }

  PointF PixelOf(const TPivotPoint& point) const { return {point.RX(), point.RY()}; }

  RecordingHost host;
  TKelDesigner document{host};
  CanvasView view{document};
};

// --- classes and connection rules

TEST_F(LinksTest, EachClassHasItsKindAndWeightKind) {
  struct Row {
    std::unique_ptr<TclsLink> (*make)(TKelDesigner&);
    const char* name;
    ArcKind kind;
    TFormulaKind weightKind;
  };
  const Row rows[] = {
      {MakeArc<TclsLinkNormal>, "TclsLinkNormal", ArcKind::Normal, fkInteger},
      {MakeArc<TclsLinkIngibitor>, "TclsLinkIngibitor", ArcKind::Inhibitor, fkInteger},
      {MakeArc<TclsLinkIngibitorCounter>, "TclsLinkIngibitorCounter", ArcKind::CountingInhibitor, fkInteger},
      {MakeArc<TclsLinkTest>, "TclsLinkTest", ArcKind::Test, fkInteger},
      {MakeArc<TclsLinkContinuous>, "TclsLinkContinuous", ArcKind::Continuous, fkReal},
      {MakeArc<TclsLinkTestContinuous>, "TclsLinkTestContinuous", ArcKind::Test, fkReal},
      {MakeArc<TclsLinkIngibitorContinuous>, "TclsLinkIngibitorContinuous", ArcKind::Inhibitor, fkReal},
      {MakeArc<TclsLinkIngibitorCounterContinuous>, "TclsLinkIngibitorCounterContinuous", ArcKind::CountingInhibitor,
       fkReal},
      {MakeArc<TclsLinkFlow>, "TclsLinkFlow", ArcKind::Flow, fkReal},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::unique_ptr<TclsLink> arc = row.make(document);
    EXPECT_EQ(arc->ClassName(), row.name);
    EXPECT_EQ(arc->Kind(), row.kind);
    EXPECT_EQ(arc->Weight().ValueKind(), row.weightKind);
    EXPECT_EQ(arc->Weight().Formula(), "RefV");
    EXPECT_EQ(arc->Weight().Value_Reference(), 1);
    EXPECT_EQ(arc->GetKindName(), "Link");
    EXPECT_EQ(document.UniqueName(arc->GetNamePrefix()), "L1");
    // A new arc takes the clicks that will route it.
    EXPECT_EQ(view.CaptureObject(), arc.get());
    EXPECT_TRUE(arc->Points().empty());
    EXPECT_EQ(arc->Source(), nullptr);
    EXPECT_EQ(arc->Destination(), nullptr);
  }
  // The last arc freed released the capture.
  EXPECT_EQ(view.CaptureObject(), nullptr);
}

TEST_F(LinksTest, ConnectionRulesOfEveryClass) {
  // Objects of the five kinds an arc may meet, plus a source of each side for
  // the common rule.
  TKelObject* kinds[] = {&Add<TclsNodeDiscrete>("p1"), &Add<TclsNodeContinuous>("b1"),
                         &Add<TclsTransInstant>("t1"), &Add<TclsTransTimed>("t2"),
                         &Add<TclsTransContinuous>("u1")};
  TclsNodeDiscrete& placeSource = Add<TclsNodeDiscrete>("p9");
  TclsTransTimed& transitionSource = Add<TclsTransTimed>("t9");
  struct Row {
    std::unique_ptr<TclsLink> (*make)(TKelDesigner&);
    const char* name;
    // Against discrete place, continuous place, instantaneous, timed and
    // continuous transition.
    std::vector<std::string> start, end;
  };
  const std::string none;
  const std::string startFromTransition = "Can't start from transition", mustEnd = "Must end at transition";
  const Row rows[] = {
      {MakeArc<TclsLinkNormal>,
       "TclsLinkNormal",
       {none, "Wrong position", none, none, "Wrong transition"},
       {none, "Can not end at continuous object", none, none, "Can not end at continuous object"}},
      {MakeArc<TclsLinkIngibitor>,
       "TclsLinkIngibitor",
       {none, "Wrong position type", startFromTransition, startFromTransition, startFromTransition},
       {mustEnd, mustEnd, none, none, none}},
      {MakeArc<TclsLinkIngibitorCounter>,
       "TclsLinkIngibitorCounter",
       {none, "Wrong position type", startFromTransition, startFromTransition, startFromTransition},
       {mustEnd, mustEnd, none, none, none}},
      {MakeArc<TclsLinkTest>,
       "TclsLinkTest",
       {none, "Wrong position type", startFromTransition, startFromTransition, startFromTransition},
       {mustEnd, mustEnd, none, none, none}},
      {MakeArc<TclsLinkContinuous>,
       "TclsLinkContinuous",
       {"Wrong position", none, "Wrong transition", "Wrong transition", none},
       {"Can not end at discrete object", none, "Can not end at discrete object",
        "Can not end at discrete object", none}},
      {MakeArc<TclsLinkTestContinuous>,
       "TclsLinkTestContinuous",
       {"Wrong position type", none, startFromTransition, startFromTransition, startFromTransition},
       {mustEnd, mustEnd, none, none, none}},
      {MakeArc<TclsLinkIngibitorContinuous>,
       "TclsLinkIngibitorContinuous",
       {"Wrong position type", none, startFromTransition, startFromTransition, startFromTransition},
       {mustEnd, mustEnd, none, none, none}},
      {MakeArc<TclsLinkIngibitorCounterContinuous>,
       "TclsLinkIngibitorCounterContinuous",
       {"Wrong position type", none, startFromTransition, startFromTransition, startFromTransition},
       {mustEnd, mustEnd, none, none, none}},
      {MakeArc<TclsLinkFlow>,
       "TclsLinkFlow",
       {"Wrong position", none, none, none, "Wrong transition"},
       {"Can not end at discrete position", none, none, none, "Can not end at continuous transition"}},
  };
  for (const Row& row : rows) {
    const std::unique_ptr<TclsLink> arc = row.make(document);
    for (int k = 0; k < 5; ++k) {
      SCOPED_TRACE(std::string(row.name) + " with " + kinds[k]->Name());
      EXPECT_EQ(arc->TestStart(kinds[k]), row.start[static_cast<std::size_t>(k)]);
      const bool place = k < 2;
      // From a place: a place at the end also breaks the common rule.
      arc->SetSource(&placeSource);
      EXPECT_EQ(arc->TestEnd(kinds[k]),
                row.end[static_cast<std::size_t>(k)] + (place ? "\rCan't link position to position" : ""));
      // From a transition: a transition at the end does.
      arc->SetSource(&transitionSource);
      EXPECT_EQ(arc->TestEnd(kinds[k]), row.end[static_cast<std::size_t>(k)] +
                                            (place ? "" : "\rCan't link transition to transition"));
    }
  }
}

// --- drawing on the canvas

TEST_F(LinksTest, PlaceAtRefusesEmptyCanvasOtherObjectsAndWrongSources) {
  Add<TclsNodeContinuous>("b1", 100, 100);
  Add<TclsTransTimed>("t1", 300, 110);
  Sticker& sticker = Add<Sticker>("sticker");
  sticker.region = graphics::Region::Rectangle(500, 100, 540, 140);
  const int objects = document.ObjectCount();

  EXPECT_EQ(StartArc<TclsLinkNormal>(50, 50), nullptr);    // nothing there
  EXPECT_EQ(StartArc<TclsLinkNormal>(520, 120), nullptr);  // not a place or transition
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(StartArc<TclsLinkNormal>(115, 115), nullptr);  // continuous place
  EXPECT_EQ(StartArc<TclsLinkTest>(315, 115), nullptr);    // test arcs start at places
  EXPECT_EQ(host.errors, (std::vector<std::string>{"Wrong position", "Can't start from transition"}));
  // The refused arcs are gone, and so is their hold on the mouse.
  EXPECT_EQ(document.ObjectCount(), objects);
  EXPECT_EQ(view.CaptureObject(), nullptr);

  TclsLink* arc = StartArc<TclsLinkContinuous>(115, 115);
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(arc->Source(), document.FindObject("b1"));
  EXPECT_TRUE(arc->HasFlag(sfPending));
  EXPECT_EQ(view.CaptureObject(), arc);
  ASSERT_EQ(Shape(*arc), "ChC");
  EXPECT_EQ(arc->Points()[0]->X, 115);
  EXPECT_EQ(arc->Points()[0]->Y, 115);
  EXPECT_EQ(arc->Points()[2]->X, 115);
}

TEST_F(LinksTest, DrawingWithTwoBendsGivesSevenPointsAndEndsOnTheDestination) {
  TclsNodeDiscrete& p1 = Add<TclsNodeDiscrete>("p1", 100, 100);
  TclsTransTimed& t1 = Add<TclsTransTimed>("t1", 300, 110);
  TclsLink* arc = StartArc<TclsLinkNormal>(112, 118);
  ASSERT_NE(arc, nullptr);

  // The end follows the pointer on the grid; the place or transition under it
  // is shown selected, empty canvas selects nothing.
  MoveTo(203, 147);
  EXPECT_EQ(arc->Points().back()->X, 200);
  EXPECT_EQ(arc->Points().back()->Y, 150);
  EXPECT_TRUE(document.Selection().empty());
  MoveTo(316, 114);
  EXPECT_EQ(document.Selection(), std::vector<TKelObject*>{&t1});
  MoveTo(116, 114);  // the source itself is not selected
  EXPECT_EQ(document.Selection(), std::vector<TKelObject*>{&t1});
  MoveTo(203, 147);
  EXPECT_TRUE(document.Selection().empty());

  LeftClick(203, 147);  // a bend
  MoveTo(248, 42);
  LeftClick(248, 42);  // another
  EXPECT_EQ(Shape(*arc), "ChChChC");
  EXPECT_EQ(arc->Points()[2]->X, 200);
  EXPECT_EQ(arc->Points()[2]->Y, 150);
  EXPECT_EQ(arc->Points()[4]->X, 250);
  EXPECT_EQ(arc->Points()[4]->Y, 40);
  EXPECT_TRUE(arc->HasFlag(sfPending));

  LeftClick(115, 115);  // on the source: nothing
  EXPECT_EQ(Shape(*arc), "ChChChC");
  EXPECT_TRUE(host.errors.empty());

  LeftClick(315, 115);
  EXPECT_FALSE(arc->HasFlag(sfPending));
  EXPECT_EQ(arc->Source(), &p1);
  EXPECT_EQ(arc->Destination(), &t1);
  EXPECT_EQ(view.CaptureObject(), nullptr);
  EXPECT_EQ(Shape(*arc), "ChChChC");
  // The bends stay where they were put; the ends sit on the objects' edges.
  EXPECT_EQ(arc->Points()[2]->X, 200);
  EXPECT_EQ(arc->Points()[4]->Y, 40);
  EXPECT_NEAR(Distance(PixelOf(*arc->Points()[0]), p1.PixelCentre()), 15, 1);
  EXPECT_NEAR(arc->Points()[6]->Y, 110, 1);  // the bar's top edge, met from above
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(LinksTest, RefusedEndKeepsTheArcPendingUntilAnAcceptedOne) {
  Add<TclsNodeDiscrete>("p1", 100, 100);
  Add<TclsNodeDiscrete>("p2", 100, 300);
  Add<TclsTransContinuous>("u1", 300, 110);
  TclsTransTimed& t1 = Add<TclsTransTimed>("t1", 300, 310);
  TclsLink* arc = StartArc<TclsLinkTest>(115, 115);
  ASSERT_NE(arc, nullptr);

  LeftClick(115, 315);  // a place
  LeftClick(315, 115);  // a transition, but nothing in the test arc's way
  ASSERT_EQ(host.errors, std::vector<std::string>{"Must end at transition\rCan't link position to position"});
  EXPECT_EQ(arc->Destination(), document.FindObject("u1"));
  EXPECT_FALSE(arc->HasFlag(sfPending));

  TclsLink* normal = StartArc<TclsLinkNormal>(115, 315);
  ASSERT_NE(normal, nullptr);
  LeftClick(315, 115);  // continuous transition
  LeftClick(115, 115);  // another place
  EXPECT_EQ(host.errors.at(1), "Can not end at continuous object");
  EXPECT_EQ(host.errors.at(2), "\rCan't link position to position");
  EXPECT_TRUE(normal->HasFlag(sfPending));
  EXPECT_EQ(normal->Destination(), nullptr);
  EXPECT_EQ(view.CaptureObject(), normal);
  EXPECT_EQ(Shape(*normal), "ChC");
  LeftClick(315, 315);
  EXPECT_EQ(normal->Destination(), &t1);
  EXPECT_FALSE(normal->HasFlag(sfPending));
  EXPECT_EQ(host.errors.size(), 3u);
}

// --- editing the route

TEST_F(LinksTest, DraggingAHandleBendsTheArcAndARightClickStraightensIt) {
  Add<TclsNodeDiscrete>("p1", 100, 100);
  Add<TclsTransTimed>("t1", 300, 110);
  TclsLink& arc = Join<TclsLinkNormal>(document.Objects(0), document.Objects(1));
  ASSERT_EQ(Shape(arc), "ChC");
  const PointF handle = PixelOf(*arc.Points()[1]);
  EXPECT_NEAR(handle.x, (130 + 300) / 2.0, 1);

  Drag(arc, handle.x + 2, handle.y - 3, 212, 197);
  EXPECT_EQ(view.CaptureObject(), nullptr);
  ASSERT_EQ(Shape(arc), "ChChC");
  EXPECT_EQ(arc.Points()[2]->X, 210);
  EXPECT_EQ(arc.Points()[2]->Y, 200);
  // The new handles sit halfway along the two new segments.
  for (int i : {1, 3}) {
    EXPECT_DOUBLE_EQ(arc.Points()[i]->X, (arc.Points()[i - 1]->X + arc.Points()[i + 1]->X) / 2);
    EXPECT_DOUBLE_EQ(arc.Points()[i]->Y, (arc.Points()[i - 1]->Y + arc.Points()[i + 1]->Y) / 2);
  }
  // The ends were clipped again towards the new corner.
  EXPECT_NEAR(Distance(PixelOf(*arc.Points()[0]), {115, 115}), 15, 1);
  EXPECT_GT(arc.Points()[0]->Y, 115);

  // A corner can be dragged too; it stays a corner.
  Drag(arc, 210, 200, 230, 220);
  EXPECT_EQ(Shape(arc), "ChChC");
  EXPECT_EQ(arc.Points()[2]->X, 230);

  arc.MouseDown(RightAt(230, 220));
  ASSERT_EQ(Shape(arc), "ChC");
  EXPECT_DOUBLE_EQ(arc.Points()[1]->X, (arc.Points()[0]->X + arc.Points()[2]->X) / 2);
  EXPECT_NEAR(arc.Points()[0]->Y, 115, 1);
}

TEST_F(LinksTest, AHandleMovedAlongOneAxisStillBendsButAClickDoesNot) {
  Add<TclsNodeDiscrete>("p1", 100, 100);
  Add<TclsTransTimed>("t1", 300, 110);
  TclsLink& arc = Join<TclsLinkNormal>(document.Objects(0), document.Objects(1));
  const PointF handle = PixelOf(*arc.Points()[1]);

  arc.MouseDown(LeftAt(handle.x, handle.y));
  arc.MouseUp(LeftAt(handle.x, handle.y));
  EXPECT_EQ(Shape(arc), "ChC");
  EXPECT_EQ(view.CaptureObject(), nullptr);

  // Straight down from a horizontal arc: only y changes.
  Drag(arc, handle.x, handle.y, handle.x, handle.y + 60);
  EXPECT_EQ(Shape(arc), "ChChC");

  // Right clicks elsewhere than on a corner change nothing.
  arc.MouseDown(RightAt(PixelOf(*arc.Points()[1]).x, PixelOf(*arc.Points()[1]).y));
  arc.MouseDown(RightAt(600, 600));
  EXPECT_EQ(Shape(arc), "ChChC");
}

TEST_F(LinksTest, PressesOutsideTheInnerPointsGrabNothing) {
  Add<TclsNodeDiscrete>("p1", 100, 100);
  Add<TclsTransTimed>("t1", 300, 110);
  TclsLink& arc = Join<TclsLinkNormal>(document.Objects(0), document.Objects(1));
  EXPECT_EQ(arc.PointAtPixel(PixelOf(*arc.Points()[0]).x, PixelOf(*arc.Points()[0]).y), nullptr);  // an end
  EXPECT_EQ(arc.PointAtPixel(160, 115), nullptr);  // on the line, away from the handle
  arc.MouseDown(LeftAt(160, 115));
  EXPECT_EQ(view.CaptureObject(), nullptr);
  EXPECT_EQ(arc.PointAtPixel(PixelOf(*arc.Points()[1]).x + 4, PixelOf(*arc.Points()[1]).y - 5),
            arc.Points()[1].get());
  EXPECT_EQ(arc.FirstPoint(), arc.Points()[0].get());
  EXPECT_EQ(arc.LastPoint(), arc.Points()[2].get());
  EXPECT_EQ(arc.PointAt(3), nullptr);
  EXPECT_EQ(arc.PointAt(-1), nullptr);
}

// --- routing

TEST_F(LinksTest, RoutingClipsTheEndsAtTheObjectsAndMeasuresThePath) {
  TclsNodeDiscrete& p1 = Add<TclsNodeDiscrete>("p1", 100, 100);
  TclsNodeDiscrete& p2 = Add<TclsNodeDiscrete>("p2", 300, 250);
  TclsTransInstant& t1 = Add<TclsTransInstant>("t1", 400, 100);
  TclsLink& diagonal = Join<TclsLinkNormal>(p1, t1, "L1");
  TclsLink& slanted = Join<TclsLinkNormal>(t1, p2, "L2");
  for (const double scale : {1.0, 2.0, 0.5}) {
    SCOPED_TRACE(scale);
    view.SetScale(scale);
    view.SetScroll(0, 0);
    const PointF start = PixelOf(*slanted.Points().back());
    // The end on p2 lies on its circle, on the side facing t1.
    EXPECT_NEAR(Distance(start, p2.PixelCentre()), 15 * scale, 1);
    EXPECT_LT(start.y, p2.PixelCentre().y);
    // The end on t1 lies on the bar's bottom edge.
    const graphics::RectF bar = t1.GetRegion()->BoundingBox();
    EXPECT_NEAR(PixelOf(*slanted.Points().front()).y, bar.bottom, 1);
    // Handles halfway, path length from the pixel route.
    for (const TclsLink* arc : {&diagonal, &slanted}) {
      const PointF a = PixelOf(*arc->Points()[0]), h = PixelOf(*arc->Points()[1]),
                   b = PixelOf(*arc->Points()[2]);
      EXPECT_NEAR(h.x, (a.x + b.x) / 2, 1e-9);
      EXPECT_NEAR(h.y, (a.y + b.y) / 2, 1e-9);
      EXPECT_NEAR(arc->PathLength(), 1 + Distance(a, h) + Distance(h, b), 1e-9);
      // Clipped ends are whole pixels.
      EXPECT_EQ(a.x, std::round(a.x));
      EXPECT_EQ(b.y, std::round(b.y));
    }
  }
  // Scrolled: still on the circle, in pixels.
  view.SetScale(1);
  view.SetScroll(37, 21);
  EXPECT_NEAR(Distance(PixelOf(*diagonal.Points().front()), p1.PixelCentre()), 15, 1);

  // Far from the origin neighbouring doubles lie further apart than the
  // clipping precision: the clipping must still come to an end.
  TclsNodeDiscrete& far = Add<TclsNodeDiscrete>("p8", 1e17, 1e17);
  TclsTransInstant& farther = Add<TclsTransInstant>("t8", 1e17 + 65536, 1e17);
  TclsLink& remote = Join<TclsLinkNormal>(far, farther, "L8");
  document.Refresh();
  EXPECT_EQ(remote.Points().size(), 3u);
}

TEST_F(LinksTest, HitRegionCoversTheRouteAndItsHandlesOnly) {
  Add<TclsNodeDiscrete>("p1", 100, 100);
  Add<TclsTransTimed>("t1", 400, 110);
  TclsLink& arc = Join<TclsLinkNormal>(document.Objects(0), document.Objects(1));
  Drag(arc, PixelOf(*arc.Points()[1]).x, PixelOf(*arc.Points()[1]).y, 270, 300);
  const graphics::Region* region = arc.GetRegion();
  ASSERT_NE(region, nullptr);
  const PointF corner = PixelOf(*arc.Points()[2]), end = PixelOf(*arc.Points()[4]);
  const PointF onSegment{(corner.x * 3 + end.x) / 4, (corner.y * 3 + end.y) / 4};
  EXPECT_TRUE(region->Contains(onSegment.x, onSegment.y));
  EXPECT_EQ(document.ObjectAt(onSegment.x, onSegment.y), &arc);
  EXPECT_FALSE(region->Contains(onSegment.x + 8, onSegment.y));
  EXPECT_TRUE(region->Contains(corner.x + 4, corner.y - 5));  // the corner's square
  EXPECT_FALSE(region->Contains(corner.x + 6, corner.y + 6));
  EXPECT_EQ(document.ObjectAt(200, 200), nullptr);
  // Each inner point has its own square; the ends have none.
  EXPECT_TRUE(arc.Points()[0]->handle.IsEmpty());
  EXPECT_TRUE(arc.Points()[2]->handle.Contains(corner.x - 5, corner.y - 5));
  EXPECT_FALSE(arc.Points()[1]->handle.Contains(corner.x, corner.y));
}

// The hit region and the path length are built on their first use, from
// the route as the last routing left it. Asked for late, after the points
// and the scale changed without a routing, they are still that routing's;
// after the next routing they follow it.
TEST_F(LinksTest, TheHitRegionIsTheLastRoutingsWheneverItIsAskedFor) {
  TclsNodeDiscrete& p1 = Add<TclsNodeDiscrete>("p1", 100, 100);
  Add<TclsTransTimed>("t1", 400, 110);
  TclsLink& arc = Join<TclsLinkNormal>(p1, document.Objects(1));
  const PointF handle = PixelOf(*arc.Points()[1]);
  const double length = 1 + Distance(PixelOf(*arc.Points()[0]), handle) + Distance(handle, PixelOf(*arc.Points()[2]));

  document.SetUpdateLock(true);
  arc.MoveBy(0, 100);
  view.SetScale(2);
  ASSERT_NE(arc.GetRegion(), nullptr);
  EXPECT_TRUE(arc.GetRegion()->Contains(handle.x, handle.y));
  EXPECT_FALSE(arc.GetRegion()->Contains(handle.x, handle.y + 100));
  EXPECT_DOUBLE_EQ(arc.PathLength(), length);
  EXPECT_EQ(document.ObjectAt(handle.x, handle.y), &arc);

  document.SetUpdateLock(false);
  document.Refresh();
  const PointF a = PixelOf(*arc.Points()[0]), h = PixelOf(*arc.Points()[1]), b = PixelOf(*arc.Points()[2]);
  EXPECT_TRUE(arc.GetRegion()->Contains(h.x, h.y));
  EXPECT_FALSE(arc.GetRegion()->Contains(handle.x, handle.y));
  EXPECT_DOUBLE_EQ(arc.PathLength(), 1 + Distance(a, h) + Distance(h, b));
  EXPECT_EQ(document.ObjectAt(h.x, h.y), &arc);
}

// When a corner is dropped inside an end object, that end stays at the
// object's centre, and the hit region and the path still follow the route.
TEST_F(LinksTest, ACornerInsideTheSourceLeavesThatEndAtTheCentre) {
  TclsNodeDiscrete& p1 = Add<TclsNodeDiscrete>("p1", 100, 100);
  Add<TclsTransTimed>("t1", 400, 110);
  TclsLink& arc = Join<TclsLinkNormal>(document.Objects(0), document.Objects(1));
  Drag(arc, PixelOf(*arc.Points()[1]).x, PixelOf(*arc.Points()[1]).y, 250, 300);
  Drag(arc, 250, 300, 118, 122);
  ASSERT_EQ(Shape(arc), "ChChC");
  EXPECT_EQ(PixelOf(*arc.Points()[0]), p1.PixelCentre());
  EXPECT_NEAR(PixelOf(*arc.Points()[4]).x, 400, 1);
  const PointF corner = PixelOf(*arc.Points()[2]), end = PixelOf(*arc.Points()[4]);
  EXPECT_TRUE(arc.GetRegion()->Contains((corner.x + end.x) / 2, (corner.y + end.y) / 2));
  EXPECT_FALSE(arc.GetRegion()->Contains(250, 300));  // where the corner was before
  EXPECT_NEAR(arc.PathLength(), 1 + Distance(PixelOf(*arc.Points()[0]), corner) + Distance(corner, end),
              1e-9);
}

// --- ties to places and transitions

TEST_F(LinksTest, MovingAPlaceReroutesItsArcs) {
  TclsNodeDiscrete& p1 = Add<TclsNodeDiscrete>("p1", 100, 100);
  TclsTransTimed& t1 = Add<TclsTransTimed>("t1", 400, 110);
  TclsLink& out = Join<TclsLinkNormal>(p1, t1, "L1");
  TclsLink& back = Join<TclsLinkNormal>(t1, p1, "L2");
  p1.SavePosition();
  p1.MoveBy(0, 200);
  document.Refresh();
  EXPECT_NEAR(Distance(PixelOf(*out.Points().front()), {115, 315}), 15, 1);
  EXPECT_NEAR(Distance(PixelOf(*back.Points().back()), {115, 315}), 15, 1);
  EXPECT_DOUBLE_EQ(out.Points()[1]->Y, (out.Points()[0]->Y + out.Points()[2]->Y) / 2);
}

TEST_F(LinksTest, DraggingAnArcMovesAndRestoresEveryPoint) {
  TclsNodeDiscrete& p1 = Add<TclsNodeDiscrete>("p1", 100, 100);
  TclsTransTimed& t1 = Add<TclsTransTimed>("t1", 400, 110);
  TclsLink& arc = Join<TclsLinkNormal>(p1, t1);
  Drag(arc, PixelOf(*arc.Points()[1]).x, PixelOf(*arc.Points()[1]).y, 250, 300);
  // The canvas drags the selection: save, then restore and move per step.
  for (TKelObject* object : std::vector<TKelObject*>{&p1, &t1, &arc}) object->SavePosition();
  for (const double step : {10.0, 20.0}) {
    for (TKelObject* object : std::vector<TKelObject*>{&p1, &t1, &arc}) {
      object->RestorePosition();
      object->MoveBy(step, 2 * step);
    }
  }
  document.Refresh();
  EXPECT_EQ(arc.Points()[2]->X, 270);
  EXPECT_EQ(arc.Points()[2]->Y, 340);
  for (TKelObject* object : std::vector<TKelObject*>{&p1, &t1, &arc}) object->RestorePosition();
  EXPECT_EQ(arc.Points()[2]->X, 250);
  EXPECT_EQ(arc.Points()[2]->Y, 300);
}

TEST_F(LinksTest, DeletingAPlaceDeletesItsArcs) {
  TclsNodeDiscrete& p1 = Add<TclsNodeDiscrete>("p1", 100, 100);
  TclsTransTimed& t1 = Add<TclsTransTimed>("t1", 400, 110);
  TclsNodeDiscrete& p2 = Add<TclsNodeDiscrete>("p2", 100, 300);
  Join<TclsLinkNormal>(p1, t1, "L1");
  Join<TclsLinkNormal>(t1, p1, "L2");
  TclsLink& kept = Join<TclsLinkNormal>(t1, p2, "L3");
  document.SelectOnly(&p1);
  document.DeleteSelection();
  EXPECT_EQ(document.FindObject("p1"), nullptr);
  EXPECT_EQ(document.FindObject("L1"), nullptr);
  EXPECT_EQ(document.FindObject("L2"), nullptr);
  EXPECT_EQ(document.FindObject("L3"), &kept);
  EXPECT_EQ(document.ObjectCount(), 3);

  // Freed directly, the transition leaves its arc marked, with no way back to
  // the freed object, until the next scan frees the arc too.
  document.FreeObject(t1);
  EXPECT_TRUE(kept.HasFlag(sfDeleting));
  EXPECT_EQ(kept.Source(), nullptr);
  kept.Refresh();
  document.FreeMarked();
  EXPECT_EQ(document.ObjectCount(), 1);
}

TEST_F(LinksTest, ProgramSetEndsFollowTheirRules) {
  TclsNodeDiscrete& p1 = Add<TclsNodeDiscrete>("p1", 100, 100);
  TclsTransTimed& t1 = Add<TclsTransTimed>("t1", 400, 110);
  Sticker& sticker = Add<Sticker>("s1");
  TclsLink& arc = Add<TclsLinkNormal>("L1");
  view.SetCapture(nullptr);
  arc.SetSource(&sticker);
  arc.SetSource(nullptr);
  EXPECT_EQ(arc.Source(), nullptr);
  arc.SetSource(&p1);
  arc.SetDestination(&p1);  // the other end
  EXPECT_EQ(arc.Destination(), nullptr);
  arc.SetDestination(&t1);
  EXPECT_EQ(arc.Source(), &p1);
  EXPECT_EQ(arc.Destination(), &t1);
  arc.SetSource(&t1);
  EXPECT_EQ(arc.Source(), &p1);
  // Joined by program, the arc gets a straight route of its own.
  EXPECT_EQ(Shape(arc), "ChC");
  EXPECT_NEAR(PixelOf(*arc.Points()[2]).x, 400, 1);
}

// --- weight

TEST_F(LinksTest, WeightIsTheArcsVariableAndCanBeCached) {
  TclsLink& arc = Add<TclsLinkNormal>("L1");
  TclsLink& flow = Add<TclsLinkFlow>("L2");
  arc.Weight().SetFormula("3");
  EXPECT_EQ(arc.VariableCount(), 1);
  EXPECT_EQ(arc.VariableName(0), "WEIGHT");
  EXPECT_EQ(arc.VariableValue("WEIGHT"), 3);
  EXPECT_EQ(arc.VariableValue("TOKENS"), 0);
  TKelFormula reader(&document, nullptr);
  reader.SetFormula("L1_WEIGHT*2");
  EXPECT_EQ(reader.Value_Actual(), 6);
  // Whole numbers for discrete arcs, reals for continuous ones.
  arc.Weight().SetFormula("2.7");
  flow.Weight().SetFormula("2.7");
  EXPECT_EQ(arc.VariableValue("WEIGHT"), 2);
  EXPECT_DOUBLE_EQ(flow.VariableValue("WEIGHT"), 2.7);
  arc.CacheWeight();
  arc.Weight().SetFormula("5");
  EXPECT_EQ(arc.CachedWeight(), 2);
  ASSERT_NE(arc.Properties().Find("Weight"), nullptr);
  EXPECT_EQ(&arc.Properties().Find("Weight")->formula(arc), &arc.Weight());
  EXPECT_NE(arc.Properties().Find("Name"), nullptr);
}

// --- the net file

TEST_F(LinksTest, FileRoundTripKeepsEndsWeightAndRoute) {
  TclsNodeDiscrete& p1 = Add<TclsNodeDiscrete>("p1", 100, 100);
  TclsTransTimed& t1 = Add<TclsTransTimed>("t1", 400, 110);
  TclsLink& arc = Join<TclsLinkNormal>(p1, t1);
  Drag(arc, PixelOf(*arc.Points()[1]).x, PixelOf(*arc.Points()[1]).y, 250, 300);
  arc.Weight().SetFormula("2+RefV");
  arc.SetGroup("g");

  xml::TvelXMLTree tree;
  xml::TvelXMLNode& element = tree.AddChild("object");
  element.AddAttribute("class", std::string(arc.ClassName()));
  arc.SaveToNode(element);
  std::vector<std::string> attributes;
  for (const auto& attribute : element.GetAttributes()) attributes.emplace_back(attribute.Name());
  EXPECT_EQ(attributes, (std::vector<std::string>{"class", "name", "left", "top", "width", "height", "group",
                                                  "name", "src", "dst"}));
  EXPECT_EQ(element.GetAttribute("src")->Value(), "p1");
  EXPECT_EQ(element.GetAttribute("dst")->Value(), "t1");
  ASSERT_EQ(element.GetChildren().size(), 6u);
  EXPECT_EQ(element.GetChildren()[0]->Name(), "weight");
  EXPECT_EQ(element.GetChildren()[0]->GetAttribute("formula")->Value(), "2+RefV");
  EXPECT_EQ(element.GetChildren()[3]->GetAttribute("x")->Value(), "250");
  EXPECT_EQ(element.GetChildren()[3]->GetAttribute("big")->Value(), "1");
  EXPECT_EQ(element.GetChildren()[2]->GetAttribute("big")->Value(), "0");

  // Read back into another document through the reader's two passes.
  RecordingHost otherHost;
  TKelDesigner other(otherHost);
  xml::TvelXMLTree reread;
  reread.LoadFromText(tree.SaveToText());
  const xml::TvelXMLNode& readElement = *reread.GetChildren()[0];
  for (const char* name : {"p1", "t1"}) {
    auto place = name[0] == 'p' ? std::unique_ptr<TKelObject>(std::make_unique<TclsNodeDiscrete>(other))
                                : std::unique_ptr<TKelObject>(std::make_unique<TclsTransTimed>(other));
    place->SetName(name);
    TKelObject& inserted = other.Insert(std::move(place));
    const TKelObject& original = *document.FindObject(name);
    inserted.SetBounds(original.Left(), original.Top(), original.Width(), original.Height());
  }
  auto& copy = static_cast<TclsLink&>(other.Insert(std::make_unique<TclsLinkNormal>(other)));
  copy.SetFlag(sfLoading);
  copy.LoadFromNode(readElement);
  copy.LoadReferences(readElement);
  copy.ClearFlag(sfLoading);
  copy.Loaded();
  other.View().SetCapture(nullptr);
  other.MarkAllDirty();
  other.Refresh();

  EXPECT_EQ(copy.Name(), "L1");
  EXPECT_EQ(copy.Group(), "g");
  EXPECT_EQ(copy.Source(), other.FindObject("p1"));
  EXPECT_EQ(copy.Destination(), other.FindObject("t1"));
  EXPECT_EQ(copy.Weight().Formula(), "2+RefV");
  EXPECT_EQ(copy.VariableValue("WEIGHT"), 3);
  ASSERT_EQ(Shape(copy), Shape(arc));
  for (std::size_t i = 0; i < arc.Points().size(); ++i) {
    EXPECT_EQ(copy.Points()[i]->X, arc.Points()[i]->X) << i;
    EXPECT_EQ(copy.Points()[i]->Y, arc.Points()[i]->Y) << i;
  }
  EXPECT_EQ(copy.Left(), arc.Left());
  EXPECT_EQ(copy.Width(), arc.Width());
}

TEST_F(LinksTest, ReadingSnapsPointsFindsThemAnywhereAndRequiresTheEnds) {
  xml::TvelXMLTree tree;
  tree.LoadFromText(
      "<object class=\"TclsLinkFlow\" name=\"L7\" name=\"L7\" src=\"b1\" dst=\"gone\">\r\n"
      "<weight formula=\"2.5\" Value_Reference=\"1\" Value_Actual=\"2.5\" />\r\n"
      "<point x=\"104\" y=\"96\" big=\"1\" />\r\n"
      "<extra><point x=\"155,2\" y=\"44.9\" big=\"0\" /></extra>\r\n"
      "<point x=\"-6\" y=\"0\" big=\"TRUE\" />\r\n"
      "</object>\r\n");
  const xml::TvelXMLNode& element = *tree.GetChildren()[0];
  TclsNodeContinuous& b1 = Add<TclsNodeContinuous>("b1", 100, 100);
  auto& arc = static_cast<TclsLink&>(document.Insert(std::make_unique<TclsLinkFlow>(document)));
  arc.SetFlag(sfLoading);
  arc.LoadFromNode(element);
  arc.LoadReferences(element);
  arc.ClearFlag(sfLoading);
  arc.Loaded();
  ASSERT_EQ(Shape(arc), "ChC");
  EXPECT_EQ(arc.Points()[0]->X, 100);
  EXPECT_EQ(arc.Points()[0]->Y, 100);
  EXPECT_EQ(arc.Points()[1]->X, 160);
  EXPECT_EQ(arc.Points()[1]->Y, 40);
  EXPECT_EQ(arc.Points()[2]->X, -10);
  EXPECT_EQ(arc.Weight().Formula(), "2.5");
  EXPECT_DOUBLE_EQ(arc.VariableValue("WEIGHT"), 2.5);

  // An end that names no object stays empty, and the arc is kept with the
  // names it was read with, so the net can be saved again.
  EXPECT_EQ(arc.Source(), &b1);
  EXPECT_EQ(arc.Destination(), nullptr);
  view.SetCapture(nullptr);
  document.MarkAllDirty();
  document.Refresh();
  xml::TvelXMLTree saved;
  arc.SaveToNode(saved.AddChild("object"));
  EXPECT_EQ(saved.GetChildren()[0]->GetAttribute("src")->Value(), "b1");
  EXPECT_EQ(saved.GetChildren()[0]->GetAttribute("dst")->Value(), "gone");
  EXPECT_EQ(saved.GetChildren()[0]->GetChildren().size(), 4u);

  for (const char* missing : {"src", "dst", "name"}) {
    SCOPED_TRACE(missing);
    xml::TvelXMLTree partial;
    xml::TvelXMLNode& object = partial.AddChild("object");
    for (const char* attribute : {"name", "src", "dst"}) {
      if (std::string(attribute) != missing) object.AddAttribute(attribute, "x1");
    }
    TclsLinkNormal incomplete(document);
    EXPECT_THROW(incomplete.LoadFromNode(object), EIncompleteElement);
  }
}

TEST_F(LinksTest, FreeingAPendingArcReleasesTheMouse) {
  Add<TclsNodeDiscrete>("p1", 100, 100);
  TclsLink* arc = StartArc<TclsLinkNormal>(115, 115);
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(view.CaptureObject(), arc);
  // What a right click does to pending objects.
  document.FreeObject(*arc);
  EXPECT_EQ(view.CaptureObject(), nullptr);
  {
    TclsLinkTest loose(document);
    EXPECT_EQ(view.CaptureObject(), &loose);
  }
  EXPECT_EQ(view.CaptureObject(), nullptr);
}

}  // namespace
}  // namespace tessaly::model
