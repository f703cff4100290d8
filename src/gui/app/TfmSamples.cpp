#include "app/TfmSamples.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "app/SamplesGlyphs.h"

namespace tessaly::gui {

TfmSamples::TfmSamples(Host& host, std::filesystem::path folder, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), session_(host, std::move(folder)) {
  setObjectName("fmSamples");
  setWindowTitle(kCaption);
  setAccessibleName(kCaption);
  model_ = new QStandardItemModel(this);
  list_ = new QListView(this);
  list_->setObjectName("lbSamples");
  list_->setAccessibleName("Samples");
  list_->setModel(model_);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setIconSize(QSize(16, 16));
  list_->setSpacing(0);
  list_->installEventFilter(this);
  connect(list_, &QListView::doubleClicked, this, [this] { session_.Load(CurrentRow()); });
  auto* load = new QPushButton("Load", this);
  load->setObjectName("btLoad");
  load->setAccessibleName("Load");
  connect(load, &QPushButton::clicked, this, [this] { session_.Load(CurrentRow()); });
  auto* remove = new QPushButton("Delete", this);
  remove->setObjectName("btDelete");
  remove->setAccessibleName("Delete");
  connect(remove, &QPushButton::clicked, this, [this] {
    session_.Delete(CurrentRow());
    Refresh();
  });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(load);
  buttons->addWidget(remove);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(list_);
  layout->addLayout(buttons);
  resize(220, 260);
  Refresh();
}

void TfmSamples::Refresh() {
  session_.Refresh();
  model_->clear();
  const QIcon glyph = FileGlyph();
  for (const std::string& name : session_.Files()) {
    auto* item = new QStandardItem(glyph, QString::fromStdString(name));
    item->setSizeHint(QSize(0, kRowHeight));
    model_->appendRow(item);
  }
}

void TfmSamples::SetFolder(std::filesystem::path folder) {
  session_.SetFolder(std::move(folder));
  Refresh();
}

std::optional<int> TfmSamples::CurrentRow() const {
  const QModelIndexList chosen = list_->selectionModel()->selectedIndexes();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.front().row();
}

void TfmSamples::showEvent(QShowEvent* event) {
  Refresh();
  QWidget::showEvent(event);
  emit visibilityChanged(true);
}

void TfmSamples::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  emit visibilityChanged(false);
}

// Enter on a chosen row loads it, as a double click does.
bool TfmSamples::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && CurrentRow()) {
      session_.Load(CurrentRow());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tessaly::gui
