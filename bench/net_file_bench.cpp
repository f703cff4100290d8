// Reading and writing a net of 20,000 objects, beside pugixml reading the same
// file and visiting every element and attribute.
//
// The net is a chain of places and transitions joined by arcs in both
// directions, with formulas that refer to neighbouring objects, written once
// to a temporary file. Our read is the whole of LoadNet: file, tokens, tree,
// both passes, the objects, their references and the first refresh.

#include <benchmark/benchmark.h>

#include <memory>
#include <pugixml.hpp>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/RecordingHost.h"
#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/NetFile.h"
#include "xml/XmlTree.h"

namespace {

namespace fs = std::filesystem;
using tessaly::RecordingHost;
using tessaly::model::TKelDesigner;

constexpr int kObjects = 20000;
constexpr int kObjectsPerStage = 4;  // a place, a transition, two arcs

std::string Formula(const std::string& element, const std::string& text, const std::string& reference = "1") {
  return "  <" + element + " formula=\"" + text + "\" Value_Reference=\"" + reference +
         "\" Value_Actual=\"0\" />\r\n";
}

std::string Arc(const std::string& name, const std::string& from, const std::string& to,
                const std::string& weight) {
  return "<object class=\"TclsLinkNormal\" name=\"" + name + "\" group=\"\" name=\"" + name + "\" src=\"" +
         from + "\" dst=\"" + to + "\">\r\n" + Formula("weight", weight) +
         "  <point x=\"0\" y=\"0\" big=\"1\" />\r\n  <point x=\"0\" y=\"0\" big=\"0\" />\r\n"
         "  <point x=\"0\" y=\"0\" big=\"1\" />\r\n</object>\r\n";
}

// Stage i: place p<i>, transition t<i> (timed every third stage), the arc
// p<i> → t<i> and the arc t<i> → p<i+1>, the last one back to p0.
std::string GeneratedNet() {
  const int stages = kObjects / kObjectsPerStage;
  std::string text;
  for (int i = 0; i < stages; ++i) {
    const std::string n = std::to_string(i);
    const std::string next = std::to_string((i + 1) % stages);
    const std::string x = std::to_string(100 + 60 * (i % 100));
    const std::string y = std::to_string(100 + 80 * (i / 100));
    text += "<object class=\"TclsNodeDiscrete\" name=\"p" + n + "\" left=\"" + x + "\" top=\"" + y +
            "\" group=\"\" name=\"p" + n + "\" size=\"osNormal\" capacity=\"9999\" markers=\"" +
            std::to_string(i % 3) + "\">\r\n" + Formula("cost", "RefV*2", "1.5") + "</object>\r\n";
    const bool timed = i % 3 == 0;
    text += std::string("<object class=\"") + (timed ? "TclsTransTimed" : "TclsTransInstant") +
            "\" name=\"t" + n + "\" left=\"" + std::to_string(130 + 60 * (i % 100)) + "\" top=\"" + y +
            "\" group=\"\" size=\"osNormal\" angle=\"0\">\r\n" + Formula("guard", "p" + n + "_TOKENS$0") +
            Formula("priority", "RefV");
    if (timed) {
      text +=
          Formula("rate", "p" + n + "_TOKENS*0.5+RefV") + Formula("delay", "1") + Formula("reward", "RefV");
    } else {
      text += Formula("speed", "RefV");
    }
    text += "</object>\r\n";
    text += Arc("La" + n, "p" + n, "t" + n, i % 2 == 0 ? "RefV" : "p" + n + "_COST");
    text += Arc("Lb" + n, "t" + n, "p" + next, "1");
  }
  return text + "<simulate>\r\n  <graph>\r\n    p0_TOKENS\r\n  </graph>\r\n</simulate>\r\n";
}

// The generated net as our writer writes it (routes computed), in a file that
// lives as long as the program.
struct NetFixture {
  NetFixture() {
    tessaly::model::RegisterStandardClasses();
    const std::string stem = "tessaly_net_bench_" + std::to_string(::getpid());
    path = fs::temp_directory_path() / (stem + ".pn2");
    savePath = fs::temp_directory_path() / (stem + "_saved.pn2");
    RecordingHost host;
    TKelDesigner document(host);
    tessaly::model::LoadNetFromText(document, GeneratedNet());
    tessaly::model::SaveNet(document, path);
    bytes = fs::file_size(path);
  }
  ~NetFixture() {
    std::error_code ignored;
    fs::remove(path, ignored);
    fs::remove(savePath, ignored);
  }
  fs::path path, savePath;
  std::uintmax_t bytes = 0;
};

const NetFixture& Fixture() {
  static const NetFixture fixture;
  return fixture;
}

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Fixture().bytes));
}

