#pragma once

#include <QAbstractTableModel>

#include "analysis/invariants/T2DMatrix.h"

namespace tessaly::gui {

// The grid of the structural analysis window: a matrix's entries in the
// general number format, its column labels as the fixed header row and its
// row labels as the fixed header column (the corner stays empty).
//
// It keeps its own copy of the matrix it shows, so that the grid can repaint
// while an elimination is changing the window's matrices.
class InvariantsGridModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  void Show(const invariants::T2DMatrix& matrix);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  invariants::T2DMatrix matrix_;
};

}  // namespace tessaly::gui
