// The invariants of generated nets against 4ti2: every row we report must be
// a semi-flow of the net as its firings move tokens, and every minimal
// semi-flow that 4ti2's zsolve finds must be among ours (up to a positive
// factor). scripts/deps.sh installs 4ti2.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/invariants/IncidenceMatrix.h"
#include "analysis/invariants/InvariantsSession.h"
#include "support/RecordingHost.h"
#include "model/ArcCollection.h"
#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/Links.h"
#include "model/Places.h"
#include "model/Transitions.h"

namespace tessaly::invariants {
namespace {

namespace fs = std::filesystem;
using Vector = std::vector<long long>;
using Matrix = std::vector<Vector>;

// Tries each folder on PATH, skipping empty entries, then one fixed system location. An empty path
// means zsolve was not found, which the test turns into a failed assertion.
fs::path FindZsolve() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (!folder.empty() && fs::exists(fs::path(folder) / "4ti2-zsolve")) return fs::path(folder) / "4ti2-zsolve";
  }
  if (fs::exists("/usr/bin/4ti2-zsolve")) return "/usr/bin/4ti2-zsolve";
  return {};
}

// The Hilbert basis of {x >= 0 : a x = 0} by zsolve.
Matrix Zsolve(const fs::path& zsolve, const fs::path& folder, const Matrix& a, int columns) {
  // zsolve reads its input and writes its result in files named after one project stem in the
  // test's temporary folder.
  const fs::path project = folder / "net";
  {
    // The .mat file starts with the row and column counts, then holds one matrix row per line.
    std::ofstream mat(project.string() + ".mat");
    mat << a.size() << " " << columns << "\n";
    for (const Vector& row : a) {
      for (const long long v : row) mat << v << " ";
      mat << "\n";
    }
    // The .sign file is one row with a 1 for each column, which limits every unknown to
    // non-negative values.
    std::ofstream sign(project.string() + ".sign");
    sign << "1 " << columns << "\n";
    for (int c = 0; c < columns; ++c) sign << "1 ";
    sign << "\n";
  }
  // Deleting any old .zhom means a stale result cannot be read if zsolve writes none.
  fs::remove(project.string() + ".zhom");
  // zsolve's own output is discarded; only its exit status and the .zhom file are used.
  const std::string command = zsolve.string() + " -q -p 64 " + project.string() + " > /dev/null 2>&1";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("4ti2-zsolve failed on " + project.string());
  std::ifstream zhom(project.string() + ".zhom");
  int rows = 0, cols = 0;
  // The .zhom file starts with its row and column counts, followed by the basis vectors, one per
  // row.
  if (!(zhom >> rows >> cols)) throw std::runtime_error("4ti2-zsolve wrote no " + project.string() + ".zhom");
  Matrix basis(static_cast<std::size_t>(rows), Vector(static_cast<std::size_t>(cols)));
  for (Vector& row : basis)
    for (long long& v : row) zhom >> v;
  return basis;
}

// True when every non-zero entry of inner is also non-zero in outer, so inner's support lies
// within outer's. Equal supports count.
bool SupportWithin(const Vector& inner, const Vector& outer) {
  for (std::size_t k = 0; k < inner.size(); ++k) {
    if (inner[k] != 0 && outer[k] == 0) return false;
  }
  return true;
}

// The elements of the basis whose support holds no other's: the minimal
// semi-flows.
Matrix MinimalSupports(const Matrix& basis) {
  Matrix minimal;
  for (const Vector& x : basis) {
    // x is dropped only when another element has a strictly smaller support. Two elements with the
    // same support both stay. The address comparison skips x itself.
    const bool holdsAnother = std::any_of(basis.begin(), basis.end(), [&](const Vector& y) {
      return &y != &x && SupportWithin(y, x) && !SupportWithin(x, y);
    });
    if (!holdsAnother) minimal.push_back(x);
  }
  return minimal;
}

bool PositiveMultiple(const Vector& x, const std::vector<double>& y) {
  // y = f x with f > 0: compare x(k) y(j) = x(j) y(k) against a non-zero entry j.
  std::size_t j = 0;
  while (j < x.size() && x[j] == 0) ++j;
  // An all-zero x has no reference entry, and a non-positive y[j] would mean a factor that is not
  // positive, so both return false. Example: x = (2,0,4) and y = (1,0,2) give j = 0, and 4*1 = 2*2
  // holds, so y is a multiple of x.
  if (j == x.size() || y[j] <= 0) return false;
  for (std::size_t k = 0; k < x.size(); ++k) {
    if (static_cast<double>(x[k]) * y[j] != static_cast<double>(x[j]) * y[k]) return false;
  }
  return true;
}

struct GeneratedNet {
  int places = 0, transitions = 0;
  Matrix incidence;  // places x transitions, from the arcs we drew
};

class InvariantsOracleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model::RegisterStandardClasses();
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  template <class T>
  T& Add(model::TKelDesigner& doc, const std::string& name) {
    // The document takes ownership of the new object; the returned reference is cast back to its
    // concrete class.
    auto& object = static_cast<T&>(doc.Insert(std::make_unique<T>(doc)));
    object.SetName(name);
    return object;
  }
  template <class A>
  void Join(model::TKelDesigner& doc, model::TKelObject& from, model::TKelObject& to, int weight) {
    auto& arc = static_cast<A&>(doc.Insert(std::make_unique<A>(doc)));
    arc.SetSource(&from);
    arc.SetDestination(&to);
    arc.Weight().SetValue_Reference(weight);
    doc.View().SetCapture(nullptr);
  }

  // Places p1.. and transitions t1.. (one digit, so name order is number
  // order) joined at random: normal arcs both ways (self-loops included),
  // and test, inhibitor and counting inhibitor arcs that must count for
  // nothing.
  GeneratedNet Generate(model::TKelDesigner& doc, std::mt19937& random) {
    GeneratedNet net;
    // At most six places and five transitions keep every name to one digit, as the name-order
    // assumption needs.
    net.places = std::uniform_int_distribution<int>(2, 6)(random);
    net.transitions = std::uniform_int_distribution<int>(1, 5)(random);
    net.incidence.assign(static_cast<std::size_t>(net.places), Vector(static_cast<std::size_t>(net.transitions)));
    std::vector<model::TKelObject*> places, transitions;
    for (int p = 0; p < net.places; ++p) places.push_back(&Add<model::TclsNodeDiscrete>(doc, "p" + std::to_string(p + 1)));
    for (int t = 0; t < net.transitions; ++t) transitions.push_back(&Add<model::TclsTransTimed>(doc, "t" + std::to_string(t + 1)));
    std::uniform_real_distribution<double> chance(0, 1);
    std::uniform_int_distribution<int> weight(1, 3);
    for (int p = 0; p < net.places; ++p) {
      for (int t = 0; t < net.transitions; ++t) {
        auto& place = *places[static_cast<std::size_t>(p)];
        auto& transition = *transitions[static_cast<std::size_t>(t)];
        // Input arcs subtract their weight and output arcs add it. So a self-loop with input 2 and
        // output 3 leaves +1, and equal weights leave 0.
        long long& entry = net.incidence[static_cast<std::size_t>(p)][static_cast<std::size_t>(t)];
        if (chance(random) < 0.35) {
          const int w = weight(random);
          Join<model::TclsLinkNormal>(doc, place, transition, w);
          entry -= w;
        }
        if (chance(random) < 0.35) {
          const int w = weight(random);
          Join<model::TclsLinkNormal>(doc, transition, place, w);
          entry += w;
        }
        // At most one of the test, inhibitor and counting inhibitor arcs is drawn per pair, with
        // chances 0.08, 0.04 and 0.04. None of them changes the incidence entry.
        const double other = chance(random);
        if (other < 0.08) Join<model::TclsLinkTest>(doc, place, transition, weight(random));
        else if (other < 0.12) Join<model::TclsLinkIngibitor>(doc, place, transition, 1);
        else if (other < 0.16) Join<model::TclsLinkIngibitorCounter>(doc, place, transition, 100);
      }
    }
    return net;
  }

  // Every row of `found` is a non-negative non-zero semi-flow of `a`
  // (a x = 0), no row repeats, and every minimal semi-flow of zsolve is a
  // positive multiple of one of them.
  void Check(const fs::path& zsolve, const Matrix& a, int columns, const T2DMatrix& found, bool notFound,
             const std::string& what) {
    for (int r = 0; r < found.Rows(); ++r) {
      const auto row = found.Row(r);
      EXPECT_TRUE(std::all_of(row.begin(), row.end(), [](double v) { return v >= 0; })) << what << " row " << r;
      EXPECT_TRUE(std::any_of(row.begin(), row.end(), [](double v) { return v > 0; })) << what << " row " << r;
      // Each equation of a, multiplied by the row, must sum to exactly zero. Exact comparison
      // works because all values are small integers held in doubles.
      for (const Vector& equation : a) {
        double sum = 0;
        for (int c = 0; c < columns; ++c) sum += static_cast<double>(equation[static_cast<std::size_t>(c)]) * row[static_cast<std::size_t>(c)];
        EXPECT_EQ(sum, 0) << what << " row " << r << " is no semi-flow";
      }
      // Each row is compared with every earlier one, so any duplicate is reported.
      for (int s = 0; s < r; ++s) EXPECT_FALSE(std::ranges::equal(found.Row(s), row)) << what << " rows repeat";
    }
    const Matrix minimal = MinimalSupports(Zsolve(zsolve, folder_, a, columns));
    // The session must say "not found" exactly when zsolve finds no minimal semi-flow.
    EXPECT_EQ(notFound, minimal.empty()) << what;
    for (const Vector& x : minimal) {
      bool among = false;
      for (int r = 0; r < found.Rows() && !among; ++r) {
        // The reported row is copied into a vector of doubles, because PositiveMultiple compares
        // against doubles.
        among = PositiveMultiple(x, std::vector<double>(found.Row(r).begin(), found.Row(r).end()));
      }
      EXPECT_TRUE(among) << what << ": 4ti2's minimal semi-flow " << ::testing::PrintToString(x) << " is missing";
    }
  }

  // The process id in the folder name keeps concurrent test processes from sharing zsolve's files.
  const fs::path folder_ = fs::temp_directory_path() / ("tessaly_4ti2_" + std::to_string(::getpid()));
};

