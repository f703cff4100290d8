/*
 * Builds the program's main window, a strip across the top of the screen whose menus and toolbar
 * drive the other windows. A NetFileSession holds the one document and runs the file commands. It
 * calls back into this window for its questions and file dialogs, and for re-pointing the designer
 * and the inspector when the document is replaced. Each command ends by updating the designer's
 * caption or canvas. The analysis and simulation windows run modally over the document; a scope
 * guard hands the canvas back however they end. The reachability window's result decides which
 * performance analyses the menu offers.
 */
#include "app/TfmMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QCoreApplication>
#include <QPainter>
#include <cmath>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

#include "analysis/TfmAnalyze_1.h"
#include "analysis/TStohAnalyze.h"
#include "analysis/reachability/GraphFile.h"
#include "host/ProgramFolder.h"
#include "analysis/TTransAnalyze.h"
#include "analysis/TfmInvar.h"
#include "app/TfmEditObjectsProperties.h"
#include "app/HelpContexts.h"
#include "app/HelpKey.h"
#include "app/TfmHelp.h"
#include "app/SamplesGlyphs.h"
#include "app/TfmSamples.h"
#include "editor/DesignerCanvas.h"
#include "editor/QtCanvas.h"
#include "editor/TComponentPalette.h"
#include "editor/TfmDesignerForm.h"
#include "editor/TfmPropertyInspector.h"
#include "model/ClassRegistry.h"
#include "model/DesignerCaption.h"
#include "model/NetPicture.h"
#include "simulation/TfmSimlation.h"

namespace tessaly::gui {
namespace {

// The exchange format of other Petri net tools.
constexpr const char* kPnmlFilter = "PNML files (*.pnml)";

}  // namespace

// The measurer is built in the initializer list because the file session, created in the body, is
// given a reference to it. The file session must exist before the designer and the inspector,
// which are handed its document.
TfmMain::TfmMain(QWidget* parent) : QMainWindow(parent), measurer_(std::make_unique<QtTextMeasurer>()) {
  setObjectName("fmMain");
  setWindowTitle(kCaption);
  model::RegisterStandardClasses();
  host_.SetParent(this);
  files_ = std::make_unique<model::NetFileSession>(host_, *measurer_);
  designer_ = new TfmDesignerForm(Document(), this);
  inspector_ = new TfmPropertyInspector(Document(), this);
  samples_ = new TfmSamples(host_, model::SamplesSession::ProgramSamplesFolder(), this);
  // A sample chosen in the Samples window is read by the file session, and the designer's caption
  // then names it.
  samples_->Session().load = [this](const std::string& path) {
    const bool loaded = files_->LoadSample(path);
    ShowCaption();
    return loaded;
  };
  // Open, New and the other commands may replace the document object, so both views are pointed at
  // the new one each time.
  files_->onDocumentReplaced = [this] {
    designer_->ShowDocument(Document());
    inspector_->ShowDocument(Document());
  };
  files_->askSaveChanges = [this] {
    return QMessageBox::question(this, "Confirm", model::kSaveChangesQuestion, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
  };
  files_->askOpenPath = [this] {
    return QFileDialog::getOpenFileName(this, "Open", QString::fromStdString(files_->LastFolder()),
                                        "Petri Net v2 (*.pn2);;All files (*)")
        .toStdString();
  };
  // Choosing the "Meta File" filter sets the answer's second field; the path is returned as typed.
  files_->askSavePath = [this] {
    QString filter;
    const QString path = QFileDialog::getSaveFileName(this, "Save", QString::fromStdString(files_->LastFolder()),
                                                      "Petri Net v2 (*.pn2);;Meta File (*.emf);;All Files (*)", &filter);
    return model::NetFileSession::SaveAnswer{path.toStdString(), filter.startsWith("Meta File")};
  };
  files_->askPnmlOpenPath = [this] {
    return QFileDialog::getOpenFileName(this, "Import PNML", QString::fromStdString(files_->LastFolder()),
                                        kPnmlFilter)
        .toStdString();
  };
  files_->askPnmlSavePath = [this] {
    return QFileDialog::getSaveFileName(this, "Export PNML", QString::fromStdString(files_->LastFolder()),
                                        kPnmlFilter)
        .toStdString();
  };
  // No metafile is written to disk here: the session's metafile save ends in the clipboard copy.
  files_->onMetafileWritten = [this] { CopyToClipboard(); };
  ShowCaption();
  BuildMenus();
  // The strip across the top of the screen, as wide as the screen.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    setGeometry(screen->availableGeometry().left(), screen->availableGeometry().top(),
                screen->availableGeometry().width(), sizeHint().height());
  }
  // Comes after BuildMenus because the toolbar looks up the New, Open and Save actions by their
  // object names.
  BuildToolBar();
}

