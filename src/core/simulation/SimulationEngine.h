#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "simulation/RandomGenerator.h"

namespace tessaly::model {
class TKelDesigner;
class TclsLink;
class TclsNodeDiscrete;
class TclsTrans;
}  // namespace tessaly::model

namespace tessaly::simulation {

// What the engine needs from whoever shows the tokens moving: the speed track
// bar's position and a way to show one frame (repaint, let the user act).
class AnimationView {
 public:
  virtual ~AnimationView() = default;
  // 0 (slowest frames, largest increments) to 100.
  virtual int SpeedPosition() const = 0;
  // The arcs' progress is set and the document refreshed: show it.
  virtual void ShowFrame() = 0;
};

// Whether a transition was due at the start of a step.
enum class DueFlag : std::uint8_t { Due, NotDue };

// The animation progress added per frame for a track bar position.
double AnimationIncrement(int speedPosition);

// The track bar's right end: the run goes as fast as the net can be stepped.
inline constexpr int kFullAnimationSpeed = 100;

// How long a window holds each animation frame on screen. Below full speed a
// frame stays one display period, so that tokens are seen moving along the
// arcs and the track bar sets how long a step's animation lasts (its frame
// count times the period), the same on a fast machine as on a slow one. At
// full speed frames are not held: the window shows the latest one at its
// display rate.
int FrameMilliseconds(int speedPosition);

// Orders the instantaneous entries of a due list so that the one that has
// fired least relative to its weight share comes first; entries of the other
// kinds keep their positions.
void OrderByFiringShare(std::vector<model::TclsTrans*>& dueList);

// The hybrid simulator. It keeps no marking of its own: places hold the
// state, transitions their schedules and fire counts, arcs their cached
// weights. The window (or the CLI) owns the clock and calls PrepareRun once,
// Step per step request, ResetRun on RESET.
class SimulationEngine {
 public:
  explicit SimulationEngine(model::TKelDesigner& document);

  // Collects every object's arcs, clears schedules, computes the weight
  // shares, sets the document's simulation mode and returns the default time
  // step: the smallest Delay of the timed transitions, at most 1 with a
  // continuous transition, 2147483647 with neither.
  double PrepareRun();
  // One step at the current time with the given time step (the duration over
  // which continuous transitions flow is the time since the previous step).
  // A formula error ends the step where it happened and propagates.
  void Step(double timeStep);
  // Time 0; every transition collects its arcs again and loses its schedule.
  void ResetRun();

  // Previous time := current time; current time += time increment.
  void AdvanceClock();
  double CurrentTime() const { return currentTime_; }
  double PreviousTime() const { return previousTime_; }
  // Set by Step: the time step, or 0 while an instantaneous transition is open.
  double TimeIncrement() const { return timeIncrement_; }

  // Per transition in document order: whether it was due at the start of the
  // last step.
  const std::vector<DueFlag>& DueFlags() const { return dueFlags_; }
  bool AnyDue() const { return anyDue_; }
  // The transitions in document order, as the due flags count them.
  const std::vector<model::TclsTrans*>& Transitions() const { return transitions_; }
  const std::vector<model::TclsTrans*>& FiredList() const { return firedList_; }

  // Frames are shown only with a view; without one the run is the same.
  void SetAnimationView(AnimationView* view) { view_ = view; }
  // A fixed seed makes runs repeatable: the generator is seeded with it by
  // PrepareRun and ResetRun and then runs on, instead of being seeded from
  // the clock at every shuffle.
  void SetFixedSeed(std::optional<std::uint32_t> seed) { fixedSeed_ = seed; }

 private:
  void CollectObjects();
  void EnsureObjectsCurrent();
  void CollectAllArcs();
  void ComputeWeightShares();
  void CacheWeights();
  // Steps 3 to 5 of a step: schedules, due flags and the due list.
  void ScheduleAndFindDue(double now);
  // Gives open transitions without a schedule one at now + delay; drops the
  // schedules of closed ones. `open` holds each transition's Open.
  void UpdateSchedules(const std::vector<char>& open, double now);
  void TestOpen(std::vector<char>& open) const;
  void Shuffle();
  void FireInputSide(double dt);
  void FireOutputSide(double dt);
  void AnimateOutputArcs();
  void Animate();
  void ResetGenerator();

  model::TKelDesigner& document_;
  std::uint64_t collectedGeneration_ = 0;
  bool collected_ = false;
  std::vector<model::TclsTrans*> transitions_;
  std::vector<model::TclsNodeDiscrete*> discretePlaces_;
  std::vector<model::TclsLink*> arcs_;

  double currentTime_ = 0, previousTime_ = 0, timeIncrement_ = 0;
  std::vector<model::TclsTrans*> dueList_, firedList_;
  std::vector<model::TclsLink*> animatedArcs_;
  std::vector<DueFlag> dueFlags_;
  std::vector<char> open_;
  bool anyDue_ = false;

  TLcg32 generator_;
  std::optional<std::uint32_t> fixedSeed_;
  AnimationView* view_ = nullptr;
};

}  // namespace tessaly::simulation