TEST_F(InvariantsOracleTest, GeneratedNetsAgreeWith4ti2) {
  const fs::path zsolve = FindZsolve();
  ASSERT_FALSE(zsolve.empty()) << "4ti2-zsolve is not installed: run scripts/deps.sh (Debian package 4ti2)";
  // A fixed seed gives the same 80 nets on every run.
  std::mt19937 random(20240611);
  int withP = 0, withT = 0;
  for (int n = 0; n < 80; ++n) {
    RecordingHost host;
    model::TKelDesigner doc(host);
    const GeneratedNet net = Generate(doc, random);
    const std::string what = "net " + std::to_string(n);
    InvariantsSession session(doc);
    // Place rows must begin with p1 at index 1, so the rows follow the order of the generated
    // places.
    ASSERT_EQ(session.Matrix(kTabPIncidence).RowLabels()[1], "p1");

    // The incidence matrix is the one we drew, and what the firings do.
    Matrix ours;
    for (int p = 0; p < net.places; ++p) {
      Vector row;
      // Reads the session's incidence matrix back, place by place, for a direct comparison with
      // the drawn one.
      for (int t = 0; t < net.transitions; ++t) row.push_back(static_cast<long long>(session.Matrix(kTabPIncidence).Get(p, t)));
      ours.push_back(row);
    }
    ASSERT_EQ(ours, net.incidence) << what;
    model::CollectArcsOfAll(doc);
    for (int t = 0; t < net.transitions; ++t) {
      for (int p = 0; p < net.places; ++p)
        static_cast<model::TclsNodeDiscrete&>(*doc.FindObject("p" + std::to_string(p + 1))).SetTokens(50);
      auto& transition = static_cast<model::TclsTrans&>(*doc.FindObject("t" + std::to_string(t + 1)));
      if (!transition.Open()) continue;  // an inhibitor holds it
      transition.Fire();
      for (int p = 0; p < net.places; ++p) {
        const double tokens = static_cast<model::TclsNodeDiscrete&>(*doc.FindObject("p" + std::to_string(p + 1))).Tokens();
        EXPECT_EQ(tokens - 50, net.incidence[static_cast<std::size_t>(p)][static_cast<std::size_t>(t)]) << what;
      }
    }

    session.Calculate();
    // P-invariants satisfy C^T y = 0 with places as unknowns, so zsolve gets the transpose.
    // T-invariants solve C x = 0 with transitions as unknowns.
    Matrix transposed(static_cast<std::size_t>(net.transitions), Vector(static_cast<std::size_t>(net.places)));
    for (int p = 0; p < net.places; ++p)
      for (int t = 0; t < net.transitions; ++t)
        transposed[static_cast<std::size_t>(t)][static_cast<std::size_t>(p)] = net.incidence[static_cast<std::size_t>(p)][static_cast<std::size_t>(t)];
    Check(zsolve, transposed, net.places, session.Matrix(kTabPInvariants), session.PInvariantsNotFound(), what + " P");
    Check(zsolve, net.incidence, net.transitions, session.Matrix(kTabTInvariants), session.TInvariantsNotFound(),
          what + " T");
    withP += session.PInvariantsNotFound() ? 0 : 1;
    withT += session.TInvariantsNotFound() ? 0 : 1;
    // Stops at the first net with a failure, so one fault does not repeat across the remaining
    // nets.
    if (HasFailure()) return;
  }
  // The generator reaches both outcomes for both kinds.
  EXPECT_GT(withP, 10);
  // Out of 80 nets, each kind must have between 11 and 74 nets with invariants.
  EXPECT_LT(withP, 75);
  EXPECT_GT(withT, 10);
  EXPECT_LT(withT, 75);
}

}  // namespace
}  // namespace tessaly::invariants