// The inspector and the designer window go first, while the document they
// show still exists.
TfmMain::~TfmMain() {
  // Children are deleted here, before the file session held by files_ is destroyed with the
  // members. Deleting a child also removes it from this window's children, so QObject's own
  // cleanup does not delete it a second time.
  delete samples_;
  samples_ = nullptr;
  delete inspector_;
  inspector_ = nullptr;
  delete designer_;
  designer_ = nullptr;
}

void TfmMain::BuildMenus() {
  BuildFileMenu();
  BuildEditMenu();
  BuildAnalysisMenu();
  BuildHelpMenu();
}

void TfmMain::BuildFileMenu() {
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("mnFile");
  // An empty key sequence means no shortcut. The object names given here are looked up by
  // BuildToolBar, and renaming "anNew", "acOpen" or "acSave" leaves that lookup with nothing.
  auto add = [&](const char* text, const char* name, QKeySequence shortcut, auto handler) {
    QAction* action = file->addAction(text);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  add("&New", "anNew", QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
    files_->New();
    // The designer window is placed again below the strip after a new document.
    PlaceDesigner();
    ShowCaption();
  });
  add("&Open...", "acOpen", QKeySequence(Qt::CTRL | Qt::Key_O), [this] {
    files_->Open();
    ShowCaption();
  });
  add("&Save", "acSave", QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
    files_->Save();
    ShowCaption();
    // A save may have written into the samples folder, so a visible samples list is read again.
    RefreshSamples();
  });
  add("Save &As...", "acSaveAsGraf", QKeySequence(), [this] {
    files_->SaveAs();
    ShowCaption();
    RefreshSamples();
  });
  add("&Import PNML...", "acImportPnml", QKeySequence(), [this] {
    files_->ImportPnml();
    ShowCaption();
  });
  add("Export P&NML...", "acExportPnml", QKeySequence(), [this] { files_->ExportPnml(); });
  QAction* newWindow = file->addAction("New &Window");
  newWindow->setObjectName("acNewWindow");
  connect(newWindow, &QAction::triggered, this,
          [] { QProcess::startDetached(QCoreApplication::applicationFilePath(), QStringList()); });
  QMenu* exportMenu = file->addMenu("&Export");
  QAction* bitmap = exportMenu->addAction("As &Bitmap...");
  bitmap->setObjectName("acExportBitmap");
  connect(bitmap, &QAction::triggered, this, &TfmMain::ExportBitmap);
  file->addSeparator();
  // close() goes through closeEvent, so unsaved changes are settled before the program ends.
  exitAction_ = add("E&xit", "acExit", QKeySequence(Qt::ALT | Qt::Key_F4), [this] { close(); });
}

