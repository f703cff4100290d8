#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessaly::graphics {
class TextMeasurer;
}

namespace tessaly {
class Host;
}

namespace tessaly::model {

class TKelDesigner;

inline constexpr const char* kNewFileName = "noname.pn";
inline constexpr const char* kSaveChangesQuestion = "Save the changes ?";

// What the main window's file commands do, without their dialogs: the
// current file name, the designer window's caption, New, Open, Save and
// Save As (a net file, or the picture as a metafile). The window supplies
// the dialogs as callbacks; an empty answer is a cancelled dialog.
//
// The session owns the document being edited. Open reads the file into a
// fresh document and, only once the read succeeded, puts it in place of the
// old one; whoever shows the document re-binds in onDocumentReplaced.
class NetFileSession {
 public:
  // The documents use `measurer` for their text sizes; it must outlive the
  // session.
  NetFileSession(Host& host, const graphics::TextMeasurer& measurer);
  ~NetFileSession();

  TKelDesigner& Document() const { return *document_; }

  const std::string& FileName() const { return fileName_; }
  const std::string& Caption() const { return caption_; }
  const std::string& LastFolder() const { return lastFolder_; }
  // Whether the net was edited since New, Open or the last Save.
  bool Modified() const;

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
  // The dialogs of Import PNML and Export PNML: the chosen path, empty when
  // cancelled.
  std::function<std::string()> askPnmlOpenPath;
  std::function<std::string()> askPnmlSavePath;
  // A picture written by Save As goes on the clipboard too.
  std::function<void()> onMetafileWritten;
  // Called when Open has put a new document in place: Document() is the new
  // one, and the old one still exists until this returns, so that whoever
  // showed it can let go of it.
  std::function<void()> onDocumentReplaced;

  void New();
  // Before a command that would drop unsaved changes (Open, loading a
  // sample, closing the program): asks "Save the changes ?" with Yes, No and
  // Cancel when the net was edited. Yes saves (asking for a name for a net
  // never saved); false when the command should stop, on Cancel or when that
  // save did not happen.
  bool SettleChanges();
  // False when cancelled or when the read failed (the net is then as it was
  // and the reason was shown). A damaged net opens as a new, unnamed and
  // changed document, so that Save never overwrites the damaged file unasked.
  bool Open();
  bool OpenPath(const std::string& path);
  // OpenPath once unsaved changes are settled.
  bool LoadSample(const std::string& path);
  bool Save();
  bool SaveAs();
  // Reads a PNML file, once unsaved changes are settled, as a new net that
  // has no file name yet: Save then asks for one, so the PNML file is never
  // overwritten by a net file unasked. False when cancelled or when the read
  // failed (the net is then as it was and the reason was shown).
  bool ImportPnml();
  // Writes the net as PNML (".pnml" is added to a name without extension)
  // and shows which objects only Tessaly understands, if any. The net keeps
  // its file name. False when cancelled or when the write failed.
  bool ExportPnml();

 private:
  void SetOpenedCaption();
  std::unique_ptr<TKelDesigner> NewDocument() const;
  void Replace(std::unique_ptr<TKelDesigner> document);

  Host& host_;
  std::unique_ptr<TKelDesigner> document_;
  const graphics::TextMeasurer& measurer_;
  std::string fileName_ = kNewFileName;
  std::string caption_;
  std::string lastFolder_;
};

}  // namespace tessaly::model
