// Importing a PNML net of 10,000 places and transitions and 40,000 arcs:
// without graphics (Graphviz lays it out), with graphics (no layout), and
// beside them pugixml's own parse of the same file with a visit of every
// element and attribute, the yardstick for the import without layout.
//
// The net is a band: transition i takes a token from places i .. i+3 and puts
// one on places i+4 .. i+7 (indices wrap around), so that every node meets a
// few neighbours, as in the nets of benchmark collections, and the whole is
// one connected component.

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "pnml/PnmlImport.h"
#include "support/RecordingHost.h"

namespace {

namespace fs = std::filesystem;
using tessaly::RecordingHost;
using tessaly::model::TKelDesigner;

constexpr int kPlaces = 5000;
constexpr int kTransitions = 5000;
constexpr int kArcsPerSide = 4;  // inputs of a transition, and as many outputs

std::string Position(int column, int row) {
  return "<graphics><position x=\"" + std::to_string(60 + 80 * column) + "\" y=\"" +
         std::to_string(60 + 80 * row) + "\"/></graphics>";
}

// Places on even rows, transitions on odd ones, a hundred to a row.
std::string Node(const char* tag, const std::string& id, int index, int row, bool drawn,
                 const std::string& labels) {
  return std::string("<") + tag + " id=\"" + id + "\"><name><text>" + id + "</text>" +
         (drawn ? "<graphics><offset x=\"0\" y=\"-10\"/></graphics>" : "") + "</name>" +
         (drawn ? Position(index % 100, 2 * (index / 100) + row) : "") + labels + "</" + tag + ">\n";
}

std::string Arc(int number, const std::string& source, const std::string& target) {
  return "<arc id=\"a" + std::to_string(number) + "\" source=\"" + source + "\" target=\"" + target +
         "\"><inscription><text>1</text></inscription></arc>\n";
}

std::string GeneratedPnml(bool drawn) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pnml "
      "xmlns=\"http://www.pnml.org/version-2009/grammar/pnml\">\n"
      "<net id=\"band\" type=\"http://www.pnml.org/version-2009/grammar/ptnet\">\n<page id=\"page\">\n";
  for (int i = 0; i < kPlaces; ++i) {
    const std::string marking = i % 7 == 0 ? "<initialMarking><text>1</text></initialMarking>" : "";
    text += Node("place", "p" + std::to_string(i), i, 0, drawn, marking);
  }
  for (int i = 0; i < kTransitions; ++i) text += Node("transition", "t" + std::to_string(i), i, 1, drawn, "");
  int arc = 0;
  for (int i = 0; i < kTransitions; ++i) {
    const std::string transition = "t" + std::to_string(i);
    for (int k = 0; k < kArcsPerSide; ++k) {
      text += Arc(arc++, "p" + std::to_string((i + k) % kPlaces), transition);
      text += Arc(arc++, transition, "p" + std::to_string((i + kArcsPerSide + k) % kPlaces));
    }
  }
  return text + "</page>\n</net>\n</pnml>\n";
}

// Both forms of the net in files that live as long as the program.
struct PnmlFiles {
  PnmlFiles() {
    tessaly::model::RegisterStandardClasses();
    const std::string stem = "tessaly_pnml_bench_" + std::to_string(::getpid());
    drawn = fs::temp_directory_path() / (stem + "_drawn.pnml");
    bare = fs::temp_directory_path() / (stem + "_bare.pnml");
    std::ofstream(drawn, std::ios::binary) << GeneratedPnml(true);
    std::ofstream(bare, std::ios::binary) << GeneratedPnml(false);
  }
  ~PnmlFiles() {
    std::error_code ignored;
    fs::remove(drawn, ignored);
    fs::remove(bare, ignored);
  }
  fs::path drawn, bare;
};

const PnmlFiles& Files() {
  static const PnmlFiles files;
  return files;
}

void SetBytes(benchmark::State& state, const fs::path& path) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
}

// The whole import into an empty document: file, PNML, objects, their
// references and the first refresh.
void Import(benchmark::State& state, const fs::path& path) {
  RecordingHost host;
  for (auto _ : state) {
    auto document = std::make_unique<TKelDesigner>(host);
    tessaly::pnml::ImportPnmlFile(*document, path);
    benchmark::DoNotOptimize(document->ObjectCount());
    // Freeing the net afterwards is not part of reading it.
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  SetBytes(state, path);
}

void BM_ImportWithLayout(benchmark::State& state) { Import(state, Files().bare); }
BENCHMARK(BM_ImportWithLayout)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportWithGraphics(benchmark::State& state) { Import(state, Files().drawn); }
BENCHMARK(BM_ImportWithGraphics)->Unit(benchmark::kMillisecond);

// The PNML read, laid out and named, written as net file text: the net the
// import makes, as text instead of objects.
void BM_PnmlToNetText(benchmark::State& state) {
  std::ifstream in(Files().drawn, std::ios::binary);
  const std::string pnml{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (auto _ : state) benchmark::DoNotOptimize(tessaly::pnml::PnmlToNetText(pnml).size());
  SetBytes(state, Files().drawn);
}
BENCHMARK(BM_PnmlToNetText)->Unit(benchmark::kMillisecond);

// pugixml's parse of the file with graphics, then a visit of every element
// and attribute that reads each name and value, as a reader of the net would.
std::size_t Walk(const pugi::xml_node& parent) {
  std::size_t seen = 0;
  for (const pugi::xml_node& node : parent.children()) {
    seen += std::char_traits<char>::length(node.name()) + std::char_traits<char>::length(node.value());
    for (const pugi::xml_attribute& attribute : node.attributes()) {
      seen += std::char_traits<char>::length(attribute.name()) +
              std::char_traits<char>::length(attribute.value());
    }
    seen += Walk(node);
  }
  return seen;
}

void BM_PugixmlParseAndWalk(benchmark::State& state) {
  for (auto _ : state) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(Files().drawn.c_str());
    if (!parsed) state.SkipWithError(parsed.description());
    benchmark::DoNotOptimize(Walk(document));
  }
  SetBytes(state, Files().drawn);
}
BENCHMARK(BM_PugixmlParseAndWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
