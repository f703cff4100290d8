/*
 * Keeps the palette's state apart from its widgets: the tool buttons for the chosen page, the down
 * button (-1 for the pointer), and a scroll offset. Pixel positions are computed from the button
 * width and the control width.
 */
#include "model/PaletteModel.h"

#include <stdexcept>

#include "model/ClassRegistry.h"

namespace tessaly::model {

std::vector<std::string> PaletteModel::Pages() { return ClassRegistry::Instance().Pages(); }

void PaletteModel::SelectPage(const std::string& page) {
  // The count check in SetButtonCount throws before any state changes, beyond this reset of the
  // scroll position. It also puts the pointer down; the move below then replaces the placeholder
  // entries.
  firstVisible_ = 0;
  std::vector<const ClassInfo*> classes;
  for (const ClassInfo& info : ClassRegistry::Instance().Entries()) {
    if (info.page == page) classes.push_back(&info);
  }
  SetButtonCount(static_cast<int>(classes.size()));
  buttons_ = std::move(classes);
}

void PaletteModel::SetButtonCount(int count) {
  if (count < 0 || count > 100) throw std::invalid_argument(kInvalidButtonCount);
  ResetToPointer();
  buttons_.resize(static_cast<std::size_t>(count), nullptr);
}

std::string PaletteModel::Hint(int i) const {
  const ClassInfo* info = ButtonClass(i);
  if (info == nullptr) return {};
  // For example "TclsFrame" becomes "clsFrame". Only one leading T is dropped.
  return info->name.starts_with('T') ? info->name.substr(1) : info->name;
}

bool PaletteModel::Click(int i) {
  // Clicking the current button again does not release it back to the pointer.
  if (i == current_) return false;
  current_ = i;
  return true;
}

void PaletteModel::SetButtonSize(int width, int height) {
  buttonWidth_ = width;
  buttonHeight_ = height;
}

// With a control 200 pixels wide and 28-pixel buttons this gives (200 - 28 - 24) / 28 = 5 buttons.
// A zero button width gives none.
int PaletteModel::Visible() const { return buttonWidth_ > 0 ? (width_ - buttonWidth_ - 24) / buttonWidth_ : 0; }

void PaletteModel::ScrollLeft() {
  if (firstVisible_ > 0) --firstVisible_;
}

void PaletteModel::ScrollRight() {
  if (RightEnabled()) ++firstVisible_;
}

int PaletteModel::ButtonLeft(int i) const {
  if (i < firstVisible_ || i >= firstVisible_ + Visible()) return -100;
  // With 28-pixel buttons, the first visible button goes at 46 and the next at 74.
  return buttonWidth_ * (i - firstVisible_ + 1) + 18;
}

}  // namespace tessaly::model
