/*
 * Keeps the state of the drawing aids and mediates every change to it. Setters call Changed, each
 * Refresh rebuilds the hit region from pixel geometry, and the objects are saved to and loaded
 * from XML nodes and offered through static property tables. Texts take their size from the
 * document's measurer, while frames, lines and shapes get a fixed size when committed. A connector
 * attaches its source in PlaceAt and follows the mouse while sfPending is set. Each PendingClick
 * adds corners until a click on another shape attaches the target. After that the mouse bends or
 * straightens the route, and Refresh anchors the ends on the shapes' centres and clips them to
 * their regions.
 */
#include "model/Annotations.h"

#include <cmath>
#include <cstdint>

#include "model/KelDesigner.h"
#include "model/PivotRoute.h"
#include "model/NodeAccess.h"
#include "model/Places.h"
#include "model/PublishedProperty.h"
#include "xml/XmlTree.h"

namespace tessaly::model {

namespace {

// Half the side of the square handles at corners and line ends, in pixels.
constexpr double kHandle = 3;
// Size of a frame, line, ellipse or rounded rectangle just placed.
constexpr double kPlacedWidth = 100;
// A line just placed runs 100 across and 50 down from its start.
constexpr double kPlacedHeight = 50;
// Corner of a rounded rectangle, in pixels.
constexpr double kCorner = 10;

// The pen styles in the order of their numbers in files.
const std::vector<std::string> kPenStyleNames = {"psSolid",      "psDash",  "psDot",        "psDashDot",
                                                 "psDashDotDot", "psClear", "psInsideFrame"};

graphics::Region HandleAround(double x, double y) {
  // A square 6 pixels on a side, centred on the point.
  return graphics::Region::Rectangle(x - kHandle, y - kHandle, x + kHandle, y + kHandle);
}

// A property whose value is a whole record (font, brush, pen).
template <class T, class Record, class Get, class Set>
PublishedProperty RecordProperty(std::string name, PropertyKind kind, Get get, Set set) {
  // The getter wraps the whole record in a PropertyValue, and the setter takes the same record
  // type back out. Each property is used only in the table of its own class T, which is what makes
  // the static_casts match the object.
  return {std::move(name), kind, {},
          [get](const TKelObject& o) { return PropertyValue(get(static_cast<const T&>(o))); },
          [set](TKelObject& o, const PropertyValue& v) { set(static_cast<T&>(o), std::get<Record>(v)); },
          {}};
}

template <class T>
PublishedProperty TextProperty() {
  // These templates share one definition among every class that has the same accessor names.
  return StringProperty<T>(
      "Text", [](const T& o) { return o.Text(); }, [](T& o, const std::string& v) { o.SetText(v); });
}

template <class T>
PublishedProperty FontProperty() {
  return RecordProperty<T, graphics::Font>(
      "Font", PropertyKind::Font, [](const T& o) { return o.Font(); },
      [](T& o, const graphics::Font& v) { o.SetFont(v); });
}

template <class T>
PublishedProperty StyleProperty() {
  // The stored number indexes kPenStyleNames, so the order of that list must match the numbers of
  // the pen styles.
  return EnumProperty<T>(
      "Style", kPenStyleNames, [](const T& o) { return o.Style(); },
      [](T& o, std::int64_t v) { o.SetStyle(static_cast<int>(v)); });
}

void SaveFont(xml::TvelXMLNode& node, const graphics::Font& font) {
  // The font is a "font" child with name, size, colour and style. LoadFont reads the same four,
  // each one required.
  xml::TvelXMLNode& child = node.AddChild("font");
  child.AddAttribute("name", font.name);
  AddInteger(child, "size", font.size);
  AddInteger(child, "color", font.color);
  AddInteger(child, "style", font.style);
}

graphics::Font LoadFont(const xml::TvelXMLNode& node) {
  const xml::TvelXMLNode& child = RequiredChild(node, "font");
  graphics::Font font;
  font.name = RequiredAttribute(child, "name");
  font.size = RequiredInteger(child, "size");
  font.color = RequiredInteger(child, "color");
  font.style = RequiredInteger(child, "style");
  return font;
}

}  // namespace

// ---------------------------------------------------------------- TclsText

TclsText::TclsText(TKelDesigner& document) : TKelObject(document) { Measure(); }

void TclsText::SetText(const std::string& text) {
  // A change of text or font changes the size, so the text is measured again before Changed.
  text_ = text;
  Measure();
  Changed();
}

void TclsText::SetFont(const graphics::Font& font) {
  font_ = font;
  Measure();
  Changed();
}

void TclsText::Measure() {
  // Uses whichever measurer the document holds. The width and height become the object's size in
  // pixels at 100 %.
  const graphics::TextExtent extent = Document().Measurer().Measure(font_, text_);
  width_ = extent.width;
  height_ = extent.height;
}

// The edit box opens 10 units below the text, at its left edge.
void TclsText::DoubleClick(const CanvasEvent&) {
  // onEditText may be unset, and then a double click does nothing.
  if (View().onEditText) View().onEditText(*this, PixelLeft(), PixelTop() + PixelHeight() + 10 * View().Scale());
}

void TclsText::Commit(int value) {
  TKelObject::Commit(value);
  // After the base commit the size is measured again and the hit region is rebuilt at the
  // committed place.
  Measure();
  Refresh();
}

void TclsText::Refresh() {
  const double left = PixelLeft(), top = PixelTop();
  // The hit region is the ellipse inside the text's box, so clicks in its corners miss.
  region_ = graphics::Region::Ellipse(left, top, left + PixelWidth(), top + PixelHeight());
  TKelObject::Refresh();
}

void TclsText::SaveToNode(xml::TvelXMLNode& node) const {
  TKelObject::SaveToNode(node);
  node.AddAttribute("text", text_);
  SaveFont(node, font_);
}

void TclsText::LoadFromNode(const xml::TvelXMLNode& node) {
  TKelObject::LoadFromNode(node);
  text_ = RequiredAttribute(node, "text");
  font_ = LoadFont(node);
  // The stored size is what the writer measured; only a file without one
  // needs measuring here, or the text could not be hit.
  if (node.GetAttribute("width") == nullptr || node.GetAttribute("height") == nullptr) Measure();
}

const PropertyTable& TclsText::Properties() const {
  // Built once on first use, with the base properties ahead of the object's own.
  static const PropertyTable table(BaseProperties(), {TextProperty<TclsText>(), FontProperty<TclsText>()});
  return table;
}

// ---------------------------------------------------------------- TclsFrame

TclsFrame::TclsFrame(TKelDesigner& document) : TKelObject(document) {}

void TclsFrame::SetText(const std::string& text) {
  // A frame's size does not depend on its text or font, so unlike TclsText nothing is measured
  // here.
  text_ = text;
  Changed();
}

void TclsFrame::SetFont(const graphics::Font& font) {
  font_ = font;
  Changed();
}

void TclsFrame::SetStyle(int style) {
  style_ = style;
  Changed();
}

void TclsFrame::Commit(int value) {
  TKelObject::Commit(value);
  // A frame just placed gets the fixed size at its placed corner; the handle then resizes it.
  StoreBounds(left_, top_, kPlacedWidth, kPlacedHeight);
  Refresh();
}

graphics::Region TclsFrame::HandleRegion() const {
  // The handle sits on the bottom-right corner, which is the point that MouseMove drags.
  return HandleAround(PixelLeft() + PixelWidth(), PixelTop() + PixelHeight());
}

void TclsFrame::Refresh() {
  // The title strip: 5 pixels either side of the top edge, 5 beyond each end.
  const double left = PixelLeft(), top = PixelTop(), right = left + PixelWidth();
  const graphics::Region strip = graphics::Region::Rectangle(left - 5, top - 5, right + 5, top + 5);
  // Only the title strip and the handle hit, so a click inside the frame reaches the objects
  // within it.
  region_ = graphics::Region::Union(strip, HandleRegion());
  TKelObject::Refresh();
}

void TclsFrame::SaveToNode(xml::TvelXMLNode& node) const {
  TKelObject::SaveToNode(node);
  node.AddAttribute("text", text_);
  // The pen style is written as "penstyle"; LoadFromNode requires it.
  AddInteger(node, "penstyle", style_);
  SaveFont(node, font_);
}

void TclsFrame::LoadFromNode(const xml::TvelXMLNode& node) {
  TKelObject::LoadFromNode(node);
  text_ = RequiredAttribute(node, "text");
  style_ = RequiredInteger(node, "penstyle");
  font_ = LoadFont(node);
}

const PropertyTable& TclsFrame::Properties() const {
  static const PropertyTable table(BaseProperties(),
                                   {TextProperty<TclsFrame>(), FontProperty<TclsFrame>(), StyleProperty<TclsFrame>()});
  return table;
}

// ---------------------------------------------------------------- TclsLine

TclsLine::TclsLine(TKelDesigner& document) : TKelObject(document) {}

void TclsLine::SetPen(const graphics::Pen& pen) {
  pen_ = pen;
  Changed();
}

void TclsLine::Commit(int value) {
  TKelObject::Commit(value);
  // A line just placed runs from its corner to 100 across and 50 down.
  StoreBounds(left_, top_, kPlacedWidth, kPlacedHeight);
  Refresh();
}

// The start handle is at the top-left point and the end handle at that point plus the size,
// matching what Paint draws.
graphics::Region TclsLine::StartHandle() const { return HandleAround(PixelLeft(), PixelTop()); }

graphics::Region TclsLine::EndHandle() const {
  return HandleAround(PixelLeft() + PixelWidth(), PixelTop() + PixelHeight());
}

void TclsLine::Refresh() {
  const double x0 = PixelLeft(), y0 = PixelTop();
  const double dx = PixelWidth(), dy = PixelHeight();
  const double length = std::hypot(dx, dy);
  graphics::Region body;
  if (length > 0) {
    // The normal of the segment, 3 pixels long: the band's half-width.
    const double nx = -dy / length * kHandle, ny = dx / length * kHandle;
    body = graphics::Region::Polygon(
        {{x0 + nx, y0 + ny}, {x0 + dx + nx, y0 + dy + ny}, {x0 + dx - nx, y0 + dy - ny}, {x0 - nx, y0 - ny}});
  }
  // With zero length there is no band, and only the two handles hit.
  region_ = graphics::Region::Union(body, graphics::Region::Union(StartHandle(), EndHandle()));
  TKelObject::Refresh();
}

void TclsLine::SaveToNode(xml::TvelXMLNode& node) const {
  TKelObject::SaveToNode(node);
  xml::TvelXMLNode& pen = node.AddChild("pen");
  // Only the pen's style and colour are written.
  AddInteger(pen, "style", pen_.style);
  AddInteger(pen, "color", pen_.color);
}

void TclsLine::LoadFromNode(const xml::TvelXMLNode& node) {
  TKelObject::LoadFromNode(node);
  // Without a pen child, or without either of its attributes, the pen keeps its current value.
  if (const xml::TvelXMLNode* pen = node.GetChild("pen")) {
    OptionalInteger(*pen, "color", pen_.color);
    OptionalInteger(*pen, "style", pen_.style);
  }
}

const PropertyTable& TclsLine::Properties() const {
  static const PropertyTable table(
      BaseProperties(), {RecordProperty<TclsLine, graphics::Pen>(
                            "Pen", PropertyKind::Pen, [](const TclsLine& o) { return o.Pen(); },
                            [](TclsLine& o, const graphics::Pen& v) { o.SetPen(v); })});
  return table;
}

// ---------------------------------------------------------------- TclsShape

TclsShape::TclsShape(TKelDesigner& document) : TKelDesign(document) {}

void TclsShape::SetText(const std::string& text) {
  text_ = text;
  Changed();
}

void TclsShape::SetFill(const graphics::Brush& fill) {
  fill_ = fill;
  Changed();
}

void TclsShape::SetStyle(int style) {
  style_ = style;
  Changed();
}

void TclsShape::Commit(int value) {
  TKelObject::Commit(value);
  // A shape just placed gets the fixed size at its corner, as frames and lines do.
  StoreBounds(left_, top_, kPlacedWidth, kPlacedHeight);
  Refresh();
}

graphics::Region TclsShape::HandleRegion() const {
  return HandleAround(PixelLeft() + PixelWidth(), PixelTop() + PixelHeight());
}

void TclsShape::Refresh() {
  const double left = PixelLeft(), top = PixelTop();
  // The hit body is the subclass's own outline, so clicks hit the same ellipse or rounded
  // rectangle that is drawn.
  region_ = graphics::Region::Union(Body(left, top, left + PixelWidth(), top + PixelHeight()), HandleRegion());
  TKelObject::Refresh();
}

void TclsShape::SetBounds(double left, double top, double width, double height) {
  TKelObject::SetBounds(left, top, width, height);
  // A shape's connectors anchor on its centre and clip to its region, so any change of bounds or
  // position marks them for rerouting.
  MarkConnectorsDirty();
}

void TclsShape::MoveBy(double dx, double dy) {
  TKelObject::MoveBy(dx, dy);
  MarkConnectorsDirty();
}

void TclsShape::MarkConnectorsDirty() { MarkDependantsDirty(); }

void TclsShape::SaveToNode(xml::TvelXMLNode& node) const {
  TKelObject::SaveToNode(node);
  node.AddAttribute("text", text_);
  AddInteger(node, "penstyle", style_);
  // The fill goes into a "brush" child; LoadFromNode requires both of its attributes.
  xml::TvelXMLNode& brush = node.AddChild("brush");
  AddInteger(brush, "style", fill_.style);
  AddInteger(brush, "color", fill_.color);
}

void TclsShape::LoadFromNode(const xml::TvelXMLNode& node) {
  TKelObject::LoadFromNode(node);
  text_ = RequiredAttribute(node, "text");
  style_ = RequiredInteger(node, "penstyle");
  const xml::TvelXMLNode& brush = RequiredChild(node, "brush");
  fill_.color = RequiredInteger(brush, "color");
  fill_.style = RequiredInteger(brush, "style");
}

const PropertyTable& TclsShape::Properties() const {
  static const PropertyTable table(
      BaseProperties(), {RecordProperty<TclsShape, graphics::Brush>(
                             "Fill", PropertyKind::Brush, [](const TclsShape& o) { return o.Fill(); },
                             [](TclsShape& o, const graphics::Brush& v) { o.SetFill(v); }),
                         StyleProperty<TclsShape>(), TextProperty<TclsShape>()});
  return table;
}

graphics::Region TclsEllipse::Body(double left, double top, double right, double bottom) const {
  return graphics::Region::Ellipse(left, top, right, bottom);
}

graphics::Region TclsRoundRect::Body(double left, double top, double right, double bottom) const {
  // The corner equals the one that Paint draws, so the hit outline and the drawn outline agree.
  return graphics::Region::RoundRect(left, top, right, bottom, kCorner, kCorner);
}

// ---------------------------------------------------------------- TclsDesignerLink

TclsDesignerLink::TclsDesignerLink(TKelDesigner& document)
    : TKelObject(document), weight_(&document, this, 1.0) {}

// The document clears its capture when it detaches an object, so nothing
// here has to.
TclsDesignerLink::~TclsDesignerLink() {
  // Both ends are detached. The null is typed as TKelDesign* so the call matches the form used
  // with a shape.
  AttachEnd(source_, static_cast<TKelDesign*>(nullptr));
  AttachEnd(target_, static_cast<TKelDesign*>(nullptr));
}

void TclsDesignerLink::DependencyDestroyed(TKelObject& end) {
  // Only the pointer is forgotten. Unlike Notification, this neither calls AttachEnd nor sets
  // sfDeleting.
  if (&end == source_) source_ = nullptr;
  if (&end == target_) target_ = nullptr;
}

void TclsDesignerLink::AddPoint(double x, double y, bool stationar) {
  // The route owns its points. Each point knows this connector.
  points_.push_back(std::make_unique<TPivotPoint>(*this, x, y, stationar));
}

bool TclsDesignerLink::PlaceAt(const CanvasEvent& event) {
  const double x = event.X(), y = event.Y();
  TKelDesigner& document = Document();
  // ObjectAt takes pixel coordinates. Anything under the pointer that is not a TKelDesign counts
  // as nothing.
  auto* shape = dynamic_cast<TKelDesign*>(document.ObjectAt(x, y));
  if (shape == nullptr) return true;
  AttachEnd(source_, shape);
  // Starts a fresh route of three points: the source's centre (stationary), a handle at the
  // pointer, and a stationary end at the pointer that PendingMove drags.
  points_.clear();
  const graphics::PointF centre = shape->PixelCentre();
  AddPoint(View().ToModelX(centre.x), View().ToModelY(centre.y), true);
  AddPoint(View().ToModelX(x), View().ToModelY(y), false);
  AddPoint(View().ToModelX(x), View().ToModelY(y), true);
  View().SetCapture(this);
  return false;
}

// Commit does nothing, because Refresh sets the bounds from the route.
void TclsDesignerLink::Commit(int) {}

graphics::PointF TclsDesignerLink::SnappedModel(double x, double y) const {
  const CanvasView& view = View();
  // Pixel coordinates become model units and are then snapped to the grid.
  return {view.Snap(view.ToModelX(x)), view.Snap(view.ToModelY(y))};
}

void TclsDesignerLink::MouseMove(const CanvasEvent& event) {
  const double x = event.X(), y = event.Y();
  // While the route is pending, every move drags its end. Otherwise only a handle grabbed by a
  // left press moves.
  if (HasFlag(sfPending)) {
    PendingMove(x, y);
    return;
  }
  if (grabbed_ == nullptr) return;
  const graphics::PointF at = SnappedModel(x, y);
  grabbed_->X = at.x;
  grabbed_->Y = at.y;
  Changed();
}

void TclsDesignerLink::PendingMove(double x, double y) {
  if (points_.empty()) return;
  TKelDesigner& document = Document();
  const graphics::PointF at = SnappedModel(x, y);
  // The last point follows the snapped pointer, and sfDirty asks for the route to be laid again.
  points_.back()->X = at.x;
  points_.back()->Y = at.y;
  SetFlag(sfDirty);
  auto* shape = dynamic_cast<TKelDesign*>(document.ObjectAt(x, y));
  // A shape under the pointer, other than the source, is selected alone to show it as the target.
  // The check on selection avoids selecting it again on every move.
  if (shape != nullptr && shape != source_ && !document.IsSelected(*shape)) document.SelectOnly(shape);
  document.Refresh();
}

void TclsDesignerLink::MouseDown(const CanvasEvent& event) {
  const double x = event.X(), y = event.Y();
  if (HasFlag(sfPending)) {
    if (event.button == MouseButton::Left) PendingClick(x, y);
    return;
  }
  if (event.button == MouseButton::Left) {
    // Only inner points can be grabbed. The position of the press is kept so MouseUp can tell a
    // drag from a click.
    grabbed_ = InnerPointAtPixel(points_, x, y);
    if (grabbed_ == nullptr) return;
    View().SetCapture(this);
    grabbedAt_ = SnappedModel(x, y);
  } else if (event.button == MouseButton::Right) {
    TPivotPoint* corner = InnerPointAtPixel(points_, x, y);
    // A right press on a corner straightens it. Changed is called only when StraightenAtCorner
    // reports a change.
    if (corner != nullptr && StraightenAtCorner(points_, *corner)) Changed();
  }
}

void TclsDesignerLink::MouseUp(const CanvasEvent& event) {
  if (event.button != MouseButton::Left || grabbed_ == nullptr) return;
  const graphics::PointF at = SnappedModel(event.X(), event.Y());
  // A click without movement leaves the route as it was. The capture is released only while this
  // connector still holds it.
  if (at.x != grabbedAt_.x || at.y != grabbedAt_.y) BendAtHandle(points_, *grabbed_, at);
  grabbed_ = nullptr;
  if (View().CaptureObject() == this) View().SetCapture(nullptr);
  Changed();
}

void TclsDesignerLink::PendingClick(double x, double y) {
  TKelDesigner& document = Document();
  TKelObject* under = document.ObjectAt(x, y);
  auto* shape = dynamic_cast<TKelDesign*>(under);
  // A click on empty space adds a handle and a new stationary end at the click, so the previous
  // end stays as a corner.
  if (under == nullptr) {
    const graphics::PointF at = SnappedModel(x, y);
    AddPoint(at.x, at.y, false);
    AddPoint(at.x, at.y, true);
  } else if (shape != nullptr && shape != source_) {
    AttachEnd(target_, shape);
    const graphics::PointF centre = shape->PixelCentre();
    points_.back()->X = View().ToModelX(centre.x);
    points_.back()->Y = View().ToModelY(centre.y);
    ClearFlag(sfPending);
    View().SetCapture(nullptr);
  }
  SetFlag(sfDirty);
  document.Refresh();
}

void TclsDesignerLink::Refresh() {
  // The flag is cleared first. Without a source or two points, the region and bounds stay as they
  // were.
  ClearFlag(sfDirty);
  if (source_ == nullptr || points_.size() < 2) return;
  const CanvasView& view = View();
  const graphics::PointF from = source_->PixelCentre();
  // The ends follow the shapes' centres, converted to model units, so moving a shape drags the
  // route with it.
  points_.front()->X = view.ToModelX(from.x);
  points_.front()->Y = view.ToModelY(from.y);
  if (target_ != nullptr) {
    const graphics::PointF to = target_->PixelCentre();
    points_.back()->X = view.ToModelX(to.x);
    points_.back()->Y = view.ToModelY(to.y);
  }
  // The handles are placed before the ends are clipped and again after, since clipping moves the
  // ends the midpoints depend on.
  MoveHandlesToMidpoints(points_, grabbed_);
  if (!HasFlag(sfPending) && target_ != nullptr) {
    ClipRouteEnd(view, source_->GetRegion(), *points_.front(), CornerAfterStart(points_));
    ClipRouteEnd(view, target_->GetRegion(), *points_.back(), CornerBeforeEnd(points_));
    MoveHandlesToMidpoints(points_, grabbed_);
    region_ = BuildRouteRegion(view, points_, pathLength_);
  } else {
    // While pending or without a target the region is empty, so the connector cannot be hit.
    // Unlike the other objects, this Refresh does not call TKelObject::Refresh.
    region_ = graphics::Region();
  }
  const graphics::RectF box = RouteBounds(points_);
  StoreBounds(box.left, box.top, box.right - box.left, box.bottom - box.top);
}

void TclsDesignerLink::MoveBy(double dx, double dy) {
  // The route's points move, are saved and are restored together with the base position.
  TKelObject::MoveBy(dx, dy);
  MoveRoute(points_, dx, dy);
}

void TclsDesignerLink::SavePosition() {
  TKelObject::SavePosition();
  SaveRoute(points_);
}

void TclsDesignerLink::RestorePosition() {
  TKelObject::RestorePosition();
  RestoreRoute(points_);
}

void TclsDesignerLink::Loaded() {
  TKelDesigner& document = Document();
  // LoadFromNode keeps only names. The ends are resolved here, and an unknown name or an object
  // that is not a shape leaves that end null.
  AttachEnd(source_, dynamic_cast<TKelDesign*>(document.FindObject(sourceName_)));
  AttachEnd(target_, dynamic_cast<TKelDesign*>(document.FindObject(targetName_)));
}

void TclsDesignerLink::Notification(TKelObject& removed) {
  // Removing any other object leaves the connector alone. Losing an end detaches it and marks the
  // connector with sfDeleting.
  if (&removed != source_ && &removed != target_) return;
  if (&removed == source_) AttachEnd(source_, static_cast<TKelDesign*>(nullptr));
  if (&removed == target_) AttachEnd(target_, static_cast<TKelDesign*>(nullptr));
  SetFlag(sfDeleting);
}

void TclsDesignerLink::SaveToNode(xml::TvelXMLNode& node) const {
  TKelObject::SaveToNode(node);
  node.AddAttribute("name", Name());
  // An end that did not resolve keeps the name it was read with, so that a
  // save does not lose it.
  node.AddAttribute("src", source_ != nullptr ? source_->Name() : sourceName_);
  node.AddAttribute("dst", target_ != nullptr ? target_->Name() : targetName_);
  // The weight is written as its own child, and each point as x, y and the stationary flag "big".
  weight_.SaveToNode(node.AddChild("weight"));
  for (const auto& point : points_) {
    xml::TvelXMLNode& child = node.AddChild("point");
    AddReal(child, "x", point->X);
    AddReal(child, "y", point->Y);
    AddFlag(child, "big", point->Stationar);
  }
}

void TclsDesignerLink::LoadFromNode(const xml::TvelXMLNode& node) {
  TKelObject::LoadFromNode(node);
  sourceName_ = RequiredAttribute(node, "src");
  targetName_ = RequiredAttribute(node, "dst");
  std::vector<const xml::TvelXMLNode*> found;
  node.FindElements("point", found);
  // Earlier points are dropped, and each loaded point is snapped to the grid. A missing "big"
  // attribute means a moving point.
  points_.clear();
  const CanvasView& view = View();
  for (const xml::TvelXMLNode* point : found) {
    const xml::TvelXMLAttribute* big = point->GetAttribute("big");
    AddPoint(view.Snap(RequiredFloat(*point, "x")), view.Snap(RequiredFloat(*point, "y")),
             big != nullptr && big->AsBoolean());
  }
}

// ---------------------------------------------------------------- TclsMarker

TclsMarker::TclsMarker(TKelDesigner& document) : TKelObject(document) {}

bool TclsMarker::PlaceAt(const CanvasEvent& event) {
  if (auto* place = dynamic_cast<TclsNodeDiscrete*>(Document().ObjectAt(event.X(), event.Y()))) {
    // A place refuses a negative count itself.
    const auto before = place->Tokens();
    // Control removes a token and anything else adds one. The document is marked modified only
    // when the count really changed: control on a place holding 0 tokens leaves it at 0 and the
    // document unmodified.
    place->SetTokens(before + (event.modifiers.control ? -1 : 1));
    if (place->Tokens() != before) Document().SetModified(true);
  }
  // Placing a marker returns true in every case.
  return true;
}

}  // namespace tessaly::model
