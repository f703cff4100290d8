// The example nets shipped in Samples/: each reads without a message, is in
// the form the program writes, and does what the text on its canvas says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/CommandFolder.h"
#include "support/RunCli.h"

namespace tessaly::cli {
namespace {

namespace fs = std::filesystem;

using testing::ReadBytes;
using testing::Result;
using testing::RunCli;

const fs::path kSamples = TESSALY_SAMPLES_DIR;

std::string Sample(const std::string& name) { return (kSamples / name).string(); }

// The markings of a graph file, by name ("M3"), each as its token vector
// text ("[1,0,2]") and whether it has no successor.
struct Marking {
  std::string tokens;
  bool dead = false;
};

std::vector<Marking> Markings(const std::string& graphFile) {
  std::vector<Marking> markings;
  std::istringstream lines(graphFile);
  const std::regex line(R"(^M\d+ = (\[[^\]]*\]) \[(.*?)\r?$)");
  for (std::string text; std::getline(lines, text);) {
    std::smatch match;
    if (std::regex_match(text, match, line)) markings.push_back({match[1], match[2].str().empty()});
  }
  return markings;
}

std::vector<std::string> DeadMarkings(const std::vector<Marking>& markings) {
  std::vector<std::string> dead;
  for (const Marking& marking : markings)
    if (marking.dead) dead.push_back(marking.tokens);
  return dead;
}

// The numbers of a listing's data rows, read with the point the listing
// writes as a comma. The listing carries about three significant digits.
std::vector<std::vector<double>> ListingRows(const std::string& listing) {
  std::vector<std::vector<double>> rows;
  std::istringstream lines(listing);
  for (std::string text; std::getline(lines, text);) {
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) continue;
    std::replace(text.begin(), text.end(), ',', '.');
    std::istringstream fields(text);
    std::vector<double> row;
    for (double value; fields >> value;) row.push_back(value);
    rows.push_back(row);
  }
  return rows;
}

using SamplesTest = testing::CommandFolderTest;

TEST_F(SamplesTest, EverySampleReadsSilentlyAndIsInTheProgramsOwnForm) {
  int count = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(kSamples)) {
    if (entry.path().extension() != ".pn2") continue;
    ++count;
    const std::string path = entry.path().string();
    const Result check = RunCli({"check", path});
    EXPECT_EQ(check.exitCode, 0) << path;
    EXPECT_EQ(check.err, "") << path;
    const Result resave = RunCli({"resave", path, In("again.pn2")});
    ASSERT_EQ(resave.exitCode, 0) << path << resave.err;
    EXPECT_EQ(ReadBytes(In("again.pn2")), ReadBytes(path)) << path;
  }
  EXPECT_GE(count, 10);
}

// The graph each sample's text promises: how many markings and which of
// them are dead.
struct GraphCase {
  const char* sample;
  std::vector<std::string> options;
  std::size_t markings;
  std::vector<std::string> dead;
};

class SampleGraphTest : public testing::CommandFolderTest, public ::testing::WithParamInterface<GraphCase> {};

TEST_P(SampleGraphTest, HasTheMarkingsItsTextNames) {
  const GraphCase& c = GetParam();
  std::vector<std::string> arguments = {"reach", Sample(c.sample), "-o", In("graph.rag")};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  const Result result = RunCli(arguments);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<Marking> markings = Markings(ReadBytes(In("graph.rag")));
  EXPECT_EQ(markings.size(), c.markings);
  EXPECT_EQ(DeadMarkings(markings), c.dead);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, SampleGraphTest,
    ::testing::Values(
        GraphCase{"ProducerConsumer.pn2", {}, 16, {}},
        GraphCase{"MutualExclusion.pn2", {}, 8, {}},
        // Places in file order: Think, HasLeft, Eat of each philosopher, then the forks.
        GraphCase{"DiningPhilosophers.pn2", {}, 14, {"[0,1,0,0,1,0,0,1,0,0,0,0]"}},
        GraphCase{"MachineRepairman.pn2", {}, 4, {}},
        GraphCase{"MM1KQueue.pn2", {}, 5, {}},
        GraphCase{"KanbanLine.pn2", {}, 36, {}},
        // Key, Jobs, Done, Packed, Alarm, Armed.
        GraphCase{"InhibitorAndTestArcs.pn2", {}, 12, {"[1,0,1,2,1,0]"}},
        // Source, Request, High, Low.
        GraphCase{"GuardsAndPriorities.pn2", {}, 52, {"[0,0,3,2]", "[0,0,2,3]", "[0,0,1,4]", "[0,0,0,5]"}},
        GraphCase{"GuardsAndPriorities.pn2", {"--priority"}, 11, {"[0,0,3,2]"}},
        GraphCase{"TwoGroups.pn2", {}, 9, {}},
        GraphCase{"TwoGroups.pn2", {"--tensorial"}, 9, {}}),
    [](const ::testing::TestParamInfo<GraphCase>& info) {
      std::string name = fs::path(info.param.sample).stem().string();
      for (const std::string& option : info.param.options) name += option.substr(2);
      return name;
    });

