#pragma once

#include <array>
#include <compare>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/KelFormula.h"
#include "graphics/Region.h"
#include "model/KelObject.h"
#include "model/ObjSize.h"

namespace tessaly::model {

class TclsLink;

enum class TransitionKind { Instantaneous, Timed, Continuous };

// A transition: a bar in five sizes, rotated by Angle, with guard and
// priority formulas, the kind's own formulas, and the arcs that join it.
class TclsTrans : public TKelNode, public IVariableSource {
 public:
  TclsTrans(TKelDesigner& document, bool hollow);
  ~TclsTrans() override;

  virtual TransitionKind Kind() const = 0;

  TObjSize Size() const { return size_; }
  void SetSize(TObjSize size);
  double Angle() const { return angle_; }
  void SetAngle(double angle);
  TKelFormula& Guard() { return guard_; }
  const TKelFormula& Guard() const { return guard_; }
  TKelFormula& Priority() { return priority_; }
  const TKelFormula& Priority() const { return priority_; }
  // The kind's rate formula: WeightSpeed, Rate or Expectance.
  virtual const TKelFormula& RateFormula() const = 0;
  bool ShowText() const;
  void SetShowText(bool show);
  bool ShowValue() const;
  void SetShowValue(bool show);
  bool Hollow() const { return hollow_; }
  int FireCount() const { return fireCount_; }
  double ScheduledTime() const { return scheduledTime_; }
  void SetScheduledTime(double time) { scheduledTime_ = time; }

  const std::vector<TclsLink*>& InputArcs() const { return inputArcs_; }
  const std::vector<TclsLink*>& OutputArcs() const { return outputArcs_; }
  // Rebuilds the arc lists from the document, keeping the arcs `passes`
  // accepts (all of them when it is empty), and sets the fire count to 0.
  void CollectArcs(const std::function<bool(const TclsLink&)>& passes = {});

  // The enabling test, on live values.
  bool Open() const;
  // One-step firing with live weights (reachability analysis).
  void Fire();
  // The simulator's halves of a firing, with the arcs' cached weights.
  void FireInputs();
  void FireOutputs();
  // Continuous flow for a duration dt.
  void FlowInputs(double dt);
  void FlowOutputs(double dt);
  // Which of two transitions goes first: greater when this one does, less
  // when the other does, equivalent when neither. Instantaneous transitions go
  // before every other kind; a timed and a continuous transition never compete
  // (each ranks below the other), and among one kind the higher priority wins.
  std::weak_ordering ComparePriority(const TclsTrans& other) const;

  // The context menu's items, as actions: "Normal", "Small", "Large",
  // "Very Small", "Very Large", "Turn".
  void ContextMenuAction(std::string_view item);

  std::string_view GetKindName() const override { return "Transition"; }
  void Paint(graphics::Canvas& canvas, int mode) const override;
  bool OpenForPainting() const;
  void Commit(int value) override;
  void PropertiesChanged() override;
  void Refresh() override;
  void SetBounds(double left, double top, double width, double height) override;
  void MoveBy(double dx, double dy) override;
  void SavePosition() override;
  void RestorePosition() override;
  void MouseDown(const CanvasEvent& event) override;
  const graphics::Region* GetRegion() const override { return region_.IsEmpty() ? nullptr : &region_; }
  void Notification(TKelObject& removed) override;
  void Freeing() override;
  const IVariableSource* AsVariableSource() const override { return this; }
  void SaveToNode(xml::TvelXMLNode& node) const override;
  void LoadFromNode(const xml::TvelXMLNode& node) override;
  void LoadReferences(const xml::TvelXMLNode& node) override;
  const PropertyTable& Properties() const override;

  // Requested by a right click: the editor pops the context menu up there.
  std::function<void(TclsTrans&, double x, double y)> onContextMenu;

