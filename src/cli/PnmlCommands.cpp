/*
 * Implements convert, import-pnml and export-pnml, plus the shared LoadAnyNet, all built on one
 * read-then-write path. A file's format comes from its extension, regardless of case. Convert
 * makes a fresh document with the standard classes and a host that writes to stderr, reads IN with
 * ReadNet, then writes OUT with WriteNet. PNML read errors are rewritten to name the file, and the
 * export's report of objects that only Tessaly understands goes to stderr.
 */
#include "PnmlCommands.h"

#include <cctype>
#include <exception>
#include <filesystem>
#include <optional>
#include <ostream>

#include "CommandLine.h"
#include "NetCommands.h"
#include "StreamHost.h"
#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/NetFile.h"
#include "pnml/PnmlExport.h"
#include "pnml/PnmlImport.h"
#include "pnml/TessalyOnlyMessage.h"

namespace tessaly::cli {

const char* const kConvertUsage =
    "convert IN OUT\n"
    "      Read a net file or a PNML file and write it as either; the extensions\n"
    "      .pn2 and .pnml (in any case) choose the formats. Objects a\n"
    "      place/transition tool would not understand are named on stderr.";

const char* const kImportPnmlUsage =
    "import-pnml IN.pnml OUT.pn2\n"
    "      Read a place/transition net in PNML and write it as a net file.";

const char* const kExportPnmlUsage =
    "export-pnml IN.pn2 OUT.pnml\n"
    "      Write a net file as PNML: its place/transition part for every PNML\n"
    "      tool, the whole net for Tessaly. Objects a place/transition tool\n"
    "      would not understand are named on stderr.";

namespace {

enum class NetFormat { NetFile, Pnml };

// The format a file's extension names, in any case.
std::optional<NetFormat> FormatOf(const std::string& path) {
  // extension() keeps the dot and only the last suffix, so "a.tar.PN2" gives ".pn2". A name with
  // no dot gives an empty string, which matches neither format.
  std::string extension = std::filesystem::path(path).extension().string();
  // tolower receives each byte as unsigned char, so bytes above 127 never reach it as negative
  // values.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".pnml") return NetFormat::Pnml;
  if (extension == ".pn2") return NetFormat::NetFile;
  return std::nullopt;
}

model::NetRead ReadNet(model::TKelDesigner& document, const std::string& path, NetFormat format) {
  if (format == NetFormat::Pnml) {
    try {
      pnml::ImportPnmlFile(document, path);
    } catch (const pnml::PnmlError& error) {
      // The reader names the element or the line; among the several files a
      // command may read, the file is named here, unless the message does.
      const std::string what = error.what();
      if (what.find(path) != std::string::npos) throw;
      // A message "bad arc" read from "n.pnml" becomes "n.pnml: bad arc".
      throw pnml::PnmlError(path + ": " + what);
    }
    // A PNML import either throws or counts as complete; only the net file reader can report
    // Damaged.
    return model::NetRead::Complete;
  }
  return model::LoadNet(document, path);
}

// Both writers replace the file only once the new content is complete.
void WriteNet(const model::TKelDesigner& document, const std::string& path, NetFormat format,
              std::ostream& err) {
  if (format == NetFormat::NetFile) {
    model::SaveNet(document, path);
    return;
  }
  // The export's result feeds TessalyOnlyMessage. An empty message means there is nothing to
  // report, and no line is printed.
  const std::string tessalyOnly = pnml::TessalyOnlyMessage(pnml::ExportPnmlFile(document, path));
  if (!tessalyOnly.empty()) err << tessalyOnly << "\n";
}

bool ExpectInAndOut(const std::vector<std::string>& arguments, const char* usage, std::ostream& err) {
  // Only the number of words is checked here, so a "--" word is taken as a file name.
  if (arguments.size() == 2) return true;
  err << "Usage: tessaly-cli " << usage << "\n";
  return false;
}

// Reads IN into a fresh document and writes it to OUT; a failure is the net's,
// and a damaged net, written as far as it was read, ends with kExitError.
int Convert(const std::vector<std::string>& arguments, NetFormat in, NetFormat out, std::ostream& err) {
  model::RegisterStandardClasses();
  StreamHost host(err);
  model::TKelDesigner document(host);
  try {
    const model::NetRead read = ReadNet(document, arguments[0], in);
    WriteNet(document, arguments[1], out, err);
    return read == model::NetRead::Damaged ? kExitError : kExitOk;
  } catch (const std::exception& error) {
    err << error.what() << "\n";
    return kExitNetFailed;
  }
}

}  // namespace

model::NetRead LoadAnyNet(model::TKelDesigner& document, const std::string& path) {
  // A path with neither extension is read as a net file.
  return ReadNet(document, path, FormatOf(path).value_or(NetFormat::NetFile));
}

int RunConvert(const std::vector<std::string>& arguments, std::ostream&, std::ostream& err) {
  if (!ExpectInAndOut(arguments, kConvertUsage, err)) return kExitUsage;
  const std::optional<NetFormat> in = FormatOf(arguments[0]);
  const std::optional<NetFormat> out = FormatOf(arguments[1]);
  if (!in || !out) {
    // The index picks the first name that was not recognized: IN when its extension is unknown,
    // otherwise OUT.
    err << "tessaly-cli convert: \"" << arguments[in ? 1 : 0] << "\" is neither a .pn2 nor a .pnml file\n"
        << "Usage: tessaly-cli " << kConvertUsage << "\n";
    return kExitUsage;
  }
  return Convert(arguments, *in, *out, err);
}

int RunImportPnml(const std::vector<std::string>& arguments, std::ostream&, std::ostream& err) {
  if (!ExpectInAndOut(arguments, kImportPnmlUsage, err)) return kExitUsage;
  // IN is read as PNML whatever its extension.
  return Convert(arguments, NetFormat::Pnml, NetFormat::NetFile, err);
}

int RunExportPnml(const std::vector<std::string>& arguments, std::ostream&, std::ostream& err) {
  if (!ExpectInAndOut(arguments, kExportPnmlUsage, err)) return kExitUsage;
  // OUT's extension is never checked, so PNML is always written. IN is read as PNML only when its
  // name ends in .pnml.
  return Convert(arguments, FormatOf(arguments[0]).value_or(NetFormat::NetFile), NetFormat::Pnml, err);
}

}  // namespace tessaly::cli
