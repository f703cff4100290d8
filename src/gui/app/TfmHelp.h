#pragma once

#include <QList>
#include <QString>
#include <QUrl>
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
  // The page shown, with the section it was opened at.
  QUrl Source() const;

  // The page of a context, relative to the help folder, with the section's
  // anchor for contexts that have one.
  static QString PageOf(int context);
  // Every context that has a page of its own.
  static QList<int> Contexts();
  static QString HelpFolder();

 private:
  // Any context without a page of its own shows the contents.
  static constexpr int kContentsContext = 0;
  QWidget* BuildButtons();

  QTextBrowser* browser_ = nullptr;
};

}  // namespace tessaly::gui
