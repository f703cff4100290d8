/*
 * A flat table model whose cells come from a callback. Show and SetHeaders reset the model and
 * forget the cached row, and data builds one row's texts at a time, keeping the last one for the
 * following cells.
 */
#include "analysis/TextRowsModel.h"

#include <utility>

namespace tessaly::gui {

TextRowsModel::TextRowsModel(RowTexts rowTexts, QObject* parent)
    : QAbstractTableModel(parent), rowTexts_(std::move(rowTexts)) {}

void TextRowsModel::SetHeaders(const QStringList& headers) {
  beginResetModel();
  headers_ = headers;
  // After a reset a row index may name different data, so the cache is dropped.
  cachedRow_ = -1;
  endResetModel();
}

void TextRowsModel::Show(int rows) {
  beginResetModel();
  rows_ = rows;
  cachedRow_ = -1;
  endResetModel();
}

// A flat table: no item has children.
int TextRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int TextRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant TextRowsModel::data(const QModelIndex& index, int role) const {
  // Rows past the shown count get nothing, even if the callback could make them.
  if (!index.isValid() || index.row() >= rows_) return {};
  // Alignment is answered before the cache, so it never builds texts.
  if (role == Qt::TextAlignmentRole && index.column() == rightAligned_) {
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  // A view asks for a row's cells one by one: for the three cells of row 5 the callback runs once.
  if (cachedRow_ != index.row()) {
    cachedTexts_ = rowTexts_(index.row());
    cachedRow_ = index.row();
  }
  const auto column = static_cast<std::size_t>(index.column());
  // A row with fewer texts than columns shows empty cells.
  return column < cachedTexts_.size() ? QString::fromStdString(cachedTexts_[column]) : QString();
}

QVariant TextRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only horizontal display headers are given; rows have no header text.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headers_.size()) {
    return {};
  }
  return headers_[section];
}

}  // namespace tessaly::gui