// Our whole read into an empty document (the document of a new net).
void BM_LoadNet(benchmark::State& state) {
  const NetFixture& fixture = Fixture();
  RecordingHost host;
  for (auto _ : state) {
    auto document = std::make_unique<TKelDesigner>(host);
    tessaly::model::LoadNet(*document, fixture.path);
    benchmark::DoNotOptimize(document->ObjectCount());
    // Freeing the net afterwards is not part of reading it.
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  SetBytes(state);
}
BENCHMARK(BM_LoadNet)->Unit(benchmark::kMillisecond);

// Opening a net over one being edited: the file is read into a trial document
// first, so that a failure leaves the edited net alone.
void BM_LoadNetOverAnOpenNet(benchmark::State& state) {
  const NetFixture& fixture = Fixture();
  RecordingHost host;
  TKelDesigner document(host);
  tessaly::model::LoadNet(document, fixture.path);
  for (auto _ : state) {
    tessaly::model::LoadNet(document, fixture.path);
    benchmark::DoNotOptimize(document.ObjectCount());
  }
  SetBytes(state);
}
BENCHMARK(BM_LoadNetOverAnOpenNet)->Unit(benchmark::kMillisecond);

// The first stage alone: the file into our element tree.
void BM_ReadTree(benchmark::State& state) {
  const NetFixture& fixture = Fixture();
  for (auto _ : state) {
    tessaly::xml::TvelXMLTree tree;
    tree.LoadFromFile(fixture.path);
    benchmark::DoNotOptimize(tree.GetChildren().size());
  }
  SetBytes(state);
}
BENCHMARK(BM_ReadTree)->Unit(benchmark::kMillisecond);

void BM_SaveNet(benchmark::State& state) {
  const NetFixture& fixture = Fixture();
  RecordingHost host;
  TKelDesigner document(host);
  tessaly::model::LoadNet(document, fixture.path);
  for (auto _ : state) tessaly::model::SaveNet(document, fixture.savePath);
  SetBytes(state);
}
BENCHMARK(BM_SaveNet)->Unit(benchmark::kMillisecond);

// pugixml's parse of the same file, then a visit of every element and
// attribute that reads each name and value, as a reader of the net would.
std::size_t Walk(const pugi::xml_node& parent) {
  std::size_t seen = 0;
  for (const pugi::xml_node& node : parent.children()) {
    if (node.type() != pugi::node_element) continue;
    seen += std::char_traits<char>::length(node.name());
    for (const pugi::xml_attribute& attribute : node.attributes()) {
      seen += std::char_traits<char>::length(attribute.name()) +
              std::char_traits<char>::length(attribute.value());
    }
    seen += Walk(node);
  }
  return seen;
}

void BM_PugixmlParseAndWalk(benchmark::State& state) {
  const NetFixture& fixture = Fixture();
  for (auto _ : state) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(fixture.path.c_str());
    if (!parsed) state.SkipWithError(parsed.description());
    benchmark::DoNotOptimize(Walk(document));
  }
  SetBytes(state);
}
BENCHMARK(BM_PugixmlParseAndWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
