/*
 * Tests how places, transitions and arcs draw themselves by recording each canvas call with its
 * kind, box, region, points, pen, brush, font and text. Checks cover the order of shapes, token
 * dots and labels, the fill of a continuous place, transition colours in and out of a simulation,
 * and arc heads, labels and handles. Selection switches the outline to magenta.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/Links.h"
#include "model/Places.h"
#include "model/Transitions.h"
#include "support/NetFixture.h"
#include "support/RecordingCanvas.h"

namespace tessaly::model {
namespace {

using graphics::testing::Drawn;
using graphics::testing::RecordingCanvas;

class PaintingTest : public testing::NetFixture {
 protected:
  // Paint gets a fresh recorder on each call, so the calls returned come from one paint only.
  std::vector<Drawn> Paint(const TKelObject& object, int mode = 0) {
    RecordingCanvas canvas;
    object.Paint(canvas, mode);
    return canvas.calls;
  }
  // A place of the normal size (30) at (100, 50).
  TclsNodeDiscrete& PlaceWith(double tokens) {
    auto& p = Add<TclsNodeDiscrete>("p1");
    p.SetBounds(100, 50, 30, 30);
    p.SetTokens(tokens);
    return p;
  }
};

TEST_F(PaintingTest, DiscretePlacesShowDotsOrTheirCount) {
  auto& p = PlaceWith(0);
  auto calls = Paint(p);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].what, "ellipse");
  // The box runs from (left, top) to (left + width, top + height): 100 + 30 = 130 and 50 + 30 =
  // 80.
  EXPECT_EQ(calls[0].box, (graphics::RectF{100, 50, 130, 80}));
  EXPECT_EQ(calls[0].pen.width, 2);
  EXPECT_EQ(calls[0].pen.color, graphics::kBlack);
  EXPECT_EQ(calls[0].brush.color, graphics::kWhite);

  // With a width of 30 the centre is (115, 65), so each dot is centred 7.5 from it and is 7.5
  // across.
  p.SetTokens(3);  // dots at 0, 120 and 240 degrees on a ring of w/4
  calls = Paint(p);
  ASSERT_EQ(calls.size(), 4u);
  const double angles[] = {0, 120, 240};
  for (int k = 0; k < 3; ++k) {
    const graphics::RectF dot = calls[k + 1].box;
    // Degrees are turned into radians for std::cos and std::sin.
    const double a = angles[k] * 3.141592653589793 / 180;
    EXPECT_NEAR((dot.left + dot.right) / 2, 115 + std::cos(a) * 7.5, 1e-9) << k;
    EXPECT_NEAR((dot.top + dot.bottom) / 2, 65 + std::sin(a) * 7.5, 1e-9) << k;
    EXPECT_NEAR(dot.right - dot.left, 30.0 / 4, 1e-9);
    EXPECT_EQ(calls[k + 1].brush.color, graphics::kBlack);
  }

  // Seven tokens are shown as a count: the last call is a text of size 10.
  p.SetTokens(7);
  calls = Paint(p);
  ASSERT_EQ(calls.back().what, "text");
  EXPECT_EQ(calls.back().text, "7");
  EXPECT_EQ(calls.back().font.size, 10);

  // Selecting the place changes only the outline pen of its first call.
  doc.SelectOnly(&p);
  EXPECT_EQ(Paint(p)[0].pen.color, graphics::kMagenta);
}

TEST_F(PaintingTest, ContinuousPlacesFillUpToTheirLevel) {
  auto& b = Add<TclsNodeContinuous>("b1");
  b.SetBounds(0, 0, 30, 30);
  b.SetLevel(2500);
  b.SetBoundMax(10000);  // a quarter full
  const auto calls = Paint(b);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].pen.color, 0x804040);
  // The inner circle is inset 3 on each side, so it is 24 across.
  EXPECT_EQ(calls[1].box, (graphics::RectF{3, 3, 27, 27}));
  ASSERT_EQ(calls[2].what, "fill");
  EXPECT_EQ(calls[2].brush.color, 0xC6C68E);
  // t = 24 - 24 / 4 = 18: the fill starts 3 + 18 pixels down.
  EXPECT_FALSE(calls[2].region.Contains(15, 20));
  EXPECT_TRUE(calls[2].region.Contains(15, 22));
  EXPECT_EQ(calls[3].text, "2.5E3");
}

TEST_F(PaintingTest, TransitionsInTheColourOfTheirKindAndRedWhenOpenInASimulation) {
  auto& t = Add<TclsTransTimed>("t1");
  t.SetBounds(0, 0, 30, 10);
  t.Refresh();
  auto calls = Paint(t);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].what, "fill");
  EXPECT_EQ(calls[0].brush.color, 0xFF0000);
  EXPECT_EQ(calls[1].what, "frame");
  EXPECT_EQ(calls[1].brush.color, 0xFF0000);

  // With no input arcs, the transition counts as open once simulation mode is on, and its fill
  // colour changes.
  doc.SetSimulationMode(true);  // no input arcs: open
  calls = Paint(t);
  EXPECT_EQ(calls[0].brush.color, 0x0000FF);

  auto& u = Add<TclsTransContinuous>("u1");
  u.SetBounds(50, 0, 30, 10);
  u.Refresh();
  calls = Paint(u);
  // The continuous transition keeps a white fill and shows the open colour on its frame instead.
  EXPECT_EQ(calls[0].brush.color, graphics::kWhite);  // hollow, even when open
  EXPECT_EQ(calls[1].brush.color, 0x0000FF);
}

TEST_F(PaintingTest, ArcsEndInTheDecorationOfTheirKind) {
  auto& p = PlaceWith(1);
  auto& t = Add<TclsTransTimed>("t1");
  auto count = [](const std::vector<Drawn>& calls, const char* what) {
    int n = 0;
    for (const Drawn& d : calls) n += d.what == what;
    return n;
  };
  struct Case {
    double transitionLeft;  // how far the arc runs
    bool arrow;
  };
  // The route runs from centre to centre: 115 -> t's centre.
  for (const Case c : {Case{250, true}, Case{115 + 5, false}}) {
    t.SetBounds(c.transitionLeft, 60, 10, 10);
    auto& arc = Join<TclsLinkNormal>(p, t, 1);
    arc.Refresh();
    const auto calls = Paint(arc);
    EXPECT_EQ(count(calls, "line"), 2);  // end to handle, handle to end
    EXPECT_EQ(count(calls, "polygon"), c.arrow ? 1 : 0) << "an arrow head needs 15 pixels";
    if (c.arrow) {
      const Drawn& head = calls.back();
      EXPECT_EQ(head.brush.color, 0xFF0000);
      EXPECT_NEAR(head.points[0].x, arc.Points().back()->RX(), 1e-9);  // the tip at the end
    }
    // Each arc is freed so the next case paints only its own arc.
    doc.FreeObject(arc);
  }

  t.SetBounds(250, 60, 10, 10);
  auto& inhibitor = Join<TclsLinkIngibitor>(p, t, 2);
  inhibitor.Refresh();
  auto calls = Paint(inhibitor);
  EXPECT_EQ(count(calls, "ellipse"), 1);  // the circle, and no weight label
  EXPECT_EQ(count(calls, "text"), 0);

  // A normal arc of weight 2 writes its weight as the one text call, and selecting the arc colours
  // its lines.
  auto& weighted = Join<TclsLinkNormal>(p, t, 2);
  weighted.Refresh();
  doc.SelectOnly(&weighted);
  calls = Paint(weighted);
  ASSERT_EQ(count(calls, "text"), 1);
  for (const Drawn& d : calls) {
    if (d.what == "text") {
      EXPECT_EQ(d.text, "2");
      EXPECT_EQ(d.font.color, 0x808080);
    }
    if (d.what == "line") {
      EXPECT_EQ(d.pen.color, graphics::kMagenta);  // selected
    }
  }
  EXPECT_EQ(count(calls, "rect"), 1);  // the one handle of a straight arc
}

}  // namespace
}  // namespace tessaly::model