// Undo and the clipboard commands of a text editor stand in the menu
// disabled: objects are deleted with the Delete key on the canvas.
void TfmMain::BuildEditMenu() {
  QMenu* edit = menuBar()->addMenu("&Edit");
  edit->setObjectName("mnEdit");
  const std::pair<const char*, QKeySequence> disabled[] = {
      {"&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z)}, {"&Repeat", QKeySequence()},
      {"Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X)},  {"&Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
      {"&Paste", QKeySequence(Qt::CTRL | Qt::Key_V)}, {"Paste &Special...", QKeySequence()}};
  for (const auto& [text, shortcut] : disabled) {
    QAction* action = edit->addAction(text);
    action->setShortcut(shortcut);
    action->setEnabled(false);
  }
  edit->addSeparator();
  // F11 toggles the inspector from any of the program's windows.
  QMenu* view = menuBar()->addMenu("&View");
  view->setObjectName("mnView");
  QAction* inspector = view->addAction("Object &Inspector");
  inspector->setObjectName("acObjectInspector");
  inspector->setShortcut(QKeySequence(Qt::Key_F11));
  inspector->setShortcutContext(Qt::ApplicationShortcut);
  connect(inspector, &QAction::triggered, this, [this] { inspector_->Toggle(); });
  QAction* samples = view->addAction("&Samples");
  samples->setObjectName("acSamples");
  connect(samples, &QAction::triggered, this, &TfmMain::ToggleSamples);
  QAction* copy = edit->addAction("Copy to C&lipboard");
  copy->setObjectName("acCopyToClipboard");
  connect(copy, &QAction::triggered, this, &TfmMain::CopyToClipboard);
  QAction* objectsProperty = edit->addAction("Object's &Property");
  objectsProperty->setObjectName("acObjectsProperty");
  connect(objectsProperty, &QAction::triggered, this, &TfmMain::EditObjectsProperties);
}

void TfmMain::BuildAnalysisMenu() {
  QMenu* analysis = menuBar()->addMenu("&Analysis");
  analysis->setObjectName("mnAnalysis");
  QAction* reachability = analysis->addAction("Reachability graph");
  reachability->setObjectName("acReachabilityGraph");
  connect(reachability, &QAction::triggered, this, &TfmMain::ReachabilityGraph);
  QAction* structural = analysis->addAction("Structural analysis");
  structural->setObjectName("acStructuralAnalysis");
  connect(structural, &QAction::triggered, this, &TfmMain::StructuralAnalysis);
  performanceMenu_ = analysis->addMenu("Performance analysis");
  performanceMenu_->setObjectName("mnPerformanceAnalysis");
  // Kept as members so ShowAvailability can enable or disable them after each reachability run.
  steadyAction_ = performanceMenu_->addAction("Steady Analysis");
  steadyAction_->setObjectName("acSteadyAnalysis");
  transientAction_ = performanceMenu_->addAction("Transient Analysis");
  transientAction_->setObjectName("acTransientAnalysis");
  connect(steadyAction_, &QAction::triggered, this, &TfmMain::SteadyAnalysis);
  connect(transientAction_, &QAction::triggered, this, &TfmMain::TransientAnalysis);
  // Before any reachability run both flags are false, so the performance submenu starts disabled.
  ShowAvailability();
}

void TfmMain::ShowAvailability() {
  // Both the submenu and its entry in the Analysis menu are disabled together. Transient analysis
  // has no condition of its own: the submenu's state alone decides whether it can be reached.
  performanceMenu_->setEnabled(availability_.performance);
  performanceMenu_->menuAction()->setEnabled(availability_.performance);
  steadyAction_->setEnabled(availability_.steady);
  transientAction_->setEnabled(true);
}

void TfmMain::BuildHelpMenu() {
  QMenu* help = menuBar()->addMenu("&Help");
  help->setObjectName("mnHelp");
  help_ = new TfmHelp(this);
  // The filter is installed on the application, so it sees the events of every window, not only
  // this one. It is parented to this window and is deleted with it.
  qApp->installEventFilter(new HelpKey(this));
  QAction* manual = help->addAction("&Help");
  manual->setObjectName("acHelp");
  connect(manual, &QAction::triggered, this, [this] { help_->ShowContext(help::kGettingStarted); });
  QAction* about = help->addAction("&About");
  about->setObjectName("acAbout");
  connect(about, &QAction::triggered, this, [this] {
    QMessageBox::about(this, "About Tessaly", "Tessaly\nv. 1.1 Beta Release\n\nHybrid Petri nets: editing, simulation and analysis.");
  });
}

void TfmMain::ShowCaption() {
  // The file session's caption goes to the designer window's title; this strip keeps its fixed
  // title.
  designer_->setWindowTitle(QString::fromStdString(files_->Caption()));
  designer_->Canvas().update();
}

QImage TfmMain::NetBitmap() const {
  const model::PictureExtent extent = model::NetExtent(Document());
  // The extent is rounded, with at least 1 pixel each way, so an empty net still gives a valid
  // image. Example: an extent of 0.4 × 250.6 rounds to 0 × 251, and becomes 1 × 251.
  QImage image(std::max(1, static_cast<int>(std::lround(extent.x))), std::max(1, static_cast<int>(std::lround(extent.y))),
               QImage::Format_RGB32);
  // RGB32 has no transparency and starts with unset pixels, so the whole image is painted white
  // first.
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  QtCanvas canvas(painter);
  model::PaintNet(Document(), canvas);
  return image;
}

void TfmMain::ExportBitmap() {
  const QString path = QFileDialog::getSaveFileName(this, "Export", QString(), "Bitmap Image (*.bmp);;All files (*)");
  if (path.isEmpty()) return;
  // A name without a dot gets ".bmp": "net" becomes "net.bmp". Since the format is given
  // explicitly as BMP, a name such as "net.png" is kept but still written as a bitmap.
  const QString file = path.contains('.') ? path : path + ".bmp";
  if (!NetBitmap().save(file, "BMP")) host_.ShowError("Cannot write the file \"" + file.toStdString() + "\"");
}

// The clipboard of this platform has no metafile format: the picture goes
// there as an image and as SVG.
void TfmMain::CopyToClipboard() {
  auto* data = new QMimeData;
  data->setImageData(NetBitmap());
  data->setData("image/svg+xml", QByteArray::fromStdString(model::NetSvg(Document(), *measurer_)));
  // The clipboard takes ownership of the QMimeData, which is why it is created with new and not
  // deleted here.
  QGuiApplication::clipboard()->setMimeData(data);
}

// The zoom box and the palette; the palette's choice is the canvas's tool,
// and a right click on the canvas puts the palette back on the pointer.
void TfmMain::BuildToolBar() {
  QToolBar* bar = addToolBar("Tools");
  bar->setObjectName("tbTools");
  const std::pair<const char*, const char*> fileButtons[] = {
      {"anNew", "New Petri NET"}, {"acOpen", "Open from file"}, {"acSave", "Save"}};
  // These are the menu's own actions, so the toolbar buttons share their shortcuts and handlers.
  // They must already exist, or findChild returns null.
  for (const auto& [name, hint] : fileButtons) {
    QAction* action = findChild<QAction*>(name);
    action->setToolTip(hint);
    bar->addAction(action);
  }
  samplesButton_ = bar->addAction(BookClosedGlyph(), "Samples");
  samplesButton_->setObjectName("tbSamples");
  samplesButton_->setToolTip("Samples");
  bar->widgetForAction(samplesButton_)->setAccessibleName("Samples");
  connect(samplesButton_, &QAction::triggered, this, &TfmMain::ToggleSamples);
  // The samples button's icon follows the window however it was shown or closed, whether from this
  // button, the View menu or its own close box.
  connect(samples_, &TfmSamples::visibilityChanged, this,
          [this](bool visible) { samplesButton_->setIcon(visible ? BookOpenGlyph() : BookClosedGlyph()); });
  QAction* simulate = bar->addAction("SIMULATION");
  simulate->setObjectName("acSimulation");
  simulate->setToolTip("Simulate");
  bar->widgetForAction(simulate)->setAccessibleName("Simulate");
  connect(simulate, &QAction::triggered, this, &TfmMain::Simulate);
  bar->addSeparator();
  scale_ = new QComboBox(bar);
  scale_->setObjectName("cbScale");
  for (const char* item : {"40%", "50%", "60%", "70%", "80%", "90%", "100%", "120%", "150%"}) scale_->addItem(item);
  scale_->setCurrentText("100%");
  connect(scale_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    bool ok = false;
    // The text up to '%' is read as a number, so "150%" gives 150 and a scale of 1.5. Text that
    // does not parse, or a value of zero or below, leaves the scale as it was, though the canvas
    // is still repainted.
    const double percent = text.left(text.indexOf('%')).toDouble(&ok);
    if (ok && percent > 0) designer_->Canvas().View().SetScale(percent / 100);
    designer_->Canvas().update();
  });
  bar->addWidget(scale_);
  // The palette has a row of its own, as wide as the window allows.
  addToolBarBreak();
  QToolBar* paletteBar = addToolBar("Palette");
  paletteBar->setObjectName("tbPalette");
  palette_ = new TComponentPalette(paletteBar);
  paletteBar->addWidget(palette_);
  // The controller belongs to the designer's canvas and outlives document replacements, which only
  // re-point it. A reference to it therefore stays valid where one to the document would not.
  model::CanvasController& controller = designer_->Canvas().Controller();
  connect(palette_, &TComponentPalette::classChosen, this,
          [&controller](const model::ClassInfo* info) { controller.paletteClass = info; });
  controller.onPaletteReset = [this] { palette_->ResetToPointer(); };
}

bool TfmMain::OpenNet(const std::string& path) {
  const bool opened = files_->OpenPath(path);
  ShowCaption();
  return opened;
}

void TfmMain::PlaceDesigner() {
  const QRect strip = frameGeometry();
  const QScreen* screen = this->screen();
  // Without a screen, the designer is given 600 pixels below the strip. Rect bottoms are
  // inclusive, which is why one is added for heights.
  const int bottom = screen != nullptr ? screen->availableGeometry().bottom() : strip.bottom() + 600;
  const int top = strip.bottom() + 1;
  // move() places the window's frame; resize() sizes what is inside it.
  const QSize frame = designer_->frameGeometry().size() - designer_->geometry().size();
  designer_->move(strip.left(), top);
  const int inspectorWidth = inspector_->isVisible() ? inspector_->frameGeometry().width() : 0;
  // Example: a strip 1920 wide ending at y 79, a screen bottom of 1039, a frame of 16 × 39 and a
  // visible inspector 250 wide give the designer a width of 1920 − 250 − 16 = 1654 and a height of
  // max(200, 1039 − 80 + 1 − 39) = 921.
  designer_->resize(strip.width() - inspectorWidth - frame.width(), std::max(200, bottom - top + 1 - frame.height()));
}

void TfmMain::PlaceInspector() {
  const QRect strip = frameGeometry();
  // right() is inclusive: with a strip right edge of 1919 and an inspector 250 wide, the
  // inspector's left edge is at 1670 and it spans 1670 to 1919.
  inspector_->move(strip.right() + 1 - inspector_->frameGeometry().width(), strip.bottom() + 1);
}

void TfmMain::PlaceSamples() {
  const QRect inspector = inspector_->frameGeometry();
  samples_->move(inspector.left(), inspector.bottom() + 1);
  // The samples window takes the inspector's inner width and keeps its own height.
  samples_->resize(inspector_->width(), samples_->height());
}

void TfmMain::ToggleSamples() {
  if (samples_->isVisible()) {
    // Closing only hides this tool window; its hide event tells the toolbar button to show the
    // closed book.
    samples_->close();
    return;
  }
  // The window is placed below the inspector on each opening, since the inspector may have moved.
  PlaceSamples();
  samples_->show();
}

void TfmMain::RefreshSamples() {
  // A hidden list needs no refresh here: the samples window reads its folder again whenever it is
  // shown.
  if (samples_->isVisible()) samples_->Refresh();
}

void TfmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The designer window comes up with the strip, in its place below it.
  if (!placed_) {
    // The flag makes this run on the first show only; later shows, as after a minimize, leave the
    // windows where the user put them.
    placed_ = true;
    // The inspector is shown before the designer is placed because PlaceDesigner subtracts the
    // inspector's width only while it is visible.
    PlaceInspector();
    inspector_->show();
    designer_->show();
    PlaceDesigner();
    PlaceSamples();
    samples_->show();
    // Window frames are known only once the windows are up: place them again
    // then, frame and all.
    QTimer::singleShot(0, this, [this] {
      PlaceInspector();
      PlaceDesigner();
      PlaceSamples();
    });
  }
}

