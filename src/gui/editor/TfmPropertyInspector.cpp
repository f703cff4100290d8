/*
 * Shows an inspector session as a tool window: a combo box of object names, a name panel, a
 * two-column tree of property rows, and one floating row editor that sits over the focused row's
 * value column. The session holds all the state. User actions go to session methods, and the
 * session's onChanged callback calls Sync, which copies names, rows, values and the edit text back
 * into the widgets. Sync sets syncing_ and blocks signals while it works, so that its own widget
 * updates are not fed back into the session. The font, colour and formula dialogs are reached
 * through callbacks the session calls.
 */
#include "editor/TfmPropertyInspector.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/TfmFormulaEditor.h"
#include "model/KelDesigner.h"

namespace tessaly::gui {

namespace {

using model::InspectorKey;
using model::RowButton;

// The list button's glyphs and what they say to a screen reader.
const QString kArrow = QString::fromUtf8("\u25BC");
// Shown on the button for rows whose value is edited in a dialog.
const QString kEllipsis = QString::fromUtf8("\u2026");
constexpr const char* kListHint = "Drop down the list of values";
constexpr const char* kDialogHint = "Open the value's editor";

// Converts with QString::fromStdString, which reads the bytes as UTF-8.
QString Text(const std::string& text) { return QString::fromStdString(text); }

// Colours are 0x00BBGGRR.
QColor ToQColor(graphics::Colour colour) {
  // For example, 0x000000FF is pure red.
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}
// The reverse of ToQColor; the alpha channel is dropped.
graphics::Colour FromQColor(const QColor& colour) {
  return static_cast<graphics::Colour>(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
}

// The keys the row editor passes to the inspector.
std::optional<InspectorKey> KeyOf(const QKeyEvent& event) {
  // Plus and minus count only on the numeric keypad; on the main keyboard they are typed into the
  // value like other text.
  const bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return InspectorKey::Enter;
    case Qt::Key_Escape: return InspectorKey::Escape;
    case Qt::Key_Up: return InspectorKey::Up;
    case Qt::Key_Down: return InspectorKey::Down;
    case Qt::Key_PageUp: return InspectorKey::PageUp;
    case Qt::Key_PageDown: return InspectorKey::PageDown;
    case Qt::Key_Plus:
      if (keypad) return InspectorKey::KeypadPlus;
      break;
    case Qt::Key_Minus:
      if (keypad) return InspectorKey::KeypadMinus;
      break;
    default: break;
  }
  // For any key not listed, the filter lets the line edit handle it.
  return std::nullopt;
}

}  // namespace

// Qt::Tool makes this a floating tool window.
TfmPropertyInspector::TfmPropertyInspector(model::TKelDesigner& document, QWidget* parent)
    : QWidget(parent, Qt::Tool), session_(document) {
  setObjectName("TfmPropertyInspector");
  setWindowTitle(kCaption);
  resize(300, 420);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);

  objects_ = new QComboBox(this);
  objects_->setObjectName("ComponentList");
  objects_->setAccessibleName("Objects");
  layout->addWidget(objects_);
  // textActivated fires only when the user picks an item, not for the setCurrentIndex in Sync; the
  // syncing_ check guards the rest.
  connect(objects_, &QComboBox::textActivated, this, [this](const QString& name) {
    if (syncing_) return;
    session_.ChooseObject(name.toStdString());
    value_->setFocus();
  });

  // The name panel drops the object list down when clicked.
  name_ = new QPushButton(this);
  name_->setObjectName("pnName");
  name_->setAccessibleName("Inspected object");
  name_->setFlat(true);
  name_->setStyleSheet("text-align: left; padding: 3px; font-weight: bold;");
  layout->addWidget(name_);
  // Clicking the name opens the object list's popup.
  connect(name_, &QPushButton::clicked, objects_, &QComboBox::showPopup);

