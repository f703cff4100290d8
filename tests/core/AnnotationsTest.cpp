// Annotation shapes and the token tool: defaults, names, hit regions, file
// form, the connector's ties to its shapes; and the standard class registry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/TextMeasurer.h"
#include "support/RecordingHost.h"
#include "model/Annotations.h"
#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/ModelErrors.h"
#include "model/Places.h"
#include "model/PublishedProperty.h"
#include "support/CanvasEvents.h"
#include "support/WrittenElement.h"
#include "xml/XmlTree.h"

namespace tessaly::model {
namespace {

using testing::AttributeNames;
using testing::LeftAt;
using testing::ChildNames;
using testing::Attribute;

// Sizes that are easy to predict: 6 pixels a character, twice the point size
// high.
class FixedMeasurer : public graphics::TextMeasurer {
 public:
  // The width is 6 pixels a character and the height twice the point size, so "hello" at 8 points
  // measures 30 × 16.
  graphics::TextExtent Measure(const graphics::Font& font, std::string_view text) const override {
    return {6.0 * static_cast<double>(text.size()), 2.0 * font.size};
  }
};

// These are the attributes that every written object element carries, in the order they are
// written. Save puts "class" first, ahead of them.
const std::vector<std::string> kCommon = {"class", "name", "left", "top", "width", "height", "group"};

// A class's own attributes follow the common ones, which is the order that AttributeNames reports
// for a saved node.
std::vector<std::string> CommonAnd(std::vector<std::string> own) {
  std::vector<std::string> all = kCommon;
  all.insert(all.end(), own.begin(), own.end());
  return all;
}

class AnnotationsTest : public ::testing::Test {
 protected:
  // The registry must be filled before Create can look a class up. The measurer is set on the
  // document so that text sizes follow FixedMeasurer rather than the default approximation.
  void SetUp() override {
    RegisterStandardClasses();
    document.SetMeasurer(&measurer);
  }

  // Goes through the document's CreateObject, as the palette does, so the object gets its
  // automatic name and default size at (x, y).
  TKelObject& Create(const std::string& className, double x = 0, double y = 0) {
    const ClassInfo* info = ClassRegistry::Instance().Find(className);
    EXPECT_NE(info, nullptr) << className;
    return document.CreateObject(*info, x, y);
  }

  // Unlike Create, this inserts directly with a given name and given bounds. Refresh follows
  // SetBounds so that GetRegion reflects the new bounds when a test reads it straight away.
  template <class T>
  T& Add(const std::string& name, double left, double top, double width, double height) {
    auto object = std::make_unique<T>(document);
    object->SetName(name);
    T& added = static_cast<T&>(document.Insert(std::move(object)));
    added.SetBounds(left, top, width, height);
    added.Refresh();
    return added;
  }

  // Writes the object as the net file does: an "object" element whose first
  // attribute is the class.
  xml::TvelXMLNode& Save(const TKelObject& object, xml::TvelXMLTree& tree) {
    xml::TvelXMLNode& node = tree.AddChild("object");
    // The "class" attribute is added before SaveToNode writes the rest, which makes it the first
    // attribute.
    node.AddAttribute("class", std::string(object.ClassName()));
    object.SaveToNode(node);
    return node;
  }

  // Reads the first "object" element of the text into a new object of its
  // class, as the net file reader's passes do, in `into`.
  TKelObject& Load(const std::string& text, TKelDesigner& into) {
    xml::TvelXMLTree tree;
    tree.LoadFromText(text);
    const xml::TvelXMLNode& node = *tree.FindElement("object");
    const ClassInfo* info = ClassRegistry::Instance().Find(Attribute(node, "class"));
    EXPECT_NE(info, nullptr);
    // The object is inserted into `into` before anything is read, so LoadReferences can find other
    // objects of that document by name.
    TKelObject& object = into.Insert(info->create(into));
    // sfLoading is held while the element's own fields and its references are read. It is cleared
    // before Loaded runs, so Loaded sees a finished object.
    object.SetFlag(sfLoading);
    object.LoadFromNode(node);
    // References are read after the object's own fields, so a connector's ends are looked up only
    // once its data is in place.
    object.LoadReferences(node);
    object.ClearFlag(sfLoading);
    object.Loaded();
    return object;
  }

