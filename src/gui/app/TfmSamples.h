#pragma once

#include <QWidget>

#include "model/SamplesSession.h"

class QListView;
class QPushButton;
class QStandardItemModel;

namespace tessaly {
class Host;
}

namespace tessaly::gui {

// The "Samples" window: the example nets beside the program, loaded with
// Load, a double click or Enter, removed with Delete. What the buttons do is
// the session's; the window shows its list. It stays above the other
// windows, and tells the main window when it is shown or closed so that the
// main window's button shows an open or a closed book.
class TfmSamples : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = "Samples";
  // Each row: the file glyph 2 pixels in, the name 8 pixels after it.
  static constexpr int kRowHeight = 22;

  TfmSamples(Host& host, std::filesystem::path folder, QWidget* parent = nullptr);

  model::SamplesSession& Session() { return session_; }
  QListView& List() { return *list_; }
  void Refresh();
  // Lists another folder (the program's own one is the usual).
  void SetFolder(std::filesystem::path folder);

 signals:
  void visibilityChanged(bool visible);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::optional<int> CurrentRow() const;

  model::SamplesSession session_;
  QStandardItemModel* model_ = nullptr;
  QListView* list_ = nullptr;
};

}  // namespace tessaly::gui
