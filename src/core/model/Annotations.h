#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/KelFormula.h"
#include "graphics/Region.h"
#include "graphics/Style.h"
#include "model/KelObject.h"
#include "model/PivotPoint.h"

namespace tessaly::model {

// Free text; also the name labels of places and transitions ("Text" + name).
// Its size is always the measured size of its text in its font, so that the
// hit region follows the text.
class TclsText : public TKelObject {
 public:
  explicit TclsText(TKelDesigner& document);
  std::string_view ClassName() const override { return "TclsText"; }
  void Paint(graphics::Canvas& canvas, int mode) const override;
  std::string_view GetKindName() const override { return "Text"; }
  std::string_view GetNamePrefix() const override { return "TText"; }

  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);
  const graphics::Font& Font() const { return font_; }
  void SetFont(const graphics::Font& font);

  void Commit(int value) override;
  // Asks the editor for the small edit box below the text.
  void DoubleClick(const CanvasEvent& event) override;
  // Rebuilds the hit region: the ellipse inscribed in the pixel rectangle.
  void Refresh() override;
  const graphics::Region* GetRegion() const override { return region_.IsEmpty() ? nullptr : &region_; }
  void SaveToNode(xml::TvelXMLNode& node) const override;
  void LoadFromNode(const xml::TvelXMLNode& node) override;
  const PropertyTable& Properties() const override;

 protected:
  // Width and Height = the text's size in its font, unscaled.
  void Measure();

  std::string text_ = "Text";
  graphics::Font font_;
  graphics::Region region_;
};

// A titled frame. Only its top edge and its resize handle are hit, so that
// the objects inside it stay selectable.
class TclsFrame : public TKelObject {
 public:
  explicit TclsFrame(TKelDesigner& document);
  std::string_view ClassName() const override { return "TclsFrame"; }
  void Paint(graphics::Canvas& canvas, int mode) const override;
  std::string_view GetKindName() const override { return "Text"; }
  std::string_view GetNamePrefix() const override { return "TFrame"; }
  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);
  const graphics::Font& Font() const { return font_; }
  void SetFont(const graphics::Font& font);
  // The pen style of the border (graphics::PenStyle).
  int Style() const { return style_; }
  void SetStyle(int style);

  // Gives the placed frame its size, 100 × 50.
  void Commit(int value) override;
  // A press in the handle resizes the frame while the mouse moves.
  void MouseDown(const CanvasEvent& event) override;
  void MouseMove(const CanvasEvent& event) override;
  void MouseUp(const CanvasEvent& event) override;
  void Refresh() override;
  const graphics::Region* GetRegion() const override { return region_.IsEmpty() ? nullptr : &region_; }
  // The ±3-pixel square around the bottom-right corner.
  graphics::Region HandleRegion() const;
  void SaveToNode(xml::TvelXMLNode& node) const override;
  void LoadFromNode(const xml::TvelXMLNode& node) override;
  const PropertyTable& Properties() const override;

 private:
  std::string text_ = "Text";
  graphics::Font font_;
  int style_ = graphics::psSolid;
  graphics::Region region_;
  bool resizing_ = false;
};

// A straight line from (Left, Top) to (Left + Width, Top + Height); Width and
// Height may be negative.
class TclsLine : public TKelObject {
 public:
  explicit TclsLine(TKelDesigner& document);
  std::string_view ClassName() const override { return "TclsLine"; }
  void Paint(graphics::Canvas& canvas, int mode) const override;
  std::string_view GetKindName() const override { return "Text"; }
  std::string_view GetNamePrefix() const override { return "line"; }
  const graphics::Pen& Pen() const { return pen_; }
  void SetPen(const graphics::Pen& pen);

  // Gives the placed line its extent, 100 × 50.
  void Commit(int value) override;
  // A press in an end square drags that end (the end's square wins).
  void MouseDown(const CanvasEvent& event) override;
  void MouseMove(const CanvasEvent& event) override;
  void MouseUp(const CanvasEvent& event) override;
  void Refresh() override;
  const graphics::Region* GetRegion() const override { return region_.IsEmpty() ? nullptr : &region_; }
  // The ±3-pixel squares around the start and the end point.
  graphics::Region StartHandle() const;
  graphics::Region EndHandle() const;
  void SaveToNode(xml::TvelXMLNode& node) const override;
  void LoadFromNode(const xml::TvelXMLNode& node) override;
  const PropertyTable& Properties() const override;

 private:
  graphics::Pen pen_;
  graphics::Region region_;
  enum class Dragged { None, Start, End } dragged_ = Dragged::None;
  double fixedX_ = 0, fixedY_ = 0;  // the end that stays, in model units
};

