#pragma once

#include <QDialog>
#include <optional>
#include <vector>

#include "graphics/SurfaceData.h"
#include "simulation/SimulationSession.h"

class QComboBox;
class QDoubleSpinBox;

namespace tessaly::gui {

// The "3D show" window: three recorded quantities (or the time) and a
// sampling step, from which "Bulid" makes the surface the surface view
// shows. It closes itself once it has built one.
class Tfm3DSelect : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = "3D show";
  // Said instead of showing a surface with nothing on it.
  static constexpr const char* kNothingSampled = "There are no samples at multiples of Delta.";

  // The window reads the tabs while it is open; they must outlive it.
  Tfm3DSelect(const std::vector<simulation::GraphTab>& tabs, double delta, QWidget* parent = nullptr);

  // The surface "Bulid" made; empty until then.
  const std::optional<graphics::SurfaceData>& Built() const { return built_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Build();

  const std::vector<simulation::GraphTab>& tabs_;
  QComboBox* x_ = nullptr;
  QComboBox* y_ = nullptr;
  QComboBox* z_ = nullptr;
  QDoubleSpinBox* delta_ = nullptr;
  std::optional<graphics::SurfaceData> built_;
};

// Shows "3D show" modally; after a successful "Bulid" it has closed, and
// the surface view follows, also modally.
void Show3DSelect(QWidget* parent, const std::vector<simulation::GraphTab>& tabs, double delta);

}  // namespace tessaly::gui
