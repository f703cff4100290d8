#pragma once

#include <QAbstractTableModel>

namespace tessaly::simulation {
class SimulationHistory;
}

namespace tessaly::gui {

// The history table's rows as a view shows them, read straight from the
// session's history: no copy, no item per cell. Follow() tells the view what
// changed since it last looked, so that a long run only adds rows.
class HistoryTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit HistoryTableModel(const simulation::SimulationHistory& history, QObject* parent = nullptr);

  // After a step or RESET: new rows are inserted and the fired column of the
  // row before them updated; a history that shrank is shown afresh.
  void Follow();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const simulation::SimulationHistory& history_;
  int shownRows_ = 0;
};

}  // namespace tessaly::gui
