/*
 * Turns a finished run's results into listing text and writes it to disk. Both listings take the
 * visible items from the engine in its own order and read each value through its Result method,
 * indexed by the row of the first argument, the column of the second (0 when there is only one
 * argument) and the item's position. SaveListingFile takes either listing's lines unchanged.
 */
#include "analysis/performance/Listing.h"

#include "analysis/performance/CalcEngine.h"
#include "analysis/performance/SweepGrid.h"
#include "text/TextFile.h"

namespace tessaly::performance {
namespace {

// The line each listing starts with.
constexpr const char* kSuccess = " Analyze successful.  Data listing follows.";

// Positions of the items flagged visible, in the engine's order; these positions are what Result
// and Items are indexed by.
std::vector<std::size_t> VisibleItems(const CalcEngine& engine) {
  std::vector<std::size_t> visible;
  for (std::size_t k = 0; k < engine.Items().size(); ++k) {
    if (engine.Items()[k].visible) visible.push_back(k);
  }
  return visible;
}

}  // namespace

std::vector<std::string> OneDimensionalListing(const CalcEngine& engine, const std::string& argument1,
                                               const std::vector<double>& values1) {
  // Starts with an empty line. With no visible item, only these two lines come out.
  std::vector<std::string> lines{"", kSuccess};
  const std::vector<std::size_t> visible = VisibleItems(engine);
  // Groups of at most four items. For example, 6 visible items give one group of 4 and one of 2,
  // each with its own header and value rows.
  for (std::size_t first = 0; first < visible.size(); first += 4) {
    const std::size_t last = std::min(visible.size(), first + 4);
    lines.push_back("Argument Value (" + argument1 + ")");
    for (std::size_t k = first; k < last; ++k) {
      // Each item's name sits on its own header line, one tab deeper than the one before, so it
      // lines up over its column in the rows below.
      lines.push_back(std::string(k - first + 1, '\t') + engine.Items()[visible[k]].FullName());
    }
    for (std::size_t j = 0; j < values1.size(); ++j) {
      std::string line = FormatListingNumber(values1[j]);
      for (std::size_t k = first; k < last; ++k) {
        // Always column 0, since there is no second argument.
        line += '\t' + FormatListingNumber(engine.Result(static_cast<int>(j), 0, visible[k]));
      }
      lines.push_back(line);
    }
    // An empty line closes each group.
    lines.emplace_back();
  }
  return lines;
}

std::vector<std::string> TwoDimensionalListing(const CalcEngine& engine, const std::string& argument1,
                                               const std::vector<double>& values1, const std::string& argument2,
                                               const std::vector<double>& values2) {
  std::vector<std::string> lines{kSuccess};
  for (const std::size_t item : VisibleItems(engine)) {
    lines.emplace_back();
    lines.push_back("\tResults for " + engine.Items()[item].FullName());
    lines.push_back("Arg1 is :" + argument1);
    lines.push_back("Arg2 is :" + argument2);
    lines.push_back("Arg1 values are in 1st column, Arg2 values are in 1st line");
    std::string header = "\t";
    // Each value is followed by a tab, so the header starts and ends with a tab. The leading tab
    // leaves the first column for the values of the first argument.
    for (const double value : values2) header += FormatListingNumber(value) + '\t';
    lines.push_back(header);
    lines.emplace_back();
    for (std::size_t j = 0; j < values1.size(); ++j) {
      std::string line = FormatListingNumber(values1[j]);
      for (std::size_t i = 0; i < values2.size(); ++i) {
        line += '\t' + FormatListingNumber(engine.Result(static_cast<int>(j), static_cast<int>(i), item));
      }
      lines.push_back(line);
    }
  }
  return lines;
}

void SaveListingFile(std::filesystem::path path, const std::vector<std::string>& lines) {
  // Only the file name is checked for '.', so a '.' in a directory name does not count.
  if (path.filename().string().find('.') == std::string::npos) path += ".txt";
  std::string text;
  // Every line ends in CR LF, the last one too.
  for (const std::string& line : lines) text += line + "\r\n";
  text::ReplaceFileContents(path, text);
}

}  // namespace tessaly::performance