  rows_ = new QTreeWidget(this);
  rows_->setObjectName("tvProperties");
  rows_->setAccessibleName("Properties");
  rows_->setColumnCount(2);
  rows_->setHeaderLabels({"Property", "Value"});
  // Double clicks go to the session, which decides whether a row expands; Sync then mirrors its
  // choice.
  rows_->setExpandsOnDoubleClick(false);
  rows_->setIndentation(12);
  rows_->setUniformRowHeights(true);
  rows_->header()->setStretchLastSection(true);
  // width() is 300 here after the resize above, so the name column starts at 150 pixels.
  rows_->setColumnWidth(0, width() / 2);
  layout->addWidget(rows_, 1);
  connect(rows_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { ItemFocused(item); });
  connect(rows_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (!syncing_) session_.DoubleClick(RowOf(item));
  });
  connect(rows_, &QTreeWidget::itemExpanded, this,
          [this](QTreeWidgetItem* item) { ItemToggled(item, true); });
  connect(rows_, &QTreeWidget::itemCollapsed, this,
          [this](QTreeWidgetItem* item) { ItemToggled(item, false); });
  // The editor is a plain child of the viewport rather than an item widget, so it has to be moved
  // by hand whenever the rows scroll or the columns change width.
  connect(rows_->verticalScrollBar(), &QScrollBar::valueChanged, this, &TfmPropertyInspector::PlaceEditor);
  connect(rows_->header(), &QHeaderView::sectionResized, this, &TfmPropertyInspector::PlaceEditor);

  // This must run before the first Sync, which uses value_ and button_.
  BuildEditor();

  // A change that arrives while Sync is already running is skipped, which avoids re-entering it.
  session_.onChanged = [this] {
    if (!syncing_) Sync();
  };
  // The dialog's OK or Cancel result is not passed back to the session here.
  session_.onEditFormula = [this](model::TKelFormula& formula) {
    EditFormula(this, session_.Document(), formula);
  };
  session_.onPickFont = [this](graphics::Font& font) {
    QFont initial(Text(font.name), font.size);
    initial.setBold((font.style & graphics::fsBold) != 0);
    initial.setItalic((font.style & graphics::fsItalic) != 0);
    initial.setUnderline((font.style & graphics::fsUnderline) != 0);
    initial.setStrikeOut((font.style & graphics::fsStrikeOut) != 0);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, this, "Font");
    if (!ok) return false;
    font.name = chosen.family().toStdString();
    // pointSize() is -1 for a font sized in pixels; in that case the old size is kept.
    font.size = chosen.pointSize() > 0 ? chosen.pointSize() : font.size;
    // The style is rebuilt from scratch, so a flag turned off in the dialog is cleared.
    font.style = (chosen.bold() ? graphics::fsBold : 0) | (chosen.italic() ? graphics::fsItalic : 0) |
                 (chosen.underline() ? graphics::fsUnderline : 0) |
                 (chosen.strikeOut() ? graphics::fsStrikeOut : 0);
    return true;
  };
  session_.onPickColour = [this](graphics::Colour& colour) {
    const QColor chosen = QColorDialog::getColor(ToQColor(colour), this, "Color");
    // getColor returns an invalid colour when the dialog is cancelled, and the value is then left
    // unchanged.
    if (!chosen.isValid()) return false;
    colour = FromQColor(chosen);
    return true;
  };
  Sync();
}

