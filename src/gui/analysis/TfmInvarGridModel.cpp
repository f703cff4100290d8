/*
 * Shows a copy of a matrix in a Qt table view. Show swaps the copy in under a model reset. Row and
 * column counts come from the copy's size. Each cell is its entry in the general number format,
 * aligned right. The header sections read the label lists one entry past the corner.
 */
#include "analysis/TfmInvarGridModel.h"

#include <cstddef>

#include "text/NumberFormat.h"

namespace tessaly::gui {

namespace {

// Entry 0 of a label list is the corner cell, so section s has label s+1.
QVariant Label(const std::vector<std::string>& labels, int section) {
  // Section 0 reads entry 1. A section past the end of the list, for example section 2 of a list
  // of 3 labels (index 3), gets an empty header instead of reading out of range.
  const auto index = static_cast<std::size_t>(section) + 1;
  return index < labels.size() ? QString::fromStdString(labels[index]) : QString();
}

}  // namespace

void InvariantsGridModel::Show(const invariants::T2DMatrix& matrix) {
  beginResetModel();
  matrix_ = matrix;
  endResetModel();
}

int InvariantsGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : matrix_.Rows(); }

int InvariantsGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : matrix_.Cols();
}

QVariant InvariantsGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(text::FormatGeneral(matrix_.Get(index.row(), index.column())));
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default: return {};
  }
}

QVariant InvariantsGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  return orientation == Qt::Horizontal ? Label(matrix_.ColLabels(), section) : Label(matrix_.RowLabels(), section);
}

}  // namespace tessaly::gui
