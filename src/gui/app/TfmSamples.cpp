/*
 * Lists the sample nets of a SamplesSession and hands the user's choice back to it. Refresh reads
 * the session's file names again and rebuilds one model row per name, in the session's order, so a
 * row number is also the session's index. Load, a double click and Enter pass the selected row, or
 * none, to the session's Load. Delete passes it to Delete and then refreshes. Showing and hiding
 * the window emit visibilityChanged.
 */
#include "app/TfmSamples.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "app/SamplesGlyphs.h"

namespace tessaly::gui {
namespace {

// A row: the selection's highlight, the file glyph 2 pixels in from the
// row's corner, and the name 8 pixels after the glyph's width.
class SampleRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The style draws the background and highlight with text and icon removed. The glyph and the
  // name are then painted at this delegate's own offsets.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = QIcon();
    option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
    const QRect row = option.rect;
    const QSize glyph = option.decorationSize;
    index.data(Qt::DecorationRole).value<QIcon>().paint(painter, QRect(row.topLeft() + QPoint(2, 2), glyph));
    const bool selected = option.state & QStyle::State_Selected;
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(row.adjusted(glyph.width() + 8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      index.data(Qt::DisplayRole).toString());
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The base class gives the width; every row gets the same fixed height.
    return {QStyledItemDelegate::sizeHint(option, index).width(), TfmSamples::kRowHeight};
  }
};

}  // namespace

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
  list_->setItemDelegate(new SampleRowDelegate(list_));
  list_->installEventFilter(this);
  // With nothing selected the session receives an empty row and decides what to do with it.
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
  // Clearing the model also drops the selection, so after a refresh no row is chosen.
  model_->clear();
  const QIcon glyph = FileGlyph();
  for (const std::string& name : session_.Files()) {
    model_->appendRow(new QStandardItem(glyph, QString::fromStdString(name)));
  }
}

void TfmSamples::SetFolder(std::filesystem::path folder) {
  session_.SetFolder(std::move(folder));
  Refresh();
}

std::optional<int> TfmSamples::CurrentRow() const {
  // QListView allows one selection by default, so the first selected index is the chosen row.
  const QModelIndexList chosen = list_->selectionModel()->selectedIndexes();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.front().row();
}

void TfmSamples::showEvent(QShowEvent* event) {
  // The list is read from the folder before the window appears, so files added while it was hidden
  // show up.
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
    // Enter without a chosen row is not consumed and goes on to the list's normal handling.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && CurrentRow()) {
      session_.Load(CurrentRow());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tessaly::gui