// With the main window the program ends, once unsaved changes are saved or
// given up: the designer window, which refuses to close on its own, goes too.
void TfmMain::closeEvent(QCloseEvent* event) {
  // SettleChanges returning false means the user kept the changes unsaved, so the close is refused
  // and everything stays open.
  if (!files_->SettleChanges()) {
    event->ignore();
    return;
  }
  samples_->hide();
  designer_->hide();
  inspector_->hide();
  event->accept();
}

// The canvas is handed back whatever way the window ended: simulation mode
// off and the net repainted.
void TfmMain::Simulate() {
  // The guard is declared before the window, so it runs after the window has been destroyed.
  const auto handBack = qScopeGuard([this] {
    Document().SetSimulationMode(false);
    Document().Refresh();
    designer_->Canvas().update();
  });
  TfmSimlation window(Document(), files_->Caption(), this);
  window.exec();
}

// Whatever way the window ended, the canvas is handed back and the
// performance analyses follow what this run left.
void TfmMain::ReachabilityGraph() {
  TfmAnalyze_1 window(Document(), files_->Caption(), help_, this);
  // Declared after the window, this guard runs before the window is destroyed, which lets it still
  // read the window's session. Swapping the two declarations would read a destroyed window.
  const auto handBack = qScopeGuard([this, &window] {
    Document().SetUpdateLock(false);
    Document().Refresh();
    designer_->Canvas().update();
    availability_.performance = window.Session().GraphBuilt();
    availability_.steady = window.Session().NoDeadMarking();
    lastGraph_ = window.Session().CurrentGraphPath();
    ShowAvailability();
  });
  window.exec();
}

