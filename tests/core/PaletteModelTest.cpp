/*
 * Tests the model behind the class palette: its fixed pages, the buttons each page gets from the
 * class registry, the class currently picked, the limits on button counts, and where buttons sit
 * as the palette's width changes and it scrolls. SelectPage resets the picked class, and the
 * layout depends on the page's button count and the width set afterwards.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "model/ClassRegistry.h"
#include "model/PaletteModel.h"

namespace tessaly::model {
namespace {

class PaletteModelTest : public ::testing::Test {
 protected:
  // Buttons come from the class registry, so the standard classes are registered before each test.
  void SetUp() override { RegisterStandardClasses(); }
  PaletteModel palette;
};

TEST_F(PaletteModelTest, PagesAndTheirButtonsInRegistryOrder) {
  EXPECT_EQ(PaletteModel::Pages(), (std::vector<std::string>{"Net", "Continuous", "Design"}));
  palette.SelectPage("Net");
  ASSERT_EQ(palette.ButtonCount(), 8);
  EXPECT_EQ(palette.ButtonClass(0)->name, "TclsTransInstant");
  EXPECT_EQ(palette.ButtonClass(7)->name, "TclsNodeDiscrete");
  EXPECT_EQ(palette.Hint(7), "clsNodeDiscrete");
  EXPECT_EQ(palette.CurrentClass(), nullptr);
  // Click returns true only when it changes the current class, so a second click on the same
  // button returns false.
  EXPECT_TRUE(palette.Click(7));
  EXPECT_FALSE(palette.Click(7));  // already current
  EXPECT_EQ(palette.CurrentClass()->name, "TclsNodeDiscrete");
  palette.SelectPage("Continuous");  // a new page starts at the pointer
  EXPECT_EQ(palette.CurrentClass(), nullptr);
  EXPECT_EQ(palette.ButtonCount(), 7);

  // An unknown page has no buttons, so neither scroll direction is enabled at any width.
  palette.SelectPage("Nowhere");
  EXPECT_EQ(palette.ButtonCount(), 0);
  palette.SetWidth(400);
  EXPECT_FALSE(palette.LeftEnabled());
  EXPECT_FALSE(palette.RightEnabled());
}

TEST_F(PaletteModelTest, ButtonCountsOutsideZeroToHundredAreRefused) {
  // 100 is the top of the accepted range. 101 and -1 throw std::invalid_argument carrying
  // kInvalidButtonCount.
  EXPECT_NO_THROW(palette.SetButtonCount(100));
  try {
    palette.SetButtonCount(101);
    FAIL();
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), kInvalidButtonCount);
  }
  EXPECT_THROW(palette.SetButtonCount(-1), std::invalid_argument);
}

TEST_F(PaletteModelTest, LayoutAndScrolling) {
  palette.SelectPage("Net");  // 8 buttons of 28
  // 28 + 24 + 3 * 28 = 136 leaves room for three buttons. Button 0 sits at 46 and button 2 at 102.
  // Button 3 is parked at -100, which enables only the right scroll.
  palette.SetWidth(28 + 24 + 3 * 28);  // room for three
  EXPECT_EQ(palette.Visible(), 3);
  EXPECT_EQ(palette.LeftScrollLeft(), 34);
  EXPECT_EQ(palette.RightScrollLeft(), 28 + 3 * 28 + 18);
  EXPECT_EQ(palette.ButtonLeft(0), 28 + 18);
  EXPECT_EQ(palette.ButtonLeft(2), 3 * 28 + 18);
  EXPECT_EQ(palette.ButtonLeft(3), -100);
  EXPECT_FALSE(palette.LeftEnabled());
  EXPECT_TRUE(palette.RightEnabled());
  // One step right parks button 0 and moves button 1 to where button 0 sat.
  palette.ScrollRight();
  EXPECT_EQ(palette.ButtonLeft(0), -100);
  EXPECT_EQ(palette.ButtonLeft(1), 28 + 18);
  EXPECT_TRUE(palette.LeftEnabled());

  // A width of 30 leaves room for no button, so every button is parked and scrolling right stays
  // possible.
  palette.SetWidth(30);  // narrow: every button parked, and more lie beyond
  EXPECT_LE(palette.Visible(), 0);
  for (int i = 0; i < palette.ButtonCount(); ++i) EXPECT_EQ(palette.ButtonLeft(i), -100);
  EXPECT_TRUE(palette.RightEnabled());
}

}  // namespace
}  // namespace tessaly::model
