// The editor's side of the promise that nothing is lost: a file that is no
// net is refused with its message and the net being edited stays; a damaged
// net opens as a new, unnamed document; a save that fails leaves the net
// marked as changed, so closing still asks.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/TfmMain.h"
#include "model/KelDesigner.h"
#include "model/NetFileSession.h"
#include "support/ModalWindows.h"

using tessaly::gui::TfmMain;
namespace fs = std::filesystem;

namespace {

const fs::path kCycle = fs::path(TESSALY_TEST_DATA_DIR) / "nets" / "cycle.pn2";

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Answers the next message box with `button` and keeps its text.
struct MessageAnswer {
  explicit MessageAnswer(QMessageBox::StandardButton button)
      : modal([this, button](QMessageBox& box) {
          text = box.text().toStdString();
          box.button(button)->click();
        }) {}
  std::string text;
  OnNextModal<QMessageBox> modal;
};

}  // namespace

class FileFailuresTest : public QObject {
  Q_OBJECT

 private slots:
  void aFileThatIsNoNetIsRefusedAndTheNetStays() {
    QTemporaryDir folder;
    const fs::path page = fs::path(folder.path().toStdString()) / "page.pn2";
    WriteBytes(page, "<html><body><p>not a net</p></body></html>\r\n");
    TfmMain window;
    QVERIFY(window.OpenNet(kCycle.string()));
    const int objects = window.Document().ObjectCount();

    MessageAnswer answer(QMessageBox::Ok);
    QVERIFY(!window.OpenNet(page.string()));
    QVERIFY(answer.modal.seen);
    QCOMPARE(answer.text, page.string() + " is not a Tessaly net file");
    QCOMPARE(window.Document().ObjectCount(), objects);
    QCOMPARE(window.Files().FileName(), kCycle.string());
  }

  void aDamagedNetOpensAsANewUnnamedDocument() {
    QTemporaryDir folder;
    const fs::path damaged = fs::path(folder.path().toStdString()) / "damaged.pn2";
    const std::string whole = ReadBytes(kCycle);
    WriteBytes(damaged, whole.substr(0, whole.size() / 2));
    TfmMain window;

    MessageAnswer answer(QMessageBox::Ok);
    QVERIFY(window.OpenNet(damaged.string()));
    QVERIFY(answer.modal.seen);
    QVERIFY(answer.text.starts_with("The file is cut short"));
    QVERIFY(window.Document().ObjectCount() > 0);
    QCOMPARE(window.Files().FileName(), std::string(tessaly::model::kNewFileName));
    QVERIFY(window.Document().Modified());

    // Save asks for a name instead of writing over the damaged file.
    bool asked = false;
    window.Files().askSavePath = [&asked] {
      asked = true;
      return tessaly::model::NetFileSession::SaveAnswer{};
    };
    window.findChild<QAction*>("acSave")->trigger();
    QVERIFY(asked);
    QCOMPARE(ReadBytes(damaged), whole.substr(0, whole.size() / 2));
  }

  void aFailedSaveKeepsTheNetChangedSoClosingStillAsks() {
    QTemporaryDir folder;
    const fs::path net = fs::path(folder.path().toStdString()) / "gone" / "cycle.pn2";
    fs::create_directories(net.parent_path());
    fs::copy_file(kCycle, net);
    TfmMain window;
    window.show();
    QVERIFY(window.OpenNet(net.string()));
    window.Document().SetModified(true);
    // The folder goes away under the editor: the save cannot be written.
    fs::remove_all(net.parent_path());

    {
      MessageAnswer failure(QMessageBox::Ok);
      window.findChild<QAction*>("acSave")->trigger();
      QVERIFY(failure.modal.seen);
      QVERIFY(failure.text.find(net.string()) != std::string::npos);
    }
    QVERIFY(window.Document().Modified());

    MessageAnswer question(QMessageBox::Cancel);
    QVERIFY(!window.close());
    QVERIFY(question.modal.seen);
    QCOMPARE(question.text, std::string(tessaly::model::kSaveChangesQuestion));
    QVERIFY(window.isVisible());
    window.Document().SetModified(false);
  }
};

QTEST_MAIN(FileFailuresTest)
#include "FileFailuresTest.moc"
