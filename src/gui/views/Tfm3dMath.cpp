/*
 * Builds the surface view dialog around a SurfacePlot made from the surface data. A side panel of
 * rotate and zoom buttons, two check boxes and output buttons edits the plot's viewpoint and fill
 * flag, and every change schedules a repaint of the image area. The image area and the clipboard
 * bitmap draw the same plot through PaintPlot, a QtCanvas over a QPainter, at the image area's
 * size. The metafile is laid out at that same size, so each copy matches what is shown. A held
 * motion button repeats its step on a timer until it is released.
 */
#include "views/Tfm3dMath.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/NamedButton.h"
#include "editor/QtCanvas.h"
#include "text/TextFile.h"

namespace tessaly::gui {

namespace {

constexpr int kStartWidth = 760;
constexpr int kStartHeight = 560;
constexpr int kSmallestImageWidth = 240;
constexpr int kSmallestImageHeight = 200;

// Paints the plot into a rectangle from the top-left corner to `size`; the image area and Picture
// each pass their own size, so the plot scales to whichever target it is given.
void PaintPlot(const graphics::SurfacePlot& plot, QPainter& painter, QSize size) {
  painter.setRenderHint(QPainter::Antialiasing);
  QtCanvas canvas(painter);
  plot.Paint(canvas, {0, 0, static_cast<double>(size.width()), static_cast<double>(size.height())});
}

// The area the surface is painted in: always the whole of it, so the picture
// fits the window as it is resized.
class SurfaceImage final : public QWidget {
 public:
  SurfaceImage(const graphics::SurfacePlot& plot, QWidget* parent) : QWidget(parent), plot_(plot) {
    setObjectName("imSurface");
    setAccessibleName("Surface");
    setMinimumSize(kSmallestImageWidth, kSmallestImageHeight);
    // Expanding, together with stretch 1 in the layout, lets the image area take all the room the
    // panel leaves as the window grows.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    PaintPlot(plot_, painter, size());
  }

 private:
  // Refers to the dialog's own plot_, so each repaint draws the viewpoint and fill that the
  // controls last set.
  const graphics::SurfacePlot& plot_;
};

QCheckBox* CheckBox(const char* name, const char* caption, bool checked) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(name);
  box->setAccessibleName(caption);
  box->setChecked(checked);
  return box;
}

QGroupBox* Group(const char* name, const char* caption) {
  auto* group = new QGroupBox(caption);
  group->setObjectName(name);
  group->setAccessibleName(caption);
  return group;
}

}  // namespace

// The picture is drawn as soon as the window shows: nothing waits for it.
Tfm3dMath::Tfm3dMath(const graphics::SurfaceData& data, QWidget* parent) : QDialog(parent), plot_(data) {
  setObjectName("fm3dMath");
  setWindowTitle(QString::fromStdString(data.caption));
  // The grip is there because resizing the window rescales the picture.
  setSizeGripEnabled(true);

  QGroupBox* rotate = Group("gbRotate", "Rotate Viewpoint");
  auto* cross = new QGridLayout(rotate);
  // Up and down span both columns and are centred above and below left and right, forming a cross.
  cross->addWidget(MotionButton("btUp", "up", graphics::ViewMotion::Up), 0, 0, 1, 2, Qt::AlignHCenter);
  cross->addWidget(MotionButton("btLeft", "left", graphics::ViewMotion::Left), 1, 0);
  cross->addWidget(MotionButton("btRight", "right", graphics::ViewMotion::Right), 1, 1);
  cross->addWidget(MotionButton("btDown", "down", graphics::ViewMotion::Down), 2, 0, 1, 2, Qt::AlignHCenter);

  QGroupBox* zoom = Group("gbZoom", "Zoom Viewlens");
  auto* lens = new QHBoxLayout(zoom);
  lens->addWidget(MotionButton("btIn", "in", graphics::ViewMotion::In));
  lens->addWidget(MotionButton("btOut", "out", graphics::ViewMotion::Out));

  // Both boxes start from the plot's own state, so they agree with the first picture before any
  // toggle.
  trueAspectRatio_ = CheckBox("cbTrueAspectRatio", "TrueAspectRatio", plot_.Viewpoint().trueAspectRatio);
  fill_ = CheckBox("cbFill", "Fill", plot_.fill);
  QPushButton* clipboard = NamedButton("Clipboard", "btClipboard");
  QPushButton* save = NamedButton("Save To File...", "btSaveToFile");
  QPushButton* close = NamedButton("Close", "btClose");

  auto* panel = new QVBoxLayout;
  panel->addWidget(rotate);
  panel->addWidget(zoom);
  panel->addWidget(trueAspectRatio_);
  panel->addWidget(fill_);
  panel->addSpacing(8);
  panel->addWidget(clipboard);
  panel->addWidget(save);
  panel->addStretch(1);
  panel->addWidget(close);

  image_ = new SurfaceImage(plot_, this);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(panel);
  // Stretch 1 gives all extra width to the image area; the panel keeps its natural width.
  layout->addWidget(image_, 1);
  resize(kStartWidth, kStartHeight);

  // The timer only repeats steps; the first step comes from the press itself in MotionButton.
  motionTimer_.setInterval(kStepInterval);
  connect(&motionTimer_, &QTimer::timeout, this, &Tfm3dMath::Step);
  // Each toggle writes straight into the plot and repaints; the plot is the only place the setting
  // is kept.
  connect(trueAspectRatio_, &QCheckBox::toggled, this, [this](bool on) {
    plot_.Viewpoint().trueAspectRatio = on;
    Redraw();
  });
  connect(fill_, &QCheckBox::toggled, this, [this](bool on) {
    plot_.fill = on;
    Redraw();
  });
  connect(clipboard, &QPushButton::clicked, this, &Tfm3dMath::CopyToClipboard);
  connect(save, &QPushButton::clicked, this, &Tfm3dMath::AskAndSave);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // Initial focus on Close, so a key press in the new window does not start a motion or a save.
  close->setFocus();
}

