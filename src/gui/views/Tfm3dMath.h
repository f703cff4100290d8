#pragma once

#include <QDialog>
#include <QImage>
#include <QTimer>

#include "graphics/SurfaceData.h"
#include "graphics/SurfacePlot.h"

class QCheckBox;
class QPushButton;

namespace tessaly::gui {

// The surface view: a coloured 3-D surface over an x-y grid, turned and
// zoomed with buttons that keep moving while held. The core plot does the
// drawing; this window maps its controls onto the plot's viewpoint and
// paints it through a QtCanvas, into the window, a bitmap for the clipboard
// or an Enhanced Metafile.
class Tfm3dMath : public QDialog {
  Q_OBJECT

 public:
  // Milliseconds between two steps of a held button.
  static constexpr int kStepInterval = 25;

  explicit Tfm3dMath(const graphics::SurfaceData& data, QWidget* parent = nullptr);

  const graphics::SurfacePlot& Plot() const { return plot_; }
  // The picture as the image area shows it, at the area's size.
  QImage Picture() const;
  // Writes the picture at the image area's size to `file` as an Enhanced
  // Metafile. On failure the error is shown, any old file is left as it was,
  // and the answer is false.
  bool SaveMetafile(const QString& file);

 private:
  QPushButton* MotionButton(const char* name, const char* caption, graphics::ViewMotion motion);
  void Step();
  void Redraw();
  void CopyToClipboard();
  void AskAndSave();

  graphics::SurfacePlot plot_;
  QWidget* image_ = nullptr;
  QCheckBox* trueAspectRatio_ = nullptr;
  QCheckBox* fill_ = nullptr;
  // What the held button does, step after step, until it is released.
  QTimer motionTimer_;
  graphics::ViewMotion motion_ = graphics::ViewMotion::Left;
};

// Shows the surface view modally and destroys it afterwards.
void ShowSurface(QWidget* parent, const graphics::SurfaceData& data);

}  // namespace tessaly::gui
