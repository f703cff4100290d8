#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/KelFormula.h"
#include "graphics/Region.h"
#include "model/KelObject.h"
#include "model/ObjSize.h"
#include "model/Unbounded.h"

namespace tessaly::model {

class TclsLink;

// A place: round, in five sizes, with a cost formula, an optional name label
// (a TclsText named "Text" + the place's name) and the arcs that join it.
class TclsNode : public TKelNode, public IVariableSource {
 public:
  explicit TclsNode(TKelDesigner& document);
  ~TclsNode() override;

  TObjSize Size() const { return size_; }
  void SetSize(TObjSize size);
  TKelFormula& Cost() { return cost_; }
  const TKelFormula& Cost() const { return cost_; }
  bool ShowText() const;
  void SetShowText(bool show);

  const std::vector<TclsLink*>& InputArcs() const { return inputArcs_; }
  const std::vector<TclsLink*>& OutputArcs() const { return outputArcs_; }
  void CollectArcs();

  std::string_view GetKindName() const override { return "Position"; }
  void Commit(int value) override;
  void Refresh() override;
  void SetBounds(double left, double top, double width, double height) override;
  void MoveBy(double dx, double dy) override;
  void SavePosition() override;
  void RestorePosition() override;
  const graphics::Region* GetRegion() const override { return region_.IsEmpty() ? nullptr : &region_; }
  void Notification(TKelObject& removed) override;
  void Freeing() override;
  const IVariableSource* AsVariableSource() const override { return this; }
  void SaveToNode(xml::TvelXMLNode& node) const override;
  void LoadFromNode(const xml::TvelXMLNode& node) override;
  void LoadReferences(const xml::TvelXMLNode& node) override;
  const PropertyTable& Properties() const override;

 protected:
  friend void CollectArcsOfAll(TKelDesigner& document, const std::function<bool(const TclsLink&)>& passes);
  // The TclsText named "Text" + name, or nullptr.
  TKelObject* Label() const;
  void MarkArcsDirty();

  TObjSize size_ = osNormal;
  TKelFormula cost_;
  std::vector<TclsLink*> inputArcs_, outputArcs_;
  double savedLabelLeft_ = 0, savedLabelTop_ = 0;
  graphics::Region region_;
};

// A place holding a whole number of tokens.
class TclsNodeDiscrete : public TclsNode {
 public:
  explicit TclsNodeDiscrete(TKelDesigner& document);
  std::string_view ClassName() const override { return "TclsNodeDiscrete"; }
  TclsNodeDiscrete* AsDiscretePlace() override { return this; }
  void Paint(graphics::Canvas& canvas, int mode) const override;
  std::string_view GetNamePrefix() const override { return "p"; }

  double Tokens() const { return tokens_; }
  // Refuses negative values; rounds halves to even; refreshes the document.
  void SetTokens(double tokens);
  int Capacity() const { return capacity_; }
  void SetCapacity(int capacity) { capacity_ = capacity; }
  bool HasCapacityLimit() const { return model::HasCapacityLimit(capacity_); }

  int VariableCount() const override { return 2; }
  std::string VariableName(int index) const override;
  double VariableValue(std::string_view name) const override;
  void SaveToNode(xml::TvelXMLNode& node) const override;
  void LoadFromNode(const xml::TvelXMLNode& node) override;
  const PropertyTable& Properties() const override;

 private:
  double tokens_ = 0;
  int capacity_ = kNoCapacityLimit;
};

// A place holding a real level between two bounds.
class TclsNodeContinuous : public TclsNode {
 public:
  explicit TclsNodeContinuous(TKelDesigner& document);
  std::string_view ClassName() const override { return "TclsNodeContinuous"; }
  TclsNodeContinuous* AsContinuousPlace() override { return this; }
  void Paint(graphics::Canvas& canvas, int mode) const override;
  std::string_view GetNamePrefix() const override { return "b"; }

  double Level() const { return level_; }
  void SetLevel(double level);
  void AddLevel(double delta);
  double BoundMin() const { return boundMin_; }
  void SetBoundMin(double value);
  double BoundMax() const { return boundMax_; }
  void SetBoundMax(double value);
  // Net inflow from open continuous transitions (current after CollectArcs).
  double Balance() const;

  int VariableCount() const override { return 4; }
  std::string VariableName(int index) const override;
  double VariableValue(std::string_view name) const override;
  void SaveToNode(xml::TvelXMLNode& node) const override;
  void LoadFromNode(const xml::TvelXMLNode& node) override;
  const PropertyTable& Properties() const override;

 private:
  double boundMin_ = 0, boundMax_ = 9999, level_ = 0;
};

// --- What places and transitions share.

// The required "size" attribute of an object element. An unknown name stops
// the read with "Invalid property element: <value>" (std::runtime_error).
TObjSize ReadSizeAttribute(const xml::TvelXMLNode& node);

// Creates a TclsText through the document's interactive creation with its
// top-left corner at (left, top) in model units, gives it `text` when there is
// one, and names it `name`.
TKelObject& CreateNodeLabel(TKelDesigner& document, double left, double top, const std::string& name,
                            const std::optional<std::string>& text);

// Marks dirty every arc of the document that starts or ends at `node`.
void MarkJoinedArcsDirty(TKelNode& node);

// Drops `removed` from both arc lists (the lists never point at a freed arc).
void ForgetArc(std::vector<TclsLink*>& inputs, std::vector<TclsLink*>& outputs, const TKelObject& removed);

}  // namespace tessaly::model