// A press makes the first step at once and starts the steps that follow;
// the release stops them.
QPushButton* Tfm3dMath::MotionButton(const char* name, const char* caption, graphics::ViewMotion motion) {
  QPushButton* button = NamedButton(caption, name);
  connect(button, &QPushButton::pressed, this, [this, motion] {
    // Set before Step and before the timer starts because every later timeout reads motion_ to
    // know which way to move; at kStepInterval of 25 ms a held button steps about 40 times a
    // second.
    motion_ = motion;
    Step();
    motionTimer_.start();
  });
  // Stops only the timer; motion_ keeps its last value, which matters nowhere since Step runs only
  // on a press or a timeout.
  connect(button, &QPushButton::released, &motionTimer_, &QTimer::stop);
  return button;
}

void Tfm3dMath::Step() {
  plot_.Viewpoint().Step(motion_);
  Redraw();
}

// update() only schedules a paint, so several steps between two paints give one repaint that shows
// the latest viewpoint.
void Tfm3dMath::Redraw() { image_->update(); }

QImage Tfm3dMath::Picture() const {
  // RGB32 has no alpha and starts uninitialised, so it is filled white before painting; the image
  // area's size gives the clipboard the same framing as the window.
  QImage picture(image_->size(), QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  PaintPlot(plot_, painter, picture.size());
  return picture;
}

void Tfm3dMath::CopyToClipboard() { QApplication::clipboard()->setImage(Picture()); }

bool Tfm3dMath::SaveMetafile(const QString& file) {
  QtTextMeasurer measurer;
  // The metafile is laid out at the image area's pixel size, with the measurer supplying the text
  // measurements the plot needs.
  const std::string bytes = plot_.Metafile(image_->width(), image_->height(), measurer);
  try {
    // Only a TextFileError is caught and shown; any other exception passes on to the caller.
    text::ReplaceFileContents(file.toStdString(), bytes);
    return true;
  } catch (const text::TextFileError& error) {
    QMessageBox::critical(this, "Error", QString::fromStdString(error.what()));
    return false;
  }
}

void Tfm3dMath::AskAndSave() {
  QFileDialog files(this, "Save To File", QString(), "Windows Enhanced Metafile (*.emf)");
  files.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without a suffix gets ".emf" appended.
  files.setDefaultSuffix("emf");
  // Cancelling, or accepting with nothing selected, writes nothing.
  if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty()) return;
  // The result is dropped because SaveMetafile has already shown any error itself.
  SaveMetafile(files.selectedFiles().first());
}

void ShowSurface(QWidget* parent, const graphics::SurfaceData& data) {
  // On the stack, so the window and its plot are destroyed as soon as exec returns.
  Tfm3dMath view(data, parent);
  view.exec();
}

}  // namespace tessaly::gui
