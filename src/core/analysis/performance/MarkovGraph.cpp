/*
 * Reads a text reachability graph into a MarkovGraph, one line at a time. GraphParser sorts each
 * line by its content: the marking count, the list of places, a marking with its successor arcs,
 * or the mark of a graph cut short. The list of places has to come before any marking, because
 * each marking gives one token count per listed place. Transition labels are stored once each and
 * must name transitions held by the document. Every 16384 markings the parser checks the expected
 * size of the whole graph against the memory limit. LoadGraphStream checks that every arc's target
 * exists only after the last line, because arcs may point to markings that come later.
 */
#include "analysis/performance/MarkovGraph.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <istream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "model/KelDesigner.h"
#include "model/Places.h"
#include "model/Transitions.h"

namespace tessaly::performance {
namespace {

// Removes only trailing CR and LF, which getline leaves behind on a file opened in binary mode.
// Spaces are kept.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  return text;
}

// Spaces at either end and one leading '+' are allowed; " +12 " reads as 12. The whole rest of the
// text must be digits, and empty text throws. The message quotes the text as it was given.
std::int32_t ParseInteger(std::string_view text) {
  std::string_view digits = text;
  while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    throw std::runtime_error("'" + std::string(text) + "' is not a valid integer value");
  }
  return value;
}

// No trimming here: a space anywhere makes from_chars stop early, and the call throws.
double ParseReal(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    throw std::runtime_error("'" + std::string(text) + "' is not a valid floating point value");
  }
  return value;
}

// Empty parts are kept: "a,,b" gives three parts and "" gives one empty part. So a label always
// has a first name.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// How often the read looks ahead at what the rest of the graph would take.
constexpr int kMarkingsBetweenForecasts = 16384;

class GraphParser {
 public:
  GraphParser(model::TKelDesigner& document, bool acceptAbsorbing, MarkovGraph& graph, const MarkovMemory& memory)
      : document_(document), acceptAbsorbing_(acceptAbsorbing), graph_(graph), memory_(memory) {}

  // Returns false only on the "!!!" line. The checks run in this order, so a line that ends in '['
  // is tested before it could be read as a marking. Lines that start with ';' are skipped.
  bool Line(std::string_view line) {
    if (!line.empty() && line.front() == ';') return true;
    if (line.find("Totally") != std::string_view::npos) {
      const std::size_t equals = line.find('=');
      // The count comes from the text two characters past the '='.
      graph_.markingCount = ParseInteger(equals + 2 <= line.size() ? line.substr(equals + 2) : std::string_view{});
    } else if (line.find("Positions") != std::string_view::npos) {
      Positions(line);
    } else if (!line.empty() && line.back() == '[' && !acceptAbsorbing_) {
      // The markings where a graph was cut have no successors written; they
      // are not dead, and the limit is what the user has to change.
      throw GraphRefused(cutByLimit_ ? kLimitExceededMessage : kDeadMarkingsMessage);
    } else if (line.find('[') != std::string_view::npos) {
      Marking(line);
    } else if (line.find("!!!") != std::string_view::npos) {
      // The parser keeps going after this line. Markings that come later are still read, and a
      // later line ending in '[' is then reported as the limit being exceeded.
      cutByLimit_ = true;
      return false;
    }
    return true;
  }

 private:
  // Every marking line gives a value per listed place, so the list must come
  // first, and only once.
  void Positions(std::string_view line) {
    // Once a marking exists this throws. A second list given before any marking simply replaces
    // the first.
    if (graph_.Markings() > 0) throw std::runtime_error("The graph file lists its places after its markings");
    positionsRead_ = true;
    const std::size_t colon = line.find(':');
    std::string_view names = colon + 2 <= line.size() ? line.substr(colon + 2) : std::string_view{};
    graph_.places.clear();
    graph_.placeObjects.clear();
    while (!names.empty()) {
      const std::size_t end = names.find(';');
      const std::string name(names.substr(0, end));
      graph_.places.push_back(name);
      // Null when the name is not a discrete node of the document.
      graph_.placeObjects.push_back(dynamic_cast<model::TclsNodeDiscrete*>(document_.FindObject(name)));
      if (end == std::string_view::npos) break;
      names.remove_prefix(end + 1);
    }
  }

  void Marking(std::string_view line) {
    if (!positionsRead_) throw std::runtime_error("The graph file holds a marking before its list of places");
    const std::size_t open = line.find('['), close = line.find(']');
    if (close == std::string_view::npos || close < open) throw std::runtime_error("Invalid marking line: " + std::string(line));
    // The first value per listed place; a missing one reads as an empty text.
    std::string_view values = line.substr(open + 1, close - open - 1);
    bool valuesLeft = true;
    for (std::size_t i = 0; i < graph_.places.size(); ++i) {
      const std::size_t comma = values.find(',');
      graph_.tokens.push_back(ParseInteger(valuesLeft ? values.substr(0, comma) : std::string_view{}));
      if (comma == std::string_view::npos) {
        valuesLeft = false;
        values = {};
      } else {
        values.remove_prefix(comma + 1);
      }
    }
    // The successors start three characters past ']'. The weights, if any, follow the
    // two-backslash separator, in the same order as the successors.
    std::string_view successors = close + 3 <= line.size() ? line.substr(close + 3) : std::string_view{};
    std::string_view weights;
    if (const std::size_t split = successors.find("\\\\"); split != std::string_view::npos) {
      weights = successors.substr(split + 2);
      successors = successors.substr(0, split);
    }
    // A trailing ';' empties the list and ends the loop without an empty arc.
    while (!successors.empty()) {
      const std::size_t end = successors.find(';');
      Arc(successors.substr(0, end), NextWeight(weights));
      if (end == std::string_view::npos) break;
      successors.remove_prefix(end + 1);
    }
    // This marking's arcs end here. It is pushed only after all of them, so Fires sees them
    // between this entry and the one before.
    graph_.arcStart.push_back(static_cast<std::int64_t>(graph_.arcs.size()));
    if (graph_.Markings() % kMarkingsBetweenForecasts == 0) ForecastTheRest();
  }