  // The members are built in declaration order. The measurer and the host exist before the
  // document that uses them, and the document exists before the view that takes it.
  FixedMeasurer measurer;
  RecordingHost host;
  TKelDesigner document{host};
  CanvasView view{document};
};

// ---------------------------------------------------------------- defaults and names

TEST_F(AnnotationsTest, PlacedObjectsGetTheirNamesKindsAndSizes) {
  struct Case {
    std::string className, name, kind;
    double width, height;
  };
  // "Text" at 10 points measures 4 × 6 by 20 with the fixed measurer.
  const std::vector<Case> cases = {
      {"TclsText", "Text1", "Text", 24, 20},      {"TclsText", "Text2", "Text", 24, 20},
      {"TclsFrame", "Frame1", "Text", 100, 50},   {"TclsLine", "line1", "Text", 100, 50},
      {"TclsEllipse", "ellipse1", "Text", 100, 50}, {"TclsRoundRect", "ellipse2", "Text", 100, 50},
      {"TclsEllipse", "ellipse3", "Text", 100, 50},
  };
  // Automatic names count per name prefix, not per class. TclsRoundRect shares the "ellipse"
  // counter, so it gets ellipse2 between ellipse1 and ellipse3, and a second text gets Text2.
  // Every shape other than text starts at 100 × 50.
  for (const Case& c : cases) {
    TKelObject& object = Create(c.className, 40, 30);
    EXPECT_EQ(object.Name(), c.name) << c.className;
    EXPECT_EQ(object.GetKindName(), c.kind) << c.className;
    EXPECT_EQ(object.Left(), 40) << c.className;
    EXPECT_EQ(object.Top(), 30) << c.className;
    EXPECT_EQ(object.Width(), c.width) << c.className;
    EXPECT_EQ(object.Height(), c.height) << c.className;
    // A placed annotation is finished at once: none of them is left pending.
    EXPECT_FALSE(object.HasFlag(sfPending)) << c.className;
    EXPECT_NE(object.GetRegion(), nullptr) << c.className;
  }
}

TEST_F(AnnotationsTest, DefaultsOfEachShape) {
  TclsText text(document);
  EXPECT_EQ(text.Text(), "Text");
  // Only the text shape has its own default font; the frame uses the default-constructed Font.
  EXPECT_EQ(text.Font(), (graphics::Font{"Arial", 10, graphics::kBlack, 0}));

  TclsFrame frame(document);
  EXPECT_EQ(frame.Text(), "Text");
  EXPECT_EQ(frame.Font(), graphics::Font{});
  EXPECT_EQ(frame.Style(), graphics::psSolid);

  TclsLine line(document);
  EXPECT_EQ(line.Pen().style, graphics::psSolid);
  EXPECT_EQ(line.Pen().color, graphics::kBlack);

  TclsRoundRect shape(document);
  EXPECT_EQ(shape.Text(), "Text");
  EXPECT_EQ(shape.Fill(), (graphics::Brush{graphics::bsClear, graphics::kWhite}));
  EXPECT_EQ(shape.Style(), graphics::psSolid);

  TclsDesignerLink link(document);
  EXPECT_EQ(link.GetKindName(), "Link");
  // A new connector's weight has formula "RefV" with reference value 1, so its actual value is
  // also 1.
  EXPECT_EQ(link.Weight().Formula(), "RefV");
  EXPECT_EQ(link.Weight().Value_Reference(), 1);
  EXPECT_EQ(link.Weight().Value_Actual(), 1);

  TclsMarker marker(document);
  EXPECT_EQ(marker.GetKindName(), "Marker");
  // The marker's names use the prefix "KelObject", which is how the token-tool object elsewhere
  // ends up named KelObject1.
  EXPECT_EQ(marker.GetNamePrefix(), "KelObject");
}

TEST_F(AnnotationsTest, TextTakesItsMeasuredSizeAfterEveryChangeOfTextOrFont) {
  TclsText& text = static_cast<TclsText&>(Create("TclsText", 10, 10));
  // "p12" is three characters, so 3 × 6 = 18 wide, and a 10-point font gives 2 × 10 = 20 high.
  text.SetText("p12");
  EXPECT_EQ(text.Width(), 18);
  EXPECT_EQ(text.Height(), 20);
  // Changing only the font resizes the text as well: 14 points gives 28 high, while the width
  // stays at 18 for the same three characters.
  text.SetFont({"Courier New", 14, graphics::kMagenta, graphics::fsBold});
  EXPECT_EQ(text.Width(), 18);
  EXPECT_EQ(text.Height(), 28);
  // Through the inspector's property, which must use the same setter.
  const PublishedProperty* property = text.Properties().Find("Text");
  ASSERT_NE(property, nullptr);
  // Setting the property through the inspector also remeasures: "a longer text" is 13 characters,
  // and 13 × 6 = 78.
  property->set(text, std::string("a longer text"));
  EXPECT_EQ(text.Text(), "a longer text");
  EXPECT_EQ(text.Width(), 78);
}

TEST(TextMeasurerTest, ApproximationGrowsWithTextSizeAndWeight) {
  const graphics::TextMeasurer& measurer = graphics::DefaultTextMeasurer();
  const graphics::Font arial;
  const graphics::TextExtent text = measurer.Measure(arial, "Text");
  EXPECT_GT(text.width, 0);
  EXPECT_EQ(text.height, 16);  // a 10-point line at 96 pixels per inch
  // Empty text has zero width.
  EXPECT_EQ(measurer.Measure(arial, "").width, 0);
  EXPECT_LT(measurer.Measure(arial, "iiii").width, measurer.Measure(arial, "MMMM").width);
  // The approximation widens with the point size and with bold; the height is checked only for the
  // 10-point default.
  EXPECT_GT(measurer.Measure({"Arial", 20, 0, 0}, "Text").width, text.width);
  EXPECT_GT(measurer.Measure({"Arial", 10, 0, graphics::fsBold}, "Text").width, text.width);

  // A document without a measurer of its own uses the approximation.
  RecordingHost host;
  TKelDesigner document(host);
  TclsText label(document);
  // This document never had SetMeasurer called, so the label's default "Text" in the default font
  // must measure exactly as the approximation does.
  EXPECT_EQ(label.Width(), text.width);
  EXPECT_EQ(label.Height(), text.height);
}

TEST_F(AnnotationsTest, PublishedPropertiesInInspectorOrder) {
  auto names = [](const TKelObject& object) {
    std::vector<std::string> result;
    // The table keeps its properties in inspector order, and the lambda collects the names in that
    // order.
    for (const PublishedProperty& p : object.Properties().All()) result.push_back(p.name);
    return result;
  };
  using Names = std::vector<std::string>;
  // Every class lists Name, Tag and Group first. The connector has only those three.
  EXPECT_EQ(names(TclsText(document)), (Names{"Name", "Tag", "Group", "Text", "Font"}));
  EXPECT_EQ(names(TclsFrame(document)), (Names{"Name", "Tag", "Group", "Text", "Font", "Style"}));
  EXPECT_EQ(names(TclsLine(document)), (Names{"Name", "Tag", "Group", "Pen"}));
  EXPECT_EQ(names(TclsEllipse(document)), (Names{"Name", "Tag", "Group", "Fill", "Style", "Text"}));
  EXPECT_EQ(names(TclsRoundRect(document)), (Names{"Name", "Tag", "Group", "Fill", "Style", "Text"}));
  EXPECT_EQ(names(TclsDesignerLink(document)), (Names{"Name", "Tag", "Group"}));

  TclsEllipse& ellipse = static_cast<TclsEllipse&>(Create("TclsEllipse"));
  const PropertyTable& table = ellipse.Properties();
  // Enum-valued properties are set and read as std::int64_t inside the property variant, and their
  // enumNames are indexed by the enum's value.
  table.Find("Style")->set(ellipse, std::int64_t{graphics::psDot});
  table.Find("Fill")->set(ellipse, graphics::Brush{graphics::bsCross, 0x0000FF});
  EXPECT_EQ(ellipse.Style(), graphics::psDot);
  EXPECT_EQ(ellipse.Fill(), (graphics::Brush{graphics::bsCross, 0x0000FF}));
  EXPECT_EQ(std::get<std::int64_t>(table.Find("Style")->get(ellipse)), graphics::psDot);
  EXPECT_EQ(table.Find("Style")->enumNames.at(graphics::psInsideFrame), "psInsideFrame");

  TclsLine& line = static_cast<TclsLine&>(Create("TclsLine"));
  // The pen is set as one whole struct through a single property.
  line.Properties().Find("Pen")->set(line, graphics::Pen{graphics::psDash, 0x00FF00, 1});
  EXPECT_EQ(line.Pen().style, graphics::psDash);
  EXPECT_EQ(line.Pen().color, 0x00FF00);
}

// ---------------------------------------------------------------- hit regions

TEST_F(AnnotationsTest, HitRegionsFollowEachShape) {
  TclsText& text = Add<TclsText>("Text1", 100, 100, 0, 0);
  // "abcdefghij" is 10 × 6 = 60 by 20, so the text's box spans 100–160 by 100–120. Refresh is
  // called again so the region follows the new size.
  text.SetText("abcdefghij");  // 60 × 20
  text.Refresh();
  TclsFrame& frame = Add<TclsFrame>("Frame1", 300, 100, 100, 50);
  TclsEllipse& ellipse = Add<TclsEllipse>("ellipse1", 100, 300, 100, 50);
  TclsRoundRect& round = Add<TclsRoundRect>("ellipse2", 300, 300, 100, 50);
  TclsLine& line = Add<TclsLine>("line1", 500, 100, 100, 0);

  struct Case {
    const TKelObject* object;
    double x, y;
    bool hit;
    const char* what;
  };
  // The text's region is the ellipse inside its box, so the centre and the middle of the left edge
  // hit while the corners miss. The frame hits only along its border and title strip, not inside.
  // The line hits within a thin band, at 2 px off but not at 4 px off. Each end of the line
  // carries a small square, and (497, 97) is 3 px up and to the left of the start. The frame,
  // ellipse and rounded rectangle also hit just past the bottom-right corner of their boxes.
  const std::vector<Case> cases = {
      {&text, 130, 110, true, "text centre"},
      {&text, 101, 101, false, "text bounding-box corner"},
      {&text, 158, 118, false, "text far corner"},
      {&text, 101, 110, true, "text left end of the ellipse"},
      {&frame, 350, 125, false, "inside the frame"},
      {&frame, 350, 96, true, "above the frame's top edge"},
      {&frame, 296, 100, true, "beyond the frame's left end"},
      {&frame, 350, 106, false, "below the title strip"},
      {&frame, 401, 151, true, "frame resize handle"},
      {&ellipse, 150, 325, true, "ellipse centre"},
      {&ellipse, 101, 301, false, "ellipse corner"},
      {&ellipse, 201, 351, true, "ellipse resize handle"},
      {&round, 300, 300, false, "rounded corner"},
      {&round, 305, 325, true, "rounded rectangle side"},
      {&round, 401, 351, true, "rounded rectangle resize handle"},
      {&line, 550, 102, true, "on the line's band"},
      {&line, 550, 104, false, "beside the line's band"},
      {&line, 602, 102, true, "the line's end square"},
      {&line, 497, 97, true, "the line's start square"},
  };
  for (const Case& c : cases) {
    const graphics::Region* region = c.object->GetRegion();
    ASSERT_NE(region, nullptr) << c.what;
    EXPECT_EQ(region->Contains(c.x, c.y), c.hit) << c.what;
  }
  // ObjectAt uses the same regions, so the corner of the text's box finds no object.
  EXPECT_EQ(document.ObjectAt(130, 110), &text);
  EXPECT_EQ(document.ObjectAt(101, 101), nullptr);
}

TEST_F(AnnotationsTest, ReversedAndZeroLengthLines) {
  // Drawn up and to the left: the band lies between the end and the start.
  TclsLine& reversed = Add<TclsLine>("line1", 200, 200, -100, -100);
  // The reversed line runs from (200, 200) to (100, 100). (150, 150) lies on its band, (150, 170)
  // lies 20 px off it, and (100, 100) is the end square.
  EXPECT_TRUE(reversed.GetRegion()->Contains(150, 150));
  EXPECT_FALSE(reversed.GetRegion()->Contains(150, 170));
  EXPECT_TRUE(reversed.GetRegion()->Contains(100, 100));

  // No body, only the two end squares (here on top of each other).
  TclsLine& dot = Add<TclsLine>("line2", 400, 400, 0, 0);
  // Both squares sit at (400, 400), and each reaches 3 px around it, which gives the box 397–403.
  EXPECT_EQ(dot.GetRegion()->BoundingBox(), (graphics::RectF{397, 397, 403, 403}));
}

TEST_F(AnnotationsTest, RegionsFollowScaleAndScroll) {
  TclsEllipse& ellipse = Add<TclsEllipse>("ellipse1", 100, 100, 100, 50);
  view.SetScale(2);
  view.SetScroll(50, 20);
  // Screen position is the model position × 2, minus the scroll. Left becomes 100 × 2 − 50 = 150
  // and top becomes 100 × 2 − 20 = 180. Right becomes 200 × 2 − 50 = 350 and bottom becomes 150 ×
  // 2 − 20 = 280. The box reaches 3 px further, to 353 and 283, past that corner.
  EXPECT_EQ(ellipse.GetRegion()->BoundingBox(), (graphics::RectF{150, 180, 353, 283}));
  // The model centre (150, 125) maps to (150 × 2 − 50, 125 × 2 − 20), which is (250, 230).
  EXPECT_TRUE(ellipse.GetRegion()->Contains(250, 230));
}

// ---------------------------------------------------------------- file form

TEST_F(AnnotationsTest, TextFileFormRoundTrips) {
  // The left edge of 12.5 is written as "12.5", so fractional positions survive the file.
  TclsText& text = Add<TclsText>("Textp1", 12.5, 40, 0, 0);
  text.SetGroup("g1");
  text.SetText("p1");
  text.SetFont({"Times New Roman", 12, 0x0000FF, graphics::fsBold | graphics::fsItalic});

  xml::TvelXMLTree tree;
  const xml::TvelXMLNode& node = Save(text, tree);
  // The text's own attribute follows the common ones, and its font goes into a "font" child
  // element rather than an attribute.
  EXPECT_EQ(AttributeNames(node), CommonAnd({"text"}));
  EXPECT_EQ(Attribute(node, "left"), "12.5");
  // "p1" measures 2 × 6 = 12 wide, and the 12-point font gives 24 high; this is the size stored in
  // the file.
  EXPECT_EQ(Attribute(node, "width"), "12");
  EXPECT_EQ(Attribute(node, "height"), "24");
  EXPECT_EQ(Attribute(node, "text"), "p1");
  ASSERT_EQ(ChildNames(node), (std::vector<std::string>{"font"}));
  const xml::TvelXMLNode& font = *node.GetChild("font");
  EXPECT_EQ(AttributeNames(font), (std::vector<std::string>{"name", "size", "color", "style"}));
  EXPECT_EQ(Attribute(font, "name"), "Times New Roman");
  EXPECT_EQ(Attribute(font, "size"), "12");
  // The colour is written in decimal: 0x0000FF becomes "255".
  EXPECT_EQ(Attribute(font, "color"), "255");
  EXPECT_EQ(Attribute(font, "style"), "3");

  RecordingHost otherHost;
  // The file is read into a second document with its own host. No measurer is set on it, so the
  // default approximation would apply there.
  TKelDesigner other(otherHost);
  auto& loaded = dynamic_cast<TclsText&>(Load(tree.SaveToText(), other));
  EXPECT_EQ(loaded.Name(), "Textp1");
  EXPECT_EQ(loaded.Group(), "g1");
  EXPECT_EQ(loaded.Text(), "p1");
  EXPECT_EQ(loaded.Font(), text.Font());
  EXPECT_EQ(loaded.Left(), 12.5);
  EXPECT_EQ(loaded.Top(), 40);
  // The stored size is kept, whatever the reading side would measure.
  EXPECT_EQ(loaded.Width(), 12);
  EXPECT_EQ(loaded.Height(), 24);
}

TEST_F(AnnotationsTest, TextWithoutStoredSizeIsMeasuredOnReading) {
  auto& text = dynamic_cast<TclsText&>(Load(
      R"(<object class="TclsText" name="Text1" left="10" top="10" text="hello">)"
      R"(<font name="Arial" size="8" color="0" style="0"/></object>)",
      document));
  // No width or height was stored, so the reader measures the text: "hello" gives 5 × 6 = 30, and
  // 8 points gives 16 high.
  EXPECT_EQ(text.Width(), 30);
  EXPECT_EQ(text.Height(), 16);
}

TEST_F(AnnotationsTest, FrameFileFormRoundTrips) {
  TclsFrame& frame = Add<TclsFrame>("Frame1", 10, 20, 300, 200);
  frame.SetText("Group A");
  frame.SetStyle(graphics::psDashDot);
  // A negative colour value is kept as a signed number and written out as such.
  frame.SetFont({"Arial", 9, -2147483633, graphics::fsUnderline});

  xml::TvelXMLTree tree;
  const xml::TvelXMLNode& node = Save(frame, tree);
  // The frame's pen style is written as the "penstyle" attribute, and the same element as the text
  // shape carries its font.
  EXPECT_EQ(AttributeNames(node), CommonAnd({"text", "penstyle"}));
  EXPECT_EQ(Attribute(node, "penstyle"), "3");
  ASSERT_EQ(ChildNames(node), (std::vector<std::string>{"font"}));
  EXPECT_EQ(Attribute(*node.GetChild("font"), "color"), "-2147483633");

  RecordingHost readHost;
  TKelDesigner reader(readHost);
  auto& loaded = dynamic_cast<TclsFrame&>(Load(tree.SaveToText(), reader));
  EXPECT_EQ(loaded.Text(), "Group A");
  EXPECT_EQ(loaded.Style(), graphics::psDashDot);
  EXPECT_EQ(loaded.Font(), frame.Font());
  EXPECT_EQ(loaded.Width(), 300);
  EXPECT_EQ(loaded.Height(), 200);
}

TEST_F(AnnotationsTest, ShapeFileFormRoundTrips) {
  // The ellipse and the rounded rectangle share TclsShape and write the same form. Only "class"
  // tells them apart, and the reader must rebuild the right class from it.
  for (const std::string className : {"TclsEllipse", "TclsRoundRect"}) {
    RecordingHost writeHost;
    TKelDesigner writer(writeHost);
    auto& shape = dynamic_cast<TclsShape&>(
        writer.Insert(ClassRegistry::Instance().Find(className)->create(writer)));
    shape.SetName("ellipse7");
    shape.SetBounds(0, 0, 120, 60);
    shape.SetText("Store");
    shape.SetStyle(graphics::psDot);
    shape.SetFill({graphics::bsDiagCross, 0x00FFFF});

    xml::TvelXMLTree tree;
    const xml::TvelXMLNode& node = Save(shape, tree);
    EXPECT_EQ(AttributeNames(node), CommonAnd({"text", "penstyle"})) << className;
    EXPECT_EQ(Attribute(node, "class"), className);
    ASSERT_EQ(ChildNames(node), (std::vector<std::string>{"brush"})) << className;
    const xml::TvelXMLNode& brush = *node.GetChild("brush");
    EXPECT_EQ(AttributeNames(brush), (std::vector<std::string>{"style", "color"})) << className;
    EXPECT_EQ(Attribute(brush, "style"), "7");
    // Brush colours are written in decimal as well: 0x00FFFF becomes "65535".
    EXPECT_EQ(Attribute(brush, "color"), "65535");

    RecordingHost readHost;
    TKelDesigner reader(readHost);
    auto& loaded = dynamic_cast<TclsShape&>(Load(tree.SaveToText(), reader));
    EXPECT_EQ(loaded.ClassName(), className);
    EXPECT_EQ(loaded.Text(), "Store");
    EXPECT_EQ(loaded.Style(), graphics::psDot);
    EXPECT_EQ(loaded.Fill(), shape.Fill());
    EXPECT_EQ(loaded.Width(), 120);
  }
}

TEST_F(AnnotationsTest, LineFileFormRoundTripsAndThePenIsOptional) {
  // A line keeps its signed width and height, which give its direction, and writes them as "-30"
  // and "40".
  TclsLine& line = Add<TclsLine>("line1", 10, 20, -30, 40);
  line.SetPen({graphics::psDashDotDot, 0x123456, 1});

  xml::TvelXMLTree tree;
  const xml::TvelXMLNode& node = Save(line, tree);
  EXPECT_EQ(AttributeNames(node), kCommon);
  EXPECT_EQ(Attribute(node, "width"), "-30");
  ASSERT_EQ(ChildNames(node), (std::vector<std::string>{"pen"}));
  // The pen child carries only style and color, and no third field.
  EXPECT_EQ(AttributeNames(*node.GetChild("pen")), (std::vector<std::string>{"style", "color"}));

  RecordingHost readHost;
  TKelDesigner reader(readHost);
  auto& loaded = dynamic_cast<TclsLine&>(Load(tree.SaveToText(), reader));
  EXPECT_EQ(loaded.Pen(), line.Pen());
  EXPECT_EQ(loaded.Width(), -30);
  EXPECT_EQ(loaded.Height(), 40);

  // A line element with no pen child still loads, with the default pen, unlike the font and brush
  // children of the other shapes.
  auto& plain = dynamic_cast<TclsLine&>(Load(R"(<object class="TclsLine" name="line2"/>)", reader));
  EXPECT_EQ(plain.Pen(), graphics::Pen{});
}

TEST_F(AnnotationsTest, MarkerWritesOnlyTheCommonAttributes) {
  // The marker writes only the common attributes and no child elements.
  TclsMarker& marker = Add<TclsMarker>("KelObject1", 0, 0, 0, 0);
  xml::TvelXMLTree tree;
  const xml::TvelXMLNode& node = Save(marker, tree);
  EXPECT_EQ(AttributeNames(node), kCommon);
  EXPECT_TRUE(node.GetChildren().empty());
}

TEST_F(AnnotationsTest, ConnectorFileFormIsThatOfAnArc) {
  TclsEllipse& a = Add<TclsEllipse>("ellipse1", 0, 0, 100, 50);
  TclsRoundRect& b = Add<TclsRoundRect>("ellipse2", 300, 0, 100, 50);
  auto& link = dynamic_cast<TclsDesignerLink&>(Load(
      R"(<object class="TclsDesignerLink" name="L1" left="0" top="0" width="0" height="0" group="" )"
      R"(name="L1" src="ellipse1" dst="ELLIPSE2">)"
      R"(<weight formula="RefV*5" Value_Reference="3" Value_Actual="15"/>)"
      R"(<point x="50" y="25" big="1"/><wrap><point x="104" y="27" big="0"/></wrap>)"
      R"(<point x="350" y="25" big="TRUE"/></object>)",
      document));
  // The "dst" name ELLIPSE2 still finds b, because connector ends are matched to shape names
  // without regard to case.
  EXPECT_EQ(link.Source(), &a);
  EXPECT_EQ(link.Target(), &b);
  // The weight element is written but never read back.
  EXPECT_EQ(link.Weight().Formula(), "RefV");
  // The point inside the "wrap" element is read as well, so all three points arrive, in document
  // order.
  ASSERT_EQ(link.Points().size(), 3u);
  EXPECT_EQ(link.Points()[1]->X, 100);  // snapped to the grid
  EXPECT_EQ(link.Points()[1]->Y, 30);
  EXPECT_FALSE(link.Points()[1]->Stationar);
  // The "big" attribute is read as true from both "1" and "TRUE", and as false from "0".
  EXPECT_TRUE(link.Points()[0]->Stationar);
  EXPECT_TRUE(link.Points()[2]->Stationar);

  xml::TvelXMLTree tree;
  const xml::TvelXMLNode& node = Save(link, tree);
  // "name" appears twice: once among the common attributes and once among the connector's own
  // attributes, ahead of src and dst.
  EXPECT_EQ(AttributeNames(node), CommonAnd({"name", "src", "dst"}));
  EXPECT_EQ(Attribute(node, "src"), "ellipse1");
  // The end is written with the shape's own spelling, "ellipse2", and not with the case it was
  // read with.
  EXPECT_EQ(Attribute(node, "dst"), "ellipse2");
  // The "wrap" element is not written back; its point comes out as a plain "point" child.
  EXPECT_EQ(ChildNames(node), (std::vector<std::string>{"weight", "point", "point", "point"}));
  EXPECT_EQ(AttributeNames(*node.GetChild("weight")),
            (std::vector<std::string>{"formula", "Value_Reference", "Value_Actual"}));
  // The weight keeps its defaults, so the file holds "1" instead of the "3" that was read.
  EXPECT_EQ(Attribute(*node.GetChild("weight"), "Value_Reference"), "1");
  // Index 2 is the middle point, because the weight element comes first among the children.
  const xml::TvelXMLNode& middle = *node.GetChildren()[2];
  EXPECT_EQ(AttributeNames(middle), (std::vector<std::string>{"x", "y", "big"}));
  EXPECT_EQ(Attribute(middle, "x"), "100");
  EXPECT_EQ(Attribute(middle, "big"), "0");
}

TEST_F(AnnotationsTest, ConnectorEndsResolveOnlyToShapes) {
  Add<TclsText>("Text1", 0, 0, 0, 0);
  auto& link = dynamic_cast<TclsDesignerLink&>(
      Load(R"(<object class="TclsDesignerLink" name="L1" name="L1" src="Text1" dst="nowhere"/>)", document));
  // Text1 exists but is not a shape, so it is not taken as an end.
  EXPECT_EQ(link.Source(), nullptr);
  EXPECT_EQ(link.Target(), nullptr);
  // Unresolved ends are written back with the names they were read with.
  xml::TvelXMLTree tree;
  const xml::TvelXMLNode& node = Save(link, tree);
  EXPECT_EQ(Attribute(node, "src"), "Text1");
  EXPECT_EQ(Attribute(node, "dst"), "nowhere");
}

TEST_F(AnnotationsTest, MissingRequiredDataStopsTheRead) {
  const std::string font = R"(<font name="Arial" size="10" color="0" style="0"/>)";
  const std::string brush = R"(<brush style="1" color="16777215"/>)";
  // Each case leaves out exactly one required attribute or child. A font nested one level deeper
  // counts as missing, and so does a connector point without y or an object element without a
  // name.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"text without text", R"(<object class="TclsText" name="T">)" + font + "</object>"},
      {"text without font", R"(<object class="TclsText" name="T" text="x"/>)"},
      {"font without name", R"(<object class="TclsText" name="T" text="x"><font size="1" color="0" style="0"/></object>)"},
      {"font without size", R"(<object class="TclsText" name="T" text="x"><font name="A" color="0" style="0"/></object>)"},
      {"font without color", R"(<object class="TclsText" name="T" text="x"><font name="A" size="1" style="0"/></object>)"},
      {"font without style", R"(<object class="TclsText" name="T" text="x"><font name="A" size="1" color="0"/></object>)"},
      {"font not a direct child", R"(<object class="TclsText" name="T" text="x"><a>)" + font + "</a></object>"},
      {"frame without penstyle", R"(<object class="TclsFrame" name="F" text="x">)" + font + "</object>"},
      {"frame without font", R"(<object class="TclsFrame" name="F" text="x" penstyle="0"/>)"},
      {"ellipse without text", R"(<object class="TclsEllipse" name="E" penstyle="0">)" + brush + "</object>"},
      {"ellipse without brush", R"(<object class="TclsEllipse" name="E" text="x" penstyle="0"/>)"},
      {"brush without color", R"(<object class="TclsRoundRect" name="E" text="x" penstyle="0"><brush style="1"/></object>)"},
      {"brush without style", R"(<object class="TclsRoundRect" name="E" text="x" penstyle="0"><brush color="1"/></object>)"},
      {"connector without src", R"(<object class="TclsDesignerLink" name="L" dst="a"/>)"},
      {"connector without dst", R"(<object class="TclsDesignerLink" name="L" src="a"/>)"},
      {"point without y", R"(<object class="TclsDesignerLink" name="L" src="a" dst="b"><point x="1"/></object>)"},
      {"object without name", R"(<object class="TclsLine"/>)"},
  };
  for (const auto& [what, text] : cases) {
    // Each case reads into a fresh document, so no case sees objects left over from an earlier
    // one.
    RecordingHost readHost;
    TKelDesigner reader(readHost);
    EXPECT_THROW(Load(text, reader), EIncompleteElement) << what;
  }
}

// ---------------------------------------------------------------- connectors

TEST_F(AnnotationsTest, DeletingAShapeDeletesItsConnectors) {
  Add<TclsEllipse>("ellipse1", 0, 0, 100, 50);
  TclsEllipse& hub = Add<TclsEllipse>("ellipse2", 200, 0, 100, 50);
  Add<TclsRoundRect>("ellipse3", 400, 0, 100, 50);
  Load(R"(<object class="TclsDesignerLink" name="L1" src="ellipse1" dst="ellipse2"/>)", document);
  Load(R"(<object class="TclsDesignerLink" name="L2" src="ellipse2" dst="ellipse3"/>)", document);
  Load(R"(<object class="TclsDesignerLink" name="L3" src="ellipse1" dst="ellipse3"/>)", document);

  document.SelectOnly(&hub);
  // L1 and L2 each touch ellipse2 and go with it. L3 joins the other two shapes and stays. The
  // remaining objects keep their insertion order.
  document.DeleteSelection();

  std::vector<std::string> left;
  for (int i = 0; i < document.ObjectCount(); ++i) left.push_back(document.Objects(i).Name());
  EXPECT_EQ(left, (std::vector<std::string>{"ellipse1", "ellipse3", "L3"}));
}

TEST_F(AnnotationsTest, MovingAShapeMarksItsConnectorsForRerouting) {
  TclsEllipse& a = Add<TclsEllipse>("ellipse1", 0, 0, 100, 50);
  Add<TclsEllipse>("ellipse2", 200, 0, 100, 50);
  Add<TclsEllipse>("ellipse3", 400, 0, 100, 50);
  TKelObject& joined = Load(R"(<object class="TclsDesignerLink" name="L1" src="ellipse2" dst="ellipse1"/>)", document);
  TKelObject& apart = Load(R"(<object class="TclsDesignerLink" name="L2" src="ellipse2" dst="ellipse3"/>)", document);
  // Both flags are cleared first, so only the move can set them again.
  joined.ClearFlag(sfDirty);
  apart.ClearFlag(sfDirty);
  // Only the connector that ends on the moved shape is marked dirty; L2, which links the other two
  // shapes, is not.
  a.MoveBy(10, 0);
  EXPECT_TRUE(joined.HasFlag(sfDirty));
  EXPECT_FALSE(apart.HasFlag(sfDirty));
  joined.ClearFlag(sfDirty);
  // Resizing through SetBounds marks the connector dirty, just as moving does.
  a.SetBounds(0, 0, 150, 80);
  EXPECT_TRUE(joined.HasFlag(sfDirty));
}

TEST_F(AnnotationsTest, ConnectorStartsOnAShapeAndStaysPending) {
  TclsEllipse& shape = Add<TclsEllipse>("ellipse1", 100, 100, 100, 50);

  TKelObject& missed = Create("TclsDesignerLink", 20, 20);
  // A connector started away from any shape returns true from PlaceAt, which ends the placement,
  // and the test then frees it.
  EXPECT_TRUE(missed.PlaceAt(LeftAt(20, 20)));
  document.FreeObject(missed);

  view.SetScroll(10, 0);
  auto& link = dynamic_cast<TclsDesignerLink&>(Create("TclsDesignerLink", 140, 125));
  // The first connector was freed, and this one is still named L1.
  EXPECT_EQ(link.Name(), "L1");
  EXPECT_TRUE(link.HasFlag(sfPending));
  // Started on a shape, the connector returns false from PlaceAt. It stays pending with the view
  // capturing it, so the next moves drag its loose point.
  EXPECT_FALSE(link.PlaceAt(LeftAt(140, 125)));
  EXPECT_EQ(link.Source(), &shape);
  EXPECT_EQ(view.CaptureObject(), &link);
  ASSERT_EQ(link.Points().size(), 3u);
  // The click at screen x 140 with a scroll of 10 lands on model x 150. The start point is fixed
  // on the shape's centre (150, 125), a free point follows the click, and the last point is fixed.
  EXPECT_EQ(link.Points()[0]->X, 150);  // the shape's centre, model units
  EXPECT_EQ(link.Points()[0]->Y, 125);
  EXPECT_TRUE(link.Points()[0]->Stationar);
  EXPECT_EQ(link.Points()[1]->X, 150);  // the click, model units
  EXPECT_FALSE(link.Points()[1]->Stationar);
  EXPECT_TRUE(link.Points()[2]->Stationar);

  // A right click frees what is still pending; the capture goes with it.
  document.FreeObject(link);
  // Freeing the captured object also clears the view's capture.
  EXPECT_EQ(view.CaptureObject(), nullptr);
}

// ---------------------------------------------------------------- the token tool

TEST_F(AnnotationsTest, TokenToolAddsAndRemovesTokensAndNeverStays) {
  TclsNodeDiscrete& place = Add<TclsNodeDiscrete>("p1", 100, 100, 30, 30);
  place.SetTokens(0);

  struct Click {
    double x, y;
    bool ctrl;
    double tokens;
  };
  // A plain click adds one token, and a Control click takes one away. At 0, another Control click
  // leaves the count at 0. A click on empty canvas changes nothing.
  const std::vector<Click> clicks = {
      {115, 115, false, 1}, {115, 115, false, 2}, {115, 115, true, 1}, {115, 115, true, 0},
      {115, 115, true, 0},  // the place refuses a negative count
      {300, 300, false, 0},  // empty canvas
  };
  for (const Click& click : clicks) {
    TKelObject& tool = Create("TclsMarker", click.x, click.y);
    // The marker returns true from PlaceAt on every click, and the test then frees it. Only the
    // place is left at the end.
    EXPECT_TRUE(tool.PlaceAt(LeftAt(click.x, click.y, {.control = click.ctrl})));
    document.FreeObject(tool);
    EXPECT_EQ(place.Tokens(), click.tokens) << click.x << "," << click.ctrl;
  }
  EXPECT_EQ(document.ObjectCount(), 1);
}

TEST_F(AnnotationsTest, TokenToolIgnoresOtherObjects) {
  TclsEllipse& shape = Add<TclsEllipse>("ellipse1", 100, 100, 100, 50);
  TclsMarker tool(document);
  // On an object that holds no tokens, the tool still ends its placement and leaves the shape as
  // it was.
  EXPECT_TRUE(tool.PlaceAt(LeftAt(150, 125)));
  EXPECT_EQ(shape.Text(), "Text");
}

// ---------------------------------------------------------------- the registry

TEST(StandardClassesTest, RegisteredInPaletteOrderOnTheirPages) {
  RegisterStandardClasses();
  // Registering a second time must not add duplicate entries, or the comparison below would fail.
  RegisterStandardClasses();  // a second time changes nothing
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Net", "TclsTransInstant"},
      {"Net", "TclsTransTimed"},
      {"Net", "TclsLinkNormal"},
      {"Net", "TclsLinkIngibitor"},
      {"Net", "TclsLinkIngibitorCounter"},
      {"Net", "TclsLinkTest"},
      {"Net", "TclsMarker"},
      {"Net", "TclsNodeDiscrete"},
      {"Continuous", "TclsNodeContinuous"},
      {"Continuous", "TclsTransContinuous"},
      {"Continuous", "TclsLinkContinuous"},
      {"Continuous", "TclsLinkFlow"},
      {"Continuous", "TclsLinkTestContinuous"},
      {"Continuous", "TclsLinkIngibitorContinuous"},
      {"Continuous", "TclsLinkIngibitorCounterContinuous"},
      {"Design", "TclsLine"},
      {"Design", "TclsRoundRect"},
      {"Design", "TclsEllipse"},
      {"Design", "TclsDesignerLink"},
      {"Design", "TclsText"},
      {"Design", "TclsFrame"},
  };
  // Other tests of this program may register classes of their own.
  std::vector<std::pair<std::string, std::string>> standard;
  for (const ClassInfo& info : ClassRegistry::Instance().Entries()) {
    // rfind with position 0 tests only whether the name starts with "Tcls", which keeps the
    // standard classes in their registry order.
    if (info.name.rfind("Tcls", 0) == 0) standard.emplace_back(info.page, info.name);
  }
  EXPECT_EQ(standard, expected);

