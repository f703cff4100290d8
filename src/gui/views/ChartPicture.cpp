/*
 * Grabs a chart view as a pixmap with its view, chart and legend backgrounds painted white, for
 * the clipboard or a user-chosen file. WhiteChart swaps the brushes in its constructor and
 * restores them in its destructor, so the view gets its colours back once the grab returns or
 * throws.
 */
#include "views/ChartPicture.h"

#include <QApplication>
#include <QBrush>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QLegend>
#include <QMessageBox>

namespace tessaly::gui {

namespace {

// White chart for as long as it lives; the colours it found come back after.
class WhiteChart {
 public:
  // All three brushes are read before any is set white, so the destructor restores the colours the
  // view had.
  explicit WhiteChart(QChartView& view)
      : view_(view),
        viewBrush_(view.backgroundBrush()),
        chartBrush_(view.chart()->backgroundBrush()),
        legendBrush_(view.chart()->legend()->brush()) {
    view_.setBackgroundBrush(Qt::white);
    view_.chart()->setBackgroundBrush(Qt::white);
    view_.chart()->legend()->setBrush(Qt::white);
  }
  ~WhiteChart() {
    view_.setBackgroundBrush(viewBrush_);
    view_.chart()->setBackgroundBrush(chartBrush_);
    view_.chart()->legend()->setBrush(legendBrush_);
  }
  WhiteChart(const WhiteChart&) = delete;
  WhiteChart& operator=(const WhiteChart&) = delete;

 private:
  QChartView& view_;
  QBrush viewBrush_, chartBrush_, legendBrush_;
};

}  // namespace

QPixmap ChartPicture(QChartView& view) {
  WhiteChart white(view);
  // The grab happens while `white` is alive; the colours come back as the function returns.
  return view.grab();
}

void CopyChartToClipboard(QChartView& view) { QApplication::clipboard()->setPixmap(ChartPicture(view)); }

bool SaveChartPicture(QWidget* parent, QChartView& view, const PictureDialog& dialog) {
  QFileDialog files(parent, dialog.title, dialog.startDirectory, dialog.filter);
  files.setAcceptMode(QFileDialog::AcceptSave);
  files.setDefaultSuffix(dialog.defaultSuffix);
  // A cancelled dialog returns false without any message.
  if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty()) return false;
  const QString file = files.selectedFiles().first();
  // The format follows the file's suffix; a name typed without one gets the default suffix.
  if (ChartPicture(view).save(file)) return true;
  QMessageBox::critical(parent, "Error", "Cannot write the file \"" + file + "\"");
  return false;
}

}  // namespace tessaly::gui
