/*
 * Maps F1 presses to help pages. The event filter finds the context of the pressed widget by
 * walking up its parents as far as its window, checking each against a table of window classes.
 * ShowHelp reuses the program's open help window or makes one owned by the outermost ancestor. A
 * zero context lets the key through, so a window can answer F1 itself.
 */
#include "app/HelpKey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "analysis/TStohAnalyze.h"
#include "analysis/TTransAnalyze.h"
#include "analysis/TfmAddElem.h"
#include "app/HelpContexts.h"
#include "app/TfmEditObjectsProperties.h"
#include "app/TfmHelp.h"
#include "app/TfmMain.h"
#include "app/TfmSamples.h"
#include "editor/TComponentPalette.h"
#include "editor/TfmDesignerForm.h"
#include "editor/TfmFormulaEditor.h"
#include "editor/TfmPropertyInspector.h"
#include "simulation/TfmSimlation.h"
#include "views/TChartForm.h"
#include "views/Tfm2DShow.h"
#include "views/Tfm3DSelect.h"
#include "views/Tfm3dMath.h"

namespace tessaly::gui {

namespace {

struct WindowContext {
  const QMetaObject* window;
  int context;
};

const WindowContext kWindows[] = {
    {&TfmMain::staticMetaObject, help::kMainWindow},
    {&TComponentPalette::staticMetaObject, help::kPalette},
    {&TfmDesignerForm::staticMetaObject, help::kDesigner},
    {&TfmPropertyInspector::staticMetaObject, help::kInspector},
    {&TfmFormulaEditor::staticMetaObject, help::kFormulaEditor},
    {&TfmEditObjectsProperties::staticMetaObject, help::kObjectProperties},
    {&TfmSamples::staticMetaObject, help::kSamples},
    {&TfmSimlation::staticMetaObject, help::kSimulation},
    {&Tfm2DShow::staticMetaObject, help::kGraph2D},
    {&Tfm3DSelect::staticMetaObject, help::kShow3D},
    {&Tfm3dMath::staticMetaObject, help::kSurface},
    {&TChartForm::staticMetaObject, help::kBigChart},
    {&TStohAnalyze::staticMetaObject, help::kSteadyState},
    {&TTransAnalyze::staticMetaObject, help::kTransient},
};

int OwnContext(const QWidget* widget) {
  // The measure dialog's page follows the kind it shows.
  if (const auto* measure = qobject_cast<const TfmAddElem*>(widget)) return measure->HelpContext();
  for (const WindowContext& entry : kWindows) {
    // The match is by exact class: a subclass of a listed window has its own meta-object, so it is
    // not found here.
    if (widget->metaObject() == entry.window) return entry.context;
  }
  return 0;
}

TfmHelp* ProgramHelp() {
  // The first top-level help window found is reused, so repeated F1 presses share one window.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* help = qobject_cast<TfmHelp*>(window)) return help;
  }
  return nullptr;
}

}  // namespace

void ShowHelp(QWidget* from, int context) {
  TfmHelp* help = ProgramHelp();
  if (help == nullptr) {
    // Made beside the outermost window, so it outlives any dialog it was
    // asked from.
    QWidget* owner = from;
    while (owner->parentWidget() != nullptr) owner = owner->parentWidget();
    help = new TfmHelp(owner);
  }
  help->ShowContext(context);
}

int HelpContextOf(const QWidget* widget) {
  for (; widget != nullptr; widget = widget->parentWidget()) {
    // A context of 0 means none, and the walk goes on to the parent. A window without a context
    // ends the walk with 0, which leaves F1 to that window.
    if (const int context = OwnContext(widget)) return context;
    // A dialog's parent is the window that opened it, not a part of it.
    if (widget->isWindow()) return 0;
  }
  return 0;
}

bool HelpKey::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) {
    return false;
  }
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr) return false;
  const int context = HelpContextOf(widget);
  // Returning false passes F1 on to the widget. True swallows the press once help has been shown.
  if (context == 0) return false;
  ShowHelp(widget, context);
  return true;
}

}  // namespace tessaly::gui