  // Each factory makes an object of the class it is registered under.
  RecordingHost host;
  TKelDesigner document(host);
  for (const auto& [page, name] : expected) {
    const ClassInfo* info = ClassRegistry::Instance().Find(name);
    ASSERT_NE(info, nullptr) << name;
    // Each factory is run once, and the object it builds must report the class name it was
    // registered under.
    EXPECT_EQ(info->create(document)->ClassName(), name);
  }
}

TEST(StandardClassesTest, LookupIgnoresCaseAndUnknownNamesFindNothing) {
  RegisterStandardClasses();
  ClassRegistry& registry = ClassRegistry::Instance();
  // Lookup ignores case, and it returns the entry with its registered spelling.
  const ClassInfo* text = registry.Find("tclstext");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->name, "TclsText");
  EXPECT_EQ(registry.Find("TCLSDESIGNERLINK"), registry.Find("TclsDesignerLink"));
  EXPECT_EQ(registry.Find("TclsUnknown"), nullptr);
  // An empty name finds nothing.
  EXPECT_EQ(registry.Find(""), nullptr);

  const std::size_t count = registry.Entries().size();
  // A name that differs from an existing one only in case is not added. The existing entry keeps
  // its "Design" page and its own factory, so the TclsFrame factory passed here is never used.
  registry.Register("Net", "TCLSTEXT", [](TKelDesigner& d) { return std::make_unique<TclsFrame>(d); });
  EXPECT_EQ(registry.Entries().size(), count);
  RecordingHost host;
  TKelDesigner document(host);
  EXPECT_EQ(registry.Find("TclsText")->page, "Design");
  EXPECT_EQ(registry.Find("TclsText")->create(document)->ClassName(), "TclsText");
}

}  // namespace
}  // namespace tessaly::model
