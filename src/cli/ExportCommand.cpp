/*
 * Writes the whole net's picture to a file for the export command, as SVG or as a metafile chosen
 * by the output name's extension. Options are parsed before the net is loaded. The picture is
 * drawn with an approximate text measurer and handed to ReplaceFileContents.
 */
#include "ExportCommand.h"

#include <exception>
#include <ostream>
#include <stdexcept>

#include "CommandSupport.h"
#include "model/NetPicture.h"
#include "text/CaseFolding.h"
#include "text/TextFile.h"

namespace tessaly::cli {

const char* const kExportUsage =
    "export NET OUT.emf|OUT.svg\n"
    "      Write the picture of the whole net as an Enhanced Metafile or as SVG\n"
    "      (by the extension of OUT), the size of the drawing plus 50 pixels.";

namespace {

struct ExportOptions {
  std::string net, output;
  bool svg = false;
};

ExportOptions ParseOptions(const std::vector<std::string>& arguments) {
  if (arguments.size() != 2) throw std::invalid_argument("expects NET and OUT");
  // The check below compares the name's last four characters without regard to case, so "Net.SVG"
  // picks SVG and "net.Emf" picks the metafile.
  ExportOptions options{arguments[0], arguments[1], false};
  const std::string& out = options.output;
  auto endsWith = [&](std::string_view suffix) {
    return out.size() >= suffix.size() &&
           text::EqualIgnoringCase(std::string_view(out).substr(out.size() - suffix.size()), suffix);
  };
  if (endsWith(".svg")) {
    options.svg = true;
  } else if (!endsWith(".emf")) {
    throw std::invalid_argument("OUT must end in .emf or .svg, not \"" + out + "\"");
  }
  return options;
}

}  // namespace

int RunExport(const std::vector<std::string>& arguments, std::ostream&, std::ostream& err) {
  const auto parsed = ParseOrExplain("export", kExportUsage, err, [&] { return ParseOptions(arguments); });
  if (!parsed) return kExitUsage;
  return WithLoadedNet(parsed->net, err, [&](model::TKelDesigner& document) {
    try {
      const graphics::ApproximateTextMeasurer measurer;
      text::ReplaceFileContents(parsed->output, parsed->svg ? model::NetSvg(document, measurer)
                                                            : model::NetMetafile(document, measurer));
    } catch (const std::exception& error) {
      err << error.what() << "\n";
      return kExitError;
    }
    return kExitOk;
  });
}

}  // namespace tessaly::cli