// The performance windows read the graph the last reachability window
// wrote; the canvas is given back whatever way they end, a refusal of the
// graph included.
template <class Window>
void TfmMain::PerformanceAnalysis() {
  const auto handBack = qScopeGuard([this] {
    Document().SetUpdateLock(false);
    Document().Refresh();
    designer_->Canvas().update();
  });
  // Without a reachability run in this process, the graph file in the program folder is used. When
  // Open refuses the graph, exec is skipped but the guard still runs.
  Window window(Document(), lastGraph_.empty() ? reachability::CurrentGraphFile(ProgramFolder()) : lastGraph_, this);
  if (window.Open()) window.exec();
}

void TfmMain::SteadyAnalysis() { PerformanceAnalysis<TStohAnalyze>(); }
void TfmMain::TransientAnalysis() { PerformanceAnalysis<TTransAnalyze>(); }

// The canvas is repainted afterwards whatever way the window ended.
void TfmMain::StructuralAnalysis() {
  const auto handBack = qScopeGuard([this] {
    Document().SetUpdateLock(false);
    Document().Refresh();
    designer_->Canvas().update();
  });
  RunStructuralAnalysis(this, Document());
}

// A window per opening, over the document of the moment: Open may have
// replaced the one an earlier opening saw.
void TfmMain::EditObjectsProperties() {
  TfmEditObjectsProperties window(Document(), this);
  window.exec();
}

}  // namespace tessaly::gui
