#pragma once

#include <string>
#include <vector>

namespace tessaly::model {

struct ClassInfo;

inline constexpr const char* kInvalidButtonCount = "Invalid ButtonCount";

// The component palette without its widgets: the page's tool buttons in
// registry order, the pointer, which button is down, the scroll position and
// where every button goes.
class PaletteModel {
 public:
  // The page names of the registry, each once, in order of first appearance.
  static std::vector<std::string> Pages();

  // The page's classes become the tool buttons; the pointer is down.
  void SelectPage(const std::string& page);
  // 0 to 100 buttons, else std::invalid_argument "Invalid ButtonCount".
  void SetButtonCount(int count);
  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  // The class of button i, and its hint (the class name without its leading "T").
  const ClassInfo* ButtonClass(int i) const { return buttons_[static_cast<std::size_t>(i)]; }
  std::string Hint(int i) const;

  // The down button: -1 is the pointer.
  int Current() const { return current_; }
  // Clicking a tool button makes it current; true when it was not already.
  bool Click(int i);
  void ResetToPointer() { current_ = -1; }
  // The class of the current button, or nullptr for the pointer.
  const ClassInfo* CurrentClass() const { return current_ < 0 ? nullptr : ButtonClass(current_); }

  // --- layout, for a control `width` pixels wide
  void SetButtonSize(int width, int height);
  int ButtonWidth() const { return buttonWidth_; }
  int ButtonHeight() const { return buttonHeight_; }
  void SetWidth(int width) { width_ = width; }
  int Visible() const;
  int FirstVisible() const { return firstVisible_; }
  void ScrollLeft();
  void ScrollRight();
  bool LeftEnabled() const { return firstVisible_ > 0; }
  bool RightEnabled() const { return Visible() + firstVisible_ < ButtonCount(); }
  int PointerLeft() const { return 0; }
  int LeftScrollLeft() const { return buttonWidth_ + 6; }
  int RightScrollLeft() const { return buttonWidth_ + Visible() * buttonWidth_ + 18; }
  // Where button i goes; -100 (off the control) when it is scrolled away.
  int ButtonLeft(int i) const;

 private:
  std::vector<const ClassInfo*> buttons_;
  int current_ = -1;
  int buttonWidth_ = 28, buttonHeight_ = 28;
  int width_ = 0;
  int firstVisible_ = 0;
};

}  // namespace tessaly::model
