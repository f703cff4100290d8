/*
 * Exposes the session's history rows to a table view without copying them, keeping only the count
 * of rows the view has been told about. Follow compares that count with the history's size and
 * announces a reset, an insertion with an update of the previous last row's fired cell, or
 * nothing. data reads cells straight from the history, guarded against a history that shrank
 * before Follow ran.
 */
#include "simulation/HistoryTableModel.h"

#include "simulation/SimulationHistory.h"

namespace tessaly::gui {

namespace {
constexpr int kFiredColumn = 6;
}

// Rows already in the history count as shown from the start, so Follow announces only later ones.
HistoryTableModel::HistoryTableModel(const simulation::SimulationHistory& history, QObject* parent)
    : QAbstractTableModel(parent), history_(history), shownRows_(static_cast<int>(history.Rows().size())) {}

void HistoryTableModel::Follow() {
  const int rows = static_cast<int>(history_.Rows().size());
  // A shorter history cannot be described as removed rows here, so the view reloads everything.
  if (rows < shownRows_) {
    beginResetModel();
    shownRows_ = rows;
    endResetModel();
    return;
  }
  if (rows == shownRows_) return;
  // A new row fills in the fired column of the row before it.
  if (shownRows_ > 0) {
    // The row that was last until now gets its fired cell re-read, because that cell fills in only
    // once a later row exists.
    const QModelIndex fired = index(shownRows_ - 1, kFiredColumn);
    emit dataChanged(fired, fired, {Qt::DisplayRole});
  }
  // With 3 rows shown and 5 in the history, rows 3 and 4 are inserted.
  beginInsertRows({}, shownRows_, rows - 1);
  shownRows_ = rows;
  endInsertRows();
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_; }

int HistoryTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(simulation::kHistoryHeaders.size());
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= shownRows_) return {};
  // RESET empties the history before the view hears of it.
  const auto& rows = history_.Rows();
  if (static_cast<std::size_t>(index.row()) >= rows.size()) return {};
  const auto& row = rows[static_cast<std::size_t>(index.row())];
  // The column indexes the row's cells directly, so each row needs at least as many cells as there
  // are headers.
  return QString::fromStdString(row[static_cast<std::size_t>(index.column())]);
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Headers wider than their columns show whole as a tool tip.
  if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || orientation != Qt::Horizontal) return {};
  if (section < 0 || section >= columnCount()) return {};
  return QString(simulation::kHistoryHeaders[static_cast<std::size_t>(section)]);
}

}  // namespace tessaly::gui