// One editor for the focused row: the value and, for a row that offers a
// list or a dialog, its button.
void TfmPropertyInspector::BuildEditor() {
  // As a child of the viewport, the editor uses the same coordinates as visualItemRect.
  editor_ = new QWidget(rows_->viewport());
  editor_->setObjectName("RowEditor");
  auto* layout = new QHBoxLayout(editor_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  value_ = new QLineEdit(editor_);
  value_->setObjectName("edValue");
  value_->setAccessibleName("Value");
  value_->setFrame(false);
  // The filter lets the inspector take navigation keys and double clicks before the line edit sees
  // them.
  value_->installEventFilter(this);
  layout->addWidget(value_, 1);
  button_ = new QToolButton(editor_);
  button_->setObjectName("btValue");
  // NoFocus means that clicking the button leaves the keyboard focus in the value.
  button_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(button_);
  // textEdited fires only for user typing, not for the setText in Sync, so synced text is never
  // sent back as if it were typed.
  connect(value_, &QLineEdit::textEdited, this,
          [this](const QString& text) { session_.Type(text.toStdString()); });
  connect(button_, &QToolButton::clicked, this, &TfmPropertyInspector::ButtonClicked);
  // The editor stays hidden until PlaceEditor finds a focused row that is visible.
  editor_->hide();
}

void TfmPropertyInspector::ShowDocument(model::TKelDesigner& document) { session_.Bind(document); }

void TfmPropertyInspector::Toggle() {
  // The window hides only when it is both shown and active; a window that is shown but behind
  // others is brought forward instead.
  if (isVisible() && isActiveWindow()) {
    hide();
    return;
  }
  show();
  raise();
  activateWindow();
  value_->setFocus();
}

int TfmPropertyInspector::RowOf(const QTreeWidgetItem* item) const {
  // The search is linear; a null or unknown item gives -1.
  const auto at = std::find(items_.begin(), items_.end(), item);
  return at == items_.end() ? -1 : static_cast<int>(at - items_.begin());
}

void TfmPropertyInspector::Sync() {
  syncing_ = true;
  // The blockers keep setCurrentIndex, setCurrentItem and setExpanded from reaching the handlers
  // connected in the constructor.
  const QSignalBlocker blockList(objects_);
  const QSignalBlocker blockRows(rows_);

  // The combo box is refilled only when the names change, so an unchanged list is not cleared on
  // every sync.
  if (shownNames_ != session_.ObjectNames()) {
    shownNames_ = session_.ObjectNames();
    QStringList names;
    for (const std::string& name : shownNames_) names << Text(name);
    objects_->clear();
    objects_->addItems(names);
  }
  // findText gives -1 for a name that is not listed, which leaves no item selected.
  objects_->setCurrentIndex(objects_->findText(Text(session_.InspectedName())));
  name_->setText(Text(session_.InspectedName()));

  // The items are reused only if every name and expanded state matches; values alone are updated
  // in place below.
  bool sameRows = static_cast<int>(items_.size()) == session_.RowCount();
  for (int i = 0; sameRows && i < session_.RowCount(); ++i) {
    const model::InspectorRow& row = session_.Row(i);
    sameRows = items_[static_cast<std::size_t>(i)]->text(0) == Text(row.name) &&
               items_[static_cast<std::size_t>(i)]->isExpanded() == row.expanded;
  }
  if (!sameRows) RebuildItems();
  for (int i = 0; i < session_.RowCount(); ++i)
    items_[static_cast<std::size_t>(i)]->setText(1, Text(session_.Row(i).value));

  const int focused = session_.FocusedRow();
  // With no focused row, the tree gets no current item.
  rows_->setCurrentItem(focused >= 0 ? items_[static_cast<std::size_t>(focused)] : nullptr);
  if (focused >= 0) {
    const model::InspectorRow& row = session_.Row(focused);
    // A value wider than the editor shows its beginning.
    if (value_->text() != Text(session_.EditText())) {
      value_->setText(Text(session_.EditText()));
      value_->setCursorPosition(0);
    }
    // A read-only row still shows its value, but it cannot be typed into.
    value_->setReadOnly(row.readOnly);
    button_->setVisible(row.button != RowButton::None);
    button_->setText(row.button == RowButton::List ? kArrow : kEllipsis);
    const char* hint = row.button == RowButton::List ? kListHint : kDialogHint;
    button_->setToolTip(hint);
    button_->setAccessibleName(hint);
  }
  // syncing_ is cleared before PlaceEditor, which reads only the session and the geometry.
  syncing_ = false;
  PlaceEditor();
}

// The rows as a tree: each row hangs under the last row one level up.
void TfmPropertyInspector::RebuildItems() {
  // Clearing the tree can take the focus from the value, so whether it had the focus is noted
  // first and restored at the end.
  const bool editing = value_->hasFocus();
  rows_->clear();
  items_.clear();
  std::vector<QTreeWidgetItem*> parents;
  for (int i = 0; i < session_.RowCount(); ++i) {
    const model::InspectorRow& row = session_.Row(i);
    // Cutting the parent stack to the row's level picks its parent. For levels 0, 1, 1, 0, rows 1
    // and 2 hang under row 0 and row 3 is top-level again. This relies on each row being at most
    // one level deeper than the row before it.
    parents.resize(static_cast<std::size_t>(row.level));
    QTreeWidgetItem* item =
        parents.empty() ? new QTreeWidgetItem(rows_) : new QTreeWidgetItem(parents.back());
    item->setText(0, Text(row.name));
    if (row.expandable) item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    items_.push_back(item);
    parents.push_back(item);
  }
  // Expansion is set in a second pass, after every child has been attached.
  for (int i = 0; i < session_.RowCount(); ++i)
    items_[static_cast<std::size_t>(i)]->setExpanded(session_.Row(i).expanded);
  if (editing) value_->setFocus();
}

void TfmPropertyInspector::PlaceEditor() {
  const int focused = session_.FocusedRow();
  if (focused < 0 || focused >= static_cast<int>(items_.size())) {
    editor_->hide();
    return;
  }
  // A row hidden under a collapsed parent gives an invalid rectangle, and the editor is then
  // hidden below.
  const QRect row = rows_->visualItemRect(items_[static_cast<std::size_t>(focused)]);
  // The editor covers the value column from its left edge to the viewport's right edge.
  const int left = rows_->header()->sectionViewportPosition(1);
  editor_->setGeometry(left, row.top(), rows_->viewport()->width() - left, row.height());
  // The button is square, as wide as the row is high.
  button_->setFixedWidth(row.height());
  editor_->setVisible(row.isValid());
}

void TfmPropertyInspector::ItemFocused(QTreeWidgetItem* item) {
  if (syncing_) return;
  const int row = RowOf(item);
  if (row < 0) return;
  session_.FocusRow(row);
  // The timer lets a click on the value soon after a row is picked count as a double click in
  // eventFilter.
  rowPicked_.start();
  // Typing goes to the value, not to the list's search.
  value_->setFocus();
  // Selecting all the text means the first key typed replaces the value.
  value_->selectAll();
}

// The tree's own expand arrows do what a double click does.
void TfmPropertyInspector::ItemToggled(QTreeWidgetItem* item, bool expanded) {
  if (syncing_) return;
  const int row = RowOf(item);
  // The session is called only when its state differs, because DoubleClick toggles; a toggle that
  // only mirrors a Sync is not applied twice.
  if (row >= 0 && session_.Row(row).expanded != expanded) session_.DoubleClick(row);
}

void TfmPropertyInspector::ButtonClicked() {
  const int focused = session_.FocusedRow();
  // Without a focused row the button does nothing.
  if (focused < 0) return;
  const model::InspectorRow& row = session_.Row(focused);
  if (row.button == RowButton::Ellipsis) {
    session_.OpenDialog();
    return;
  }
  QMenu list(this);
  list.setObjectName("pmValues");
  for (const std::string& choice : row.choices) list.addAction(Text(choice));
  // The menu opens just under the editor, and exec blocks until it closes; a dismissed menu
  // returns nullptr and nothing is chosen.
  const QAction* chosen = list.exec(editor_->mapToGlobal(QPoint(0, editor_->height())));
  if (chosen != nullptr) session_.Choose(chosen->text().toStdString());
  value_->selectAll();
}

bool TfmPropertyInspector::eventFilter(QObject* watched, QEvent* event) {
  if (watched == value_ && event->type() == QEvent::KeyPress) {
    // A mapped key is handled by the session and consumed, and the value is refocused and selected
    // afterwards.
    if (const std::optional<InspectorKey> key = KeyOf(static_cast<const QKeyEvent&>(*event))) {
      session_.Press(*key);
      value_->setFocus();
      value_->selectAll();
      return true;
    }
  }
  // After the first click of a double click picks the row, the editor appears under the pointer,
  // so the second click lands on the value as a plain press.
  const bool soonAfterPick =
      rowPicked_.isValid() && rowPicked_.elapsed() < QApplication::doubleClickInterval();
  if (watched == value_ && (event->type() == QEvent::MouseButtonDblClick ||
                            (event->type() == QEvent::MouseButtonPress && soonAfterPick))) {
    // The timer is cleared so that a third click does not count again.
    rowPicked_.invalidate();
    session_.EditValue();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TfmPropertyInspector::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The session learns whether the window is shown, whether this was by Toggle, by closing or by
  // the window system.
  session_.SetVisible(true);
}

void TfmPropertyInspector::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  session_.SetVisible(false);
}

// The inspector lives as long as the program: closing only hides it.
void TfmPropertyInspector::closeEvent(QCloseEvent* event) {
  // The close is refused and the window only hides, so the widget and its session stay alive.
  event->ignore();
  hide();
}

// The list shows whole rows: the window's height drops the part of a row
// that would be cut off.
void TfmPropertyInspector::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int hinted = rows_->sizeHintForRow(0);
  // sizeHintForRow gives -1 when there are no rows, so the font height plus 4 is used instead, and
  // never less than 1.
  const int rowHeight = std::max(1, hinted > 0 ? hinted : fontMetrics().height() + 4);
  // For example, a viewport 205 high with rows 20 high leaves 5 pixels over, so the window shrinks
  // by 5 to show exactly 10 rows.
  const int partial = rows_->viewport()->height() % rowHeight;
  // snapping_ keeps the resize from snapping again in the nested resizeEvent it can cause; no
  // snapping is done before the window is shown.
  if (partial != 0 && !snapping_ && isVisible()) {
    snapping_ = true;
    resize(width(), height() - partial);
    snapping_ = false;
  }
  // The session is told how many whole rows fit, which sets how far PageUp and PageDown move.
  session_.SetPageRows(rows_->viewport()->height() / rowHeight);
  PlaceEditor();
}

}  // namespace tessaly::gui
