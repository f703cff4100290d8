#pragma once

namespace tessaly::gui::help {

// The help context of every window: F1 in a window opens the manual at the
// page of its context. The reachability graph window, the structural analysis
// tabs and the measure kinds carry their own numbers; the rest are ours, one
// per window, spaced so a window can gain sub-pages without renumbering.
inline constexpr int kGettingStarted = 100;
inline constexpr int kMainWindow = 110;
inline constexpr int kDesigner = 120;
inline constexpr int kPalette = 130;
inline constexpr int kInspector = 140;
inline constexpr int kFormulaEditor = 150;
inline constexpr int kObjectProperties = 160;
inline constexpr int kSamples = 170;
inline constexpr int kSimulation = 200;
inline constexpr int kGraph2D = 210;
inline constexpr int kShow3D = 220;
inline constexpr int kSurface = 230;
inline constexpr int kBigChart = 240;
// The measure selection dialog: no kind chosen, then one per kind, ten apart.
inline constexpr int kMeasureNoKind = 280;
inline constexpr int kMeasureFirstKind = 290;
inline constexpr int kMeasureKindStep = 10;
inline constexpr int kMeasureKinds = 8;
inline constexpr int kSteadyState = 500;
inline constexpr int kTransient = 550;
// The reachability graph window and its four pages.
inline constexpr int kReachability = 620;
inline constexpr int kReachabilityControls = 630;
inline constexpr int kReachabilityGraph = 640;
inline constexpr int kReachabilityBalance = 650;
inline constexpr int kReachabilityStats = 660;
// The structural analysis window's tabs.
inline constexpr int kIncidenceMatrix = 680;
inline constexpr int kInvariantMatrix = 690;
inline constexpr int kStepByStepMatrix = 710;

}  // namespace tessaly::gui::help