 protected:
  friend void CollectArcsOfAll(TKelDesigner& document, const std::function<bool(const TclsLink&)>& passes);
  // Width and Height from Size for this kind.
  virtual void ApplySize();
  // One of the kind's own formulas and the element that holds it in a file.
  struct OwnFormula {
    std::string_view element;
    TKelFormula* formula;
  };
  // The kind's own formulas, in file order. Each kind keeps the list beside
  // its formulas, so that reading and writing a transition make none.
  virtual std::span<const OwnFormula> OwnFormulas() const = 0;
  void MarkArcsDirty();
  // The object named prefix + name ("Text", "Value_"), or nullptr.
  TKelObject* Label(std::string_view prefix) const;
  void SetLabelShown(std::string_view prefix, bool show, double left, bool withName);
  // The two sides of a discrete firing, with live or cached arc weights.
  void TakeInputs(bool cachedWeights);
  void GiveOutputs(bool cachedWeights);

  TObjSize size_ = osNormal;
  double angle_ = 0;
  TKelFormula priority_;
  TKelFormula guard_;
  int fireCount_ = 0;
  std::vector<TclsLink*> inputArcs_, outputArcs_;
  bool hollow_;
  double scheduledTime_ = 0;
  double savedLabelLeft_ = 0, savedLabelTop_ = 0;
  graphics::Region region_;
};

class TclsTransInstant : public TclsTrans {
 public:
  explicit TclsTransInstant(TKelDesigner& document);
  std::string_view ClassName() const override { return "TclsTransInstant"; }
  TransitionKind Kind() const override { return TransitionKind::Instantaneous; }
  std::string_view GetNamePrefix() const override { return "t"; }
  TKelFormula& WeightSpeed() { return weightSpeed_; }
  const TKelFormula& RateFormula() const override { return weightSpeed_; }
  double WeightShare() const { return weightShare_; }
  void SetWeightShare(double share) { weightShare_ = share; }
  int VariableCount() const override { return 3; }
  std::string VariableName(int index) const override;
  double VariableValue(std::string_view name) const override;
  const PropertyTable& Properties() const override;

 protected:
  void ApplySize() override;
  std::span<const OwnFormula> OwnFormulas() const override { return ownFormulas_; }

 private:
  TKelFormula weightSpeed_;
  const std::array<OwnFormula, 1> ownFormulas_{{{"speed", &weightSpeed_}}};
  double weightShare_ = 0;
};

class TclsTransTimed : public TclsTrans {
 public:
  explicit TclsTransTimed(TKelDesigner& document);
  std::string_view ClassName() const override { return "TclsTransTimed"; }
  TransitionKind Kind() const override { return TransitionKind::Timed; }
  std::string_view GetNamePrefix() const override { return "t"; }
  TKelFormula& Rate() { return rate_; }
  TKelFormula& Delay() { return delay_; }
  TKelFormula& Reward() { return reward_; }
  const TKelFormula& RateFormula() const override { return rate_; }
  int VariableCount() const override { return 5; }
  std::string VariableName(int index) const override;
  double VariableValue(std::string_view name) const override;
  const PropertyTable& Properties() const override;

 protected:
  std::span<const OwnFormula> OwnFormulas() const override { return ownFormulas_; }

 private:
  TKelFormula rate_, delay_, reward_;
  const std::array<OwnFormula, 3> ownFormulas_{{{"rate", &rate_}, {"delay", &delay_}, {"reward", &reward_}}};
};

class TclsTransContinuous : public TclsTrans {
 public:
  explicit TclsTransContinuous(TKelDesigner& document);
  std::string_view ClassName() const override { return "TclsTransContinuous"; }
  TransitionKind Kind() const override { return TransitionKind::Continuous; }
  std::string_view GetNamePrefix() const override { return "u"; }
  TKelFormula& Expectance() { return expectance_; }
  const TKelFormula& Expectance() const { return expectance_; }
  TKelFormula& Dispersion() { return dispersion_; }
  const TKelFormula& RateFormula() const override { return expectance_; }
  int VariableCount() const override { return 4; }
  std::string VariableName(int index) const override;
  double VariableValue(std::string_view name) const override;
  const PropertyTable& Properties() const override;

 protected:
  std::span<const OwnFormula> OwnFormulas() const override { return ownFormulas_; }

 private:
  TKelFormula expectance_, dispersion_;
  const std::array<OwnFormula, 2> ownFormulas_{{{"expectance", &expectance_}, {"dispersion", &dispersion_}}};
};

}  // namespace tessaly::model
