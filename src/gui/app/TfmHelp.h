#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace tessaly::gui {

// The help browser: the HTML manual found in the "help" folder beside the
// program, opened at the page of a help context.
class TfmHelp : public QWidget {
  Q_OBJECT

 public:
  explicit TfmHelp(QWidget* parent = nullptr);
  // Shows the page of the context (100: getting started; an unknown one: the
  // contents).
  void ShowContext(int context);
  QString CurrentPage() const;

  static QString PageOf(int context);
  static QString HelpFolder();

 private:
  QTextBrowser* browser_ = nullptr;
};

}  // namespace tessaly::gui
