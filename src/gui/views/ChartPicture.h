#pragma once

#include <QPixmap>
#include <QString>

class QWidget;
class QChartView;

namespace tessaly::gui {

// A chart as a picture for the clipboard or a file: its panel, title area and
// legend are painted white for the picture, and the face colour is put back
// afterwards, whatever happens in between.
QPixmap ChartPicture(QChartView& view);

void CopyChartToClipboard(QChartView& view);

// How the picture save dialog asks for a file.
struct PictureDialog {
  QString title = "Save picture";
  QString filter = "Bitmaps (*.bmp);;PNG pictures (*.png)";
  QString defaultSuffix = "bmp";
  QString startDirectory;  // empty: the current directory
};

// Asks for a file name and saves the chart there. False when the user
// cancelled or the file could not be written (the error has then been shown).
bool SaveChartPicture(QWidget* parent, QChartView& view, const PictureDialog& dialog = {});

}  // namespace tessaly::gui
