#include "model/NetFileSession.h"

#include <exception>
#include <utility>

#include "host/Host.h"
#include "model/DesignerCaption.h"
#include "model/KelDesigner.h"
#include "model/NetPicture.h"
#include "text/TextFile.h"
#include "model/NetFile.h"
#include "pnml/PnmlExport.h"
#include "pnml/PnmlImport.h"
#include "pnml/TessalyOnlyMessage.h"

namespace tessaly::model {

NetFileSession::NetFileSession(Host& host, const graphics::TextMeasurer& measurer)
    : host_(host), measurer_(measurer), caption_(NewNetCaption(kNewFileName)) {
  document_ = NewDocument();
}

NetFileSession::~NetFileSession() = default;

std::unique_ptr<TKelDesigner> NetFileSession::NewDocument() const {
  auto document = std::make_unique<TKelDesigner>(host_);
  document->SetMeasurer(&measurer_);
  return document;
}

// The old document goes only after the callback, once nobody shows it.
void NetFileSession::Replace(std::unique_ptr<TKelDesigner> document) {
  const std::unique_ptr<TKelDesigner> old = std::exchange(document_, std::move(document));
  if (onDocumentReplaced) onDocumentReplaced();
}

void NetFileSession::SetOpenedCaption() { caption_ = OpenedNetCaption(fileName_); }

void NetFileSession::New() {
  if (askSaveChanges && askSaveChanges()) Save();
  fileName_ = kNewFileName;
  document_->Clear();
  document_->SetModified(false);
  caption_ = NewNetCaption(kNewFileName);
  document_->Refresh();
}

bool NetFileSession::SettleChanges() {
  if (!Modified()) return true;
  switch (host_.AskYesNoCancel(kSaveChangesQuestion)) {
    case Host::Answer::Yes:
      return Save();
    case Host::Answer::No:
      return true;
    case Host::Answer::Cancel:
      break;
  }
  return false;
}

bool NetFileSession::Modified() const { return document_->Modified(); }

bool NetFileSession::Open() {
  if (!SettleChanges()) return false;
  const std::string path = askOpenPath ? askOpenPath() : std::string();
  if (path.empty()) return false;
  return OpenPath(path);
}

// The file is read into a document of its own, so a net that cannot be read
// leaves the one being edited as it was; the reason goes to the user through
// the document. A damaged net comes in as a new, unnamed document holding
// what could be read: Save then asks for a name instead of overwriting the
// damaged file, and closing asks whether to save it.
bool NetFileSession::OpenPath(const std::string& path) {
  std::unique_ptr<TKelDesigner> opened = NewDocument();
  NetRead read = NetRead::Complete;
  try {
    read = model::LoadNet(*opened, path);
  } catch (const std::exception& error) {
    document_->ShowError(error.what());
    return false;
  }
  opened->SetModified(read == NetRead::Damaged);
  Replace(std::move(opened));
  lastFolder_ = std::filesystem::path(path).parent_path().string();
  if (read == NetRead::Damaged) {
    fileName_ = kNewFileName;
    caption_ = NewNetCaption(kNewFileName);
    return true;
  }
  fileName_ = path;
  SetOpenedCaption();
  return true;
}

bool NetFileSession::LoadSample(const std::string& path) { return SettleChanges() && OpenPath(path); }

bool NetFileSession::Save() {
  if (fileName_ == kNewFileName) {
    const SaveAnswer answer = askSavePath ? askSavePath() : SaveAnswer{};
    if (answer.path.empty()) return false;
    fileName_ = answer.path;
  }
  try {
    model::SaveNet(*document_, fileName_);
  } catch (const std::exception& error) {
    document_->ShowError(error.what());
    return false;
  }
  document_->SetModified(false);
  SetOpenedCaption();
  return true;
}

// The "Meta File" filter writes the picture, and the file name still becomes
// that path, so that a later Save writes the net there.
bool NetFileSession::SaveAs() {
  const SaveAnswer answer = askSavePath ? askSavePath() : SaveAnswer{};
  if (answer.path.empty()) return false;
  try {
    if (answer.metafile) {
      text::ReplaceFileContents(answer.path, NetMetafile(*document_, measurer_));
      fileName_ = answer.path;
      if (onMetafileWritten) onMetafileWritten();
      return true;
    }
    model::SaveNet(*document_, answer.path);
  } catch (const std::exception& error) {
    document_->ShowError(error.what());
    return false;
  }
  document_->SetModified(false);
  fileName_ = answer.path;
  SetOpenedCaption();
  return true;
}

bool NetFileSession::ImportPnml() {
  if (!SettleChanges()) return false;
  const std::string path = askPnmlOpenPath ? askPnmlOpenPath() : std::string();
  if (path.empty()) return false;
  std::unique_ptr<TKelDesigner> imported = NewDocument();
  try {
    pnml::ImportPnmlFile(*imported, path);
  } catch (const std::exception& error) {
    document_->ShowError(error.what());
    return false;
  }
  imported->SetModified(false);
  Replace(std::move(imported));
  fileName_ = kNewFileName;
  lastFolder_ = std::filesystem::path(path).parent_path().string();
  caption_ = NewNetCaption(kNewFileName);
  return true;
}

bool NetFileSession::ExportPnml() {
  std::filesystem::path path = askPnmlSavePath ? askPnmlSavePath() : std::string();
  if (path.empty()) return false;
  if (!path.has_extension()) path += ".pnml";
  std::vector<std::string> tessalyOnly;
  try {
    tessalyOnly = pnml::ExportPnmlFile(*document_, path);
  } catch (const std::exception& error) {
    document_->ShowError(error.what());
    return false;
  }
  if (!tessalyOnly.empty()) host_.ShowInformation(pnml::TessalyOnlyMessage(tessalyOnly));
  return true;
}

}  // namespace tessaly::model