  // The markings still to come, as many as the count line says, are taken
  // to hold as much as those read so far; the arcs' array, which grows by
  // doubling, briefly holds its old storage beside the new.
  void ForecastTheRest() const {
    const auto read = static_cast<std::size_t>(graph_.Markings());
    const auto total = static_cast<std::size_t>(std::max(graph_.markingCount, 0));
    if (total <= read) return;
    // Arcs scale with markings. For example, 100000 arcs over 16384 markings with a count of 65536
    // forecast 400000 arcs.
    const std::size_t arcsExpected = graph_.arcs.size() * total / read;
    const std::uint64_t held = GraphBytes(read, graph_.places.size(), graph_.arcs.size());
    const std::uint64_t whole = GraphBytes(total, graph_.places.size(), arcsExpected);
    // The memory still to be added, plus one more copy of the current arcs for when the array
    // doubles. A count that is missing or negative is read as 0, and this check is skipped.
    memory_.Require(whole - held + graph_.arcs.size() * sizeof(MarkovArc), total);
  }

  // Takes one weight per arc. Once the weights run out, or when none are given, each arc weighs 1.
  double NextWeight(std::string_view& weights) {
    if (weights.empty()) return 1;
    const std::size_t end = weights.find(';');
    const double weight = ParseReal(weights.substr(0, end));
    weights.remove_prefix(end == std::string_view::npos ? weights.size() : end + 1);
    return weight;
  }

  void Arc(std::string_view entry, double weight) {
    const std::size_t arrow = entry.find(">M");
    if (arrow == std::string_view::npos) throw std::runtime_error("Invalid arc: " + std::string(entry));
    MarkovArc arc;
    // An entry looks like "label>M12". The target is the number after ">M", and the label is the
    // text before the first '>'.
    arc.target = ParseInteger(entry.substr(arrow + 2));
    arc.label = LabelIndex(entry.substr(0, entry.find('>')));
    arc.weight = weight;
    graph_.arcs.push_back(arc);
  }

  int LabelIndex(std::string_view text) {
    // Each distinct label text is parsed once and keeps the index it got when first seen.
    const auto [entry, added] = labelIndex_.try_emplace(std::string(text), static_cast<int>(graph_.labels.size()));
    if (added) {
      MarkovLabel label;
      label.text = std::string(text);
      label.names = Split(text, ',');
      // Only the first comma-separated name must be a transition of the document; it carries the
      // rate.
      label.rated = dynamic_cast<model::TclsTrans*>(document_.FindObject(label.names.front()));
      if (label.rated == nullptr) {
        throw std::runtime_error("The graph names a transition that the net does not hold: " + label.names.front());
      }
      graph_.labels.push_back(std::move(label));
    }
    return entry->second;
  }

  model::TKelDesigner& document_;
  bool acceptAbsorbing_;
  MarkovGraph& graph_;
  const MarkovMemory& memory_;
  std::unordered_map<std::string, int> labelIndex_;
  bool positionsRead_ = false;
  bool cutByLimit_ = false;
};

}  // namespace

// True when any arc leaving marking m has a label that lists this name among its comma-separated
// names.
bool MarkovGraph::Fires(int m, const std::string& name) const {
  for (std::int64_t a = arcStart[static_cast<std::size_t>(m)]; a < arcStart[static_cast<std::size_t>(m) + 1]; ++a) {
    const auto& names = labels[static_cast<std::size_t>(arcs[static_cast<std::size_t>(a)].label)].names;
    if (std::find(names.begin(), names.end(), name) != names.end()) return true;
  }
  return false;
}

// The file is read a line at a time: a large graph's text is several times
// the size of the model made of it, and only the model is needed afterwards.
bool LoadGraphStream(std::istream& in, model::TKelDesigner& document, bool acceptAbsorbing, MarkovGraph& graph,
                     const MarkovMemory& memory) {
  // Starts from an empty graph, so nothing from an earlier load remains.
  graph = MarkovGraph{};
  GraphParser parser(document, acceptAbsorbing, graph, memory);
  bool complete = true;
  std::string line;
  while (std::getline(in, line)) complete = parser.Line(Trim(line)) && complete;
  // Only a read failure throws here; reaching the end of the stream is the normal way out.
  if (in.bad()) throw std::runtime_error("The graph file could not be read to its end");
  // Done after reading because an arc can point forward to a marking that has not been read yet.
  for (const MarkovArc& arc : graph.arcs) {
    if (arc.target < 0 || arc.target >= graph.Markings()) {
      throw std::runtime_error("The graph file refers to marking M" + std::to_string(arc.target) +
                               ", which it does not hold");
    }
  }
  return complete;
}

bool LoadGraphText(const std::string& text, model::TKelDesigner& document, bool acceptAbsorbing, MarkovGraph& graph,
                   const MarkovMemory& memory) {
  std::istringstream in(text);
  return LoadGraphStream(in, document, acceptAbsorbing, graph, memory);
}

bool LoadGraph(const std::filesystem::path& path, model::TKelDesigner& document, bool acceptAbsorbing,
               MarkovGraph& graph, const MarkovMemory& memory) {
  // Binary mode keeps CR characters in the lines, and Trim removes them.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot open the file \"" + path.string() + "\"");
  return LoadGraphStream(in, document, acceptAbsorbing, graph, memory);
}

}  // namespace tessaly::performance