// Ellipse and rounded rectangle: filled shapes with a text, which
// connectors may join.
class TclsShape : public TKelDesign {
 public:
  explicit TclsShape(TKelDesigner& document);
  std::string_view GetKindName() const override { return "Text"; }
  std::string_view GetNamePrefix() const override { return "ellipse"; }
  void Paint(graphics::Canvas& canvas, int mode) const override;
  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);
  const graphics::Brush& Fill() const { return fill_; }
  void SetFill(const graphics::Brush& fill);
  // The pen style of the outline (graphics::PenStyle).
  int Style() const { return style_; }
  void SetStyle(int style);

  // Gives the placed shape its size, 100 × 50.
  void Commit(int value) override;
  // A press in the handle resizes the shape while the mouse moves.
  void MouseDown(const CanvasEvent& event) override;
  void MouseMove(const CanvasEvent& event) override;
  void MouseUp(const CanvasEvent& event) override;
  void Refresh() override;
  // Moving or resizing a shape re-routes the connectors joined to it.
  void SetBounds(double left, double top, double width, double height) override;
  void MoveBy(double dx, double dy) override;
  const graphics::Region* GetRegion() const override { return region_.IsEmpty() ? nullptr : &region_; }
  // The ±3-pixel square around the bottom-right corner.
  graphics::Region HandleRegion() const;
  void SaveToNode(xml::TvelXMLNode& node) const override;
  void LoadFromNode(const xml::TvelXMLNode& node) override;
  const PropertyTable& Properties() const override;

 protected:
  // The shape itself within the pixel rectangle.
  virtual graphics::Region Body(double left, double top, double right, double bottom) const = 0;
  virtual void DrawShape(graphics::Canvas& canvas, const graphics::RectF& box) const = 0;
  void MarkConnectorsDirty();

  std::string text_ = "Text";
  graphics::Brush fill_{graphics::bsClear, graphics::kWhite};
  int style_ = graphics::psSolid;
  graphics::Region region_;
  bool resizing_ = false;
};

class TclsEllipse : public TclsShape {
 public:
  using TclsShape::TclsShape;
  std::string_view ClassName() const override { return "TclsEllipse"; }

 protected:
  graphics::Region Body(double left, double top, double right, double bottom) const override;
  void DrawShape(graphics::Canvas& canvas, const graphics::RectF& box) const override;
};

class TclsRoundRect : public TclsShape {
 public:
  using TclsShape::TclsShape;
  std::string_view ClassName() const override { return "TclsRoundRect"; }

 protected:
  graphics::Region Body(double left, double top, double right, double bottom) const override;
  void DrawShape(graphics::Canvas& canvas, const graphics::RectF& box) const override;
};

// A connector between two shapes. Its file form is that of an arc; its weight
// formula is written but never read back, and nothing uses it.
class TclsDesignerLink : public TKelObject {
 public:
  explicit TclsDesignerLink(TKelDesigner& document);
  ~TclsDesignerLink() override;
  std::string_view ClassName() const override { return "TclsDesignerLink"; }
  void Paint(graphics::Canvas& canvas, int mode) const override;
  std::string_view GetKindName() const override { return "Link"; }
  std::string_view GetNamePrefix() const override { return "L"; }
  TKelDesign* Source() const { return source_; }
  TKelDesign* Target() const { return target_; }
  // The end names read from a file, resolved by Loaded.
  const std::string& SourceName() const { return sourceName_; }
  const std::string& TargetName() const { return targetName_; }
  const TKelFormula& Weight() const { return weight_; }
  const std::vector<std::unique_ptr<TPivotPoint>>& Points() const { return points_; }
  // Appends a pivot point in model units.
  void AddPoint(double x, double y, bool stationar);

  // Starts the connector on the shape under the click, or rejects it.
  bool PlaceAt(const CanvasEvent& event) override;
  // The connector stays pending until its second shape is clicked.
  void Commit(int value) override;
  // While pending: the last point follows the pointer on the grid, a press on
  // empty canvas fixes a corner, a press on another shape completes it.
  // Once complete, the route is edited as an arc's: an inner point is
  // dragged and bends the route, a right click on a corner straightens it.
  void MouseMove(const CanvasEvent& event) override;
  void MouseDown(const CanvasEvent& event) override;
  void MouseUp(const CanvasEvent& event) override;
  // The ends follow the centres of the shapes and are clipped at their
  // outlines, the handles sit at the midpoints, and the hit region is made.
  void Refresh() override;
  const graphics::Region* GetRegion() const override { return region_.IsEmpty() ? nullptr : &region_; }
  void MoveBy(double dx, double dy) override;
  void SavePosition() override;
  void RestorePosition() override;
  void Loaded() override;
  // Removing either shape removes the connector.
  void Notification(TKelObject& removed) override;
  void DependencyDestroyed(TKelObject& end) override;
  void SaveToNode(xml::TvelXMLNode& node) const override;
  void LoadFromNode(const xml::TvelXMLNode& node) override;

 private:
  TKelFormula weight_;
  std::vector<std::unique_ptr<TPivotPoint>> points_;
  std::string sourceName_, targetName_;
  TKelDesign* source_ = nullptr;
  TKelDesign* target_ = nullptr;
  TPivotPoint* grabbed_ = nullptr;
  graphics::PointF grabbedAt_;
  graphics::Region region_;
  double pathLength_ = 0;

  void PendingMove(double x, double y);
  void PendingClick(double x, double y);
  graphics::PointF SnappedModel(double x, double y) const;
};

// The token tool: a click on a discrete place adds a token (with Ctrl held,
// as the document reports it, removes one); it never stays on the canvas.
class TclsMarker : public TKelObject {
 public:
  explicit TclsMarker(TKelDesigner& document);
  std::string_view ClassName() const override { return "TclsMarker"; }
  std::string_view GetKindName() const override { return "Marker"; }
  // Edits the place under the click, if any, and always rejects the tool.
  bool PlaceAt(const CanvasEvent& event) override;
};

}  // namespace tessaly::model
