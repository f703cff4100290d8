#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

namespace tessaly::gui {

// A list view's rows made on demand: the view asks for the rows it shows and
// only those are turned into text, so a graph of half a million markings is
// shown at once. The model knows only how many rows it shows (Show) and how
// to make one row's texts.
class TextRowsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using RowTexts = std::function<std::vector<std::string>(int row)>;

  TextRowsModel(RowTexts rowTexts, QObject* parent = nullptr);

  void SetHeaders(const QStringList& headers);
  // The column whose texts are right-aligned (the marking names).
  void SetRightAligned(int column) { rightAligned_ = column; }
  // The view shows `rows` rows from now on (0 empties it).
  void Show(int rows);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  RowTexts rowTexts_;
  QStringList headers_;
  int rows_ = 0;
  int rightAligned_ = -1;
  // The row last made: a view asks for each of a row's cells in turn.
  mutable int cachedRow_ = -1;
  mutable std::vector<std::string> cachedTexts_;
};

}  // namespace tessaly::gui
