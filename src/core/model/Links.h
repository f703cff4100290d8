#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/KelFormula.h"
#include "graphics/Region.h"
#include "model/KelObject.h"
#include "model/PivotPoint.h"

namespace tessaly::model {

class TclsNode;
class TclsTrans;

// What an arc does in the enabling test and in firing, which is also how it
// is drawn. The discrete and continuous classes of the inhibitor, counting
// inhibitor and test arcs share a kind (they test alike); a flow arc is drawn
// as a normal arc with a thicker line.
enum class ArcKind : std::uint8_t { Normal, Flow, Continuous, Inhibitor, CountingInhibitor, Test };

// An arc: joins a place to a transition or a transition to a place. Nine
// classes differ in their connection rules, kind and weight kind.
class TclsLink : public TKelObject, public IVariableSource {
 public:
  explicit TclsLink(TKelDesigner& document, ArcKind kind, TFormulaKind weightKind);
  ~TclsLink() override;

  // --- the net's view of an arc
  TKelNode* Source() const { return source_; }
  TKelNode* Destination() const { return destination_; }
  void SetSource(TKelObject* object);
  void SetDestination(TKelObject* object);
  TKelFormula& Weight() { return weight_; }
  const TKelFormula& Weight() const { return weight_; }
  ArcKind Kind() const { return kind_; }
  void CacheWeight();
  double CachedWeight() const { return cachedWeight_; }
  double Progress() const { return progress_; }
  void SetProgress(double progress) { progress_ = progress; }
  // The length of the route in pixels, plus one, as the last routing left it.
  double PathLength() const;

  // --- connection rules: the message to show, empty when accepted
  virtual std::string TestStart(const TKelObject* object) const = 0;
  // The class's own rule, then the rule common to every arc (place to place,
  // transition to transition against the current Source); the common text
  // begins with "\r" so that it starts a line of its own after a class text.
  std::string TestEnd(const TKelObject* object) const;

  // --- the route, in model units: end, handle, corner, handle, ..., end
  const std::vector<std::unique_ptr<TPivotPoint>>& Points() const { return points_; }
  TPivotPoint* FirstPoint() const;
  TPivotPoint* LastPoint() const;
  TPivotPoint* PointAt(int index) const;
  TPivotPoint* PointAtPixel(double x, double y) const;
  void ClearPoints();
  void AddPoint(double x, double y, bool stationar);
  // The end names read from a file; kept when a name matches no object, so
  // that the arc is written back with the names it was read with.
  const std::string& SourceName() const { return sourceName_; }
  const std::string& DestinationName() const { return destinationName_; }
  // Joins an arc being read to its ends at once, as Loaded would join it to
  // the objects of their names: for a reader that makes the ends first and
  // knows them, so that the arc needs no Loaded.
  void JoinEnds(TKelNode& source, TKelNode& destination);
  // Room for the route's points, for a reader that knows how many it has.
  void ReservePoints(std::size_t count) { points_.reserve(count); }

  // --- TKelObject
  std::string_view GetKindName() const override { return "Link"; }
  std::string_view GetNamePrefix() const override { return "L"; }
  bool PlaceAt(const CanvasEvent& event) override;
  // An arc stays pending until its end is placed; it commits itself then.
  void Commit(int) override {}
  void MouseDown(const CanvasEvent& event) override;
  void MouseMove(const CanvasEvent& event) override;
  void MouseUp(const CanvasEvent& event) override;
  void Refresh() override;
  void Paint(graphics::Canvas& canvas, int mode) const override;
  void MoveBy(double dx, double dy) override;
  void SavePosition() override;
  void RestorePosition() override;
  const graphics::Region* GetRegion() const override;
  void Loaded() override;
  void Notification(TKelObject& removed) override;
  void DependencyDestroyed(TKelObject& end) override;
  const IVariableSource* AsVariableSource() const override { return this; }
  void SaveToNode(xml::TvelXMLNode& node) const override;
  void LoadFromNode(const xml::TvelXMLNode& node) override;
  void LoadReferences(const xml::TvelXMLNode& node) override;
  const PropertyTable& Properties() const override;

  // --- IVariableSource: 0 "WEIGHT"
  int VariableCount() const override { return 1; }
  std::string VariableName(int index) const override;
  double VariableValue(std::string_view name) const override;

 protected:
  // The class's own rule for the destination, before the common one.
  virtual std::string OwnEndRule(const TKelObject* object) const = 0;

  TKelFormula weight_;
  std::vector<std::unique_ptr<TPivotPoint>> points_;
  TPivotPoint* grabbed_ = nullptr;
  double grabX_ = 0, grabY_ = 0;
  double progress_ = 0;
  std::string sourceName_, destinationName_;
  TKelNode* source_ = nullptr;
  TKelNode* destination_ = nullptr;
  ArcKind kind_;
  double cachedWeight_ = 0;

 private:
  void PaintWeight(graphics::Canvas& canvas, graphics::PointF at) const;
  // Drawing (pending) and route editing (complete).
  void PendingClick(double x, double y);
  void AddBend(double x, double y);
  void SelectUnderLastPoint();
  void GrabPoint(double x, double y);
  void ReleasePoint(double x, double y);
  void RemoveBend(double x, double y);
  // Routing steps of Refresh.
  void PlaceEndsAtCentres();
  void MoveHandlesToMidpoints();
  // Each end is clipped knowing the pixel it stood on before the routing.
  void ClipAtSource(graphics::PointF before);
  void ClipAtDestination(graphics::PointF before);
  void KeepRoutedShape();
  void BuildRegion() const;
  void UpdateBoundsFromPoints();
  // The pivot point's position in pixels.
  graphics::PointF Pixel(const TPivotPoint& point) const;
  // The snapped model position of a pointer pixel.
  graphics::PointF SnappedModel(double x, double y) const;

  // The hit region and the length are built from the route's pixels as the
  // last routing left them, on their first use after it: a net of thousands
  // of arcs is read and drawn without a region for every arc, and a region
  // built late is exactly the one an immediate build would have made, however
  // the points, the scale or the scroll have changed since.
  std::vector<graphics::PointF> routedPixels_;
  mutable bool regionOutdated_ = false;
  mutable graphics::Region region_;
  mutable double pathLength_ = 0;
};

// The object as a place or transition, which arcs may join; nullptr for any
// other object (and for nullptr).
TKelNode* JoinableNode(TKelObject* object);

// The nine arc classes. "Ingibitor" is the name the net files use.
#define TESSALY_LINK_CLASS(NAME)                                     \
  class NAME : public TclsLink {                                     \
   public:                                                           \
    explicit NAME(TKelDesigner& document);                           \
    std::string_view ClassName() const override { return #NAME; }    \
    std::string TestStart(const TKelObject* object) const override;  \
                                                                     \
   protected:                                                        \
    std::string OwnEndRule(const TKelObject* object) const override; \
  };
TESSALY_LINK_CLASS(TclsLinkNormal)
TESSALY_LINK_CLASS(TclsLinkIngibitor)
TESSALY_LINK_CLASS(TclsLinkIngibitorCounter)
TESSALY_LINK_CLASS(TclsLinkTest)
TESSALY_LINK_CLASS(TclsLinkContinuous)
TESSALY_LINK_CLASS(TclsLinkTestContinuous)
TESSALY_LINK_CLASS(TclsLinkIngibitorContinuous)
TESSALY_LINK_CLASS(TclsLinkIngibitorCounterContinuous)
TESSALY_LINK_CLASS(TclsLinkFlow)
#undef TESSALY_LINK_CLASS

}  // namespace tessaly::model
