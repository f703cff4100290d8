#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formula/KelFormula.h"
#include "graphics/Region.h"
#include "graphics/Style.h"
#include "model/KelObject.h"
#include "model/PivotPoint.h"

namespace tessaly::model {

// Free text; also the name labels of places and transitions ("Text" + name).
class TclsText : public TKelObject {
 public:
  explicit TclsText(TKelDesigner& document);
  std::string_view ClassName() const override { return "TclsText"; }
  std::string_view GetKindName() const override { return "Text"; }
  std::string_view GetNamePrefix() const override { return "TText"; }

  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);
  const graphics::Font& Font() const { return font_; }
  void SetFont(const graphics::Font& font);

  void Commit(int value) override;
  void Refresh() override;
  const graphics::Region* GetRegion() const override { return region_.IsEmpty() ? nullptr : &region_; }
  void SaveToNode(xml::TvelXMLNode& node) const override;
  void LoadFromNode(const xml::TvelXMLNode& node) override;
  const PropertyTable& Properties() const override;

 protected:
  void Measure();

  std::string text_ = "Text";
  graphics::Font font_;
  graphics::Region region_;
};

// A titled frame.
class TclsFrame : public TKelObject {
 public:
  explicit TclsFrame(TKelDesigner& document);
  std::string_view ClassName() const override { return "TclsFrame"; }
  std::string_view GetKindName() const override { return "Text"; }
  std::string_view GetNamePrefix() const override { return "TFrame"; }
  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);
  const graphics::Font& Font() const { return font_; }
  void SetFont(const graphics::Font& font);
  int Style() const { return style_; }
  void SetStyle(int style);
  void SaveToNode(xml::TvelXMLNode& node) const override;
  void LoadFromNode(const xml::TvelXMLNode& node) override;
  const PropertyTable& Properties() const override;

 private:
  std::string text_ = "Text";
  graphics::Font font_;
  int style_ = graphics::psSolid;
};

// A straight line from (Left, Top) to (Left + Width, Top + Height).
class TclsLine : public TKelObject {
 public:
  explicit TclsLine(TKelDesigner& document);
  std::string_view ClassName() const override { return "TclsLine"; }
  std::string_view GetKindName() const override { return "Text"; }
  std::string_view GetNamePrefix() const override { return "line"; }
  const graphics::Pen& Pen() const { return pen_; }
  void SetPen(const graphics::Pen& pen);
  void SaveToNode(xml::TvelXMLNode& node) const override;
  void LoadFromNode(const xml::TvelXMLNode& node) override;
  const PropertyTable& Properties() const override;

 private:
  graphics::Pen pen_;
};

// Ellipse and rounded rectangle: filled shapes with a text, which
// connectors may join.
class TclsShape : public TKelDesign {
 public:
  explicit TclsShape(TKelDesigner& document);
  std::string_view GetKindName() const override { return "Text"; }
  std::string_view GetNamePrefix() const override { return "ellipse"; }
  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);
  const graphics::Brush& Fill() const { return fill_; }
  void SetFill(const graphics::Brush& fill);
  int Style() const { return style_; }
  void SetStyle(int style);
  void SaveToNode(xml::TvelXMLNode& node) const override;
  void LoadFromNode(const xml::TvelXMLNode& node) override;
  const PropertyTable& Properties() const override;

 protected:
  std::string text_ = "Text";
  graphics::Brush fill_{graphics::bsClear, graphics::kWhite};
  int style_ = graphics::psSolid;
};

class TclsEllipse : public TclsShape {
 public:
  using TclsShape::TclsShape;
  std::string_view ClassName() const override { return "TclsEllipse"; }
};

class TclsRoundRect : public TclsShape {
 public:
  using TclsShape::TclsShape;
  std::string_view ClassName() const override { return "TclsRoundRect"; }
};

// A connector between two shapes.
class TclsDesignerLink : public TKelObject {
 public:
  explicit TclsDesignerLink(TKelDesigner& document);
  ~TclsDesignerLink() override;
  std::string_view ClassName() const override { return "TclsDesignerLink"; }
  std::string_view GetKindName() const override { return "Link"; }
  std::string_view GetNamePrefix() const override { return "L"; }
  TKelDesign* Source() const { return source_; }
  TKelDesign* Target() const { return target_; }
  const std::vector<std::unique_ptr<TPivotPoint>>& Points() const { return points_; }
  void Loaded() override;
  void Notification(TKelObject& removed) override;
  void SaveToNode(xml::TvelXMLNode& node) const override;
  void LoadFromNode(const xml::TvelXMLNode& node) override;

 private:
  std::unique_ptr<TKelFormula> weight_;
  std::vector<std::unique_ptr<TPivotPoint>> points_;
  std::string sourceName_, targetName_;
  TKelDesign* source_ = nullptr;
  TKelDesign* target_ = nullptr;
};

// The token tool: a click on a discrete place adds a token (Ctrl: removes
// one); it never stays on the canvas.
class TclsMarker : public TKelObject {
 public:
  explicit TclsMarker(TKelDesigner& document);
  std::string_view ClassName() const override { return "TclsMarker"; }
  std::string_view GetKindName() const override { return "Marker"; }
  bool PlaceAt(double x, double y) override;
};

}  // namespace tessaly::model
