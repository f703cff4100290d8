/*
 * Gives each test a net with a reachability session that writes its current graph file into a
 * temporary folder named after the process id, so test processes running side by side keep apart.
 * SetUp registers the standard classes through the base before it makes the folder and points the
 * session at it, and TearDown deletes the folder with everything in it. Tests add places and
 * transitions by name and read the graph back as the written file or as marking lines.
 */
#pragma once

// A net fixture with a reachability window on it, writing its graph file
// into a folder of its own.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "analysis/reachability/ReachabilitySession.h"
#include "support/RecordingProgress.h"
#include "model/Places.h"
#include "model/Transitions.h"
#include "support/NetFixture.h"

namespace tessaly::reachability::testing {

class ReachabilityFixture : public model::testing::NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    std::filesystem::create_directories(folder);
    session.SetCurrentGraphFile(folder / "current.rag");
    session.SetCaption("two.pn2 - Tessaly -  Release v2.4");
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  model::TclsNodeDiscrete& Place(const std::string& name, double tokens) {
    auto& p = Add<model::TclsNodeDiscrete>(name);
    p.SetTokens(tokens);
    return p;
  }
  template <class T = model::TclsTransTimed>
  T& Transition(const std::string& name) {
    return Add<T>(name);
  }
  std::string CurrentGraph() const {
    // Gives an empty string when no graph file has been written yet.
    std::ifstream in(folder / "current.rag", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The marking lines of the graph, without the file's header.
  std::string Lines() const {
    std::string lines;
    // Expects the session to hold a built graph, since the pointer is read without a check.
    const ReachabilityGraph& graph = *session.Graph();
    for (int m = 0; m < graph.Count(); ++m) lines += graph.GraphLine(m, session.Settings().removeUnsteady) + "\n";
    return lines;
  }

  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tessaly_reach_" + std::to_string(::getpid()));
  // Declared before the session, which is built with a reference to it, so that it exists first.
  RecordingProgress progress;
  ReachabilitySession session{doc, progress};
};

}  // namespace tessaly::reachability::testing
