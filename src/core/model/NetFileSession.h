#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tessaly::graphics {
class TextMeasurer;
}

namespace tessaly::model {

class TKelDesigner;

inline constexpr const char* kNewFileName = "noname.pn";
inline constexpr const char* kSaveChangesQuestion = "Save the changes ?";

// What the main window's file commands do, without their dialogs: the
// current file name, the designer window's caption, New, Open, Save and
// Save As (a net file, or the picture as a metafile). The window supplies
// the dialogs as callbacks; an empty answer is a cancelled dialog.
class NetFileSession {
 public:
  NetFileSession(TKelDesigner& document, const graphics::TextMeasurer& measurer);

  const std::string& FileName() const { return fileName_; }
  const std::string& Caption() const { return caption_; }
  const std::string& LastFolder() const { return lastFolder_; }

  // Asked before New; true saves first.
  std::function<bool()> askSaveChanges;
  // The open and save dialogs: the chosen path (empty when cancelled) and,
  // for saving, whether the "Meta File" filter was chosen.
  std::function<std::string()> askOpenPath;
  struct SaveAnswer {
    std::string path;
    bool metafile = false;
  };
  std::function<SaveAnswer()> askSavePath;
  // A picture written by Save As goes on the clipboard too.
  std::function<void()> onMetafileWritten;

  void New();
  // False when cancelled or when the read failed (the net is then as it was
  // and the reason was shown).
  bool Open();
  bool OpenPath(const std::string& path);
  bool Save();
  bool SaveAs();

 private:
  void SetOpenedCaption();

  TKelDesigner& document_;
  const graphics::TextMeasurer& measurer_;
  std::string fileName_ = kNewFileName;
  std::string caption_;
  std::string lastFolder_;
};

}  // namespace tessaly::model