TEST_F(SamplesTest, MutualExclusionNeverHasBothProcessesInside) {
  ASSERT_EQ(RunCli({"reach", Sample("MutualExclusion.pn2"), "-o", In("graph.rag")}).exitCode, 0);
  // Places in file order: Idle1, Wait1, Crit1, Idle2, Wait2, Crit2, Mutex.
  for (const Marking& marking : Markings(ReadBytes(In("graph.rag")))) {
    EXPECT_NE(marking.tokens.substr(5, 1) + marking.tokens.substr(11, 1), "11") << marking.tokens;
  }
}

// Machines that fail at rate lambda each, mended one at a time at rate mu:
// k machines down with weight M! / (M - k)! (lambda / mu)^k.
double MeanMachinesUp(int machines, double lambda, double mu) {
  double weight = 1, total = 0, up = 0;
  for (int down = 0; down <= machines; ++down) {
    if (down > 0) weight *= (machines - down + 1) * lambda / mu;
    total += weight;
    up += weight * (machines - down);
  }
  return up / total;
}

TEST_F(SamplesTest, MachineRepairmanMatchesItsClosedFormOverTheRepairRateSweep) {
  const Result result = RunCli(
      {"steady", Sample("MachineRepairman.pn2"), "-m", "tokens:Up", "--arg1", "Lmrepair", "0.5", "2", "0.5"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto rows = ListingRows(result.out);
  ASSERT_EQ(rows.size(), 4u) << result.out;
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 2u);
    EXPECT_NEAR(row[1], MeanMachinesUp(3, 0.2, row[0]), 1e-3) << "repair rate " << row[0];
  }
  EXPECT_NEAR(MeanMachinesUp(3, 0.2, 1), 4.44 / 1.888, 1e-12);
}

TEST_F(SamplesTest, MM1KQueueMatchesItsClosedForm) {
  const Result result = RunCli({"steady", Sample("MM1KQueue.pn2"), "-m", "tokens:Queue"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto rows = ListingRows(result.out);
  ASSERT_EQ(rows.size(), 1u) << result.out;
  const double rho = 1.0 / 2.0;
  double total = 0, mean = 0;
  for (int n = 0; n <= 4; ++n) {
    total += std::pow(rho, n);
    mean += n * std::pow(rho, n);
  }
  EXPECT_NEAR(rows[0].back(), mean / total, 1e-3);
}

TEST_F(SamplesTest, KanbanStagesKeepTheirCards) {
  const Result result = RunCli({"invariants", Sample("KanbanLine.pn2")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Columns Busy1 Busy2 Cards1 Cards2 Ready1 Ready2: one invariant per stage.
  EXPECT_NE(result.out.find("0       1       0       1       0       1"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("1       0       1       0       1       0"), std::string::npos) << result.out;
}

// What enters the line leaves it: the three transitions a part passes fire at
// one rate, the throughput the note gives.
TEST_F(SamplesTest, KanbanThroughputIsTheSameAllAlongTheLine) {
  const Result result =
      RunCli({"steady", Sample("KanbanLine.pn2"), "-m", "rate:Tin1", "-m", "rate:Tmove", "-m", "rate:Tout"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto rows = ListingRows(result.out);
  ASSERT_EQ(rows.size(), 1u) << result.out;
  ASSERT_EQ(rows[0].size(), 4u);
  for (int column = 1; column <= 3; ++column) EXPECT_NEAR(rows[0][column], 1.207, 1e-3) << column;
}

std::map<std::string, double> FinalValues(const std::string& printed) {
  std::map<std::string, double> values;
  std::istringstream lines(printed);
  for (std::string name; lines >> name;) {
    double value = 0;
    if (lines >> value) values[name] = value;
  }
  return values;
}

TEST_F(SamplesTest, TankFillsToItsBoundAndBottlesAreDrawn) {
  const auto simulate = [](const char* steps) {
    const Result result = RunCli({"simulate", Sample("TankSystem.pn2"), "--steps", steps, "--time-step", "1",
                                  "--seed", "1"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return FinalValues(result.out);
  };
  const auto atTwelve = simulate("12");
  EXPECT_EQ(atTwelve.at("Time:"), 12);
  EXPECT_EQ(atTwelve.at("Tank"), 10);
  const auto atThirty = simulate("30");
  EXPECT_GE(atThirty.at("Tank"), 9);
  EXPECT_LE(atThirty.at("Tank"), 10);
  EXPECT_EQ(atThirty.at("Bottles"), 4);
}

}  // namespace
}  // namespace tessaly::cli
