#pragma once

// The Kanban manufacturing net of Ciardo and Tilgner (1996): four cells, each
// with a machine place, a rework place, a kanban place (N tokens) and an
// output place; 16 timed transitions. Cell 1 takes parts in, cells 2 and 3
// work in parallel after a fork, cell 4 after a join. Its reachable markings
// number 160, 4,600, 58,400 and 454,475 for N = 1 to 4.

#include <string>
#include <vector>

namespace kanban {

// Places p1..p16: cell c (1..4) has machine p(4c-3), rework p(4c-2),
// kanban p(4c-1) and output p(4c).
inline int Machine(int cell) { return 4 * cell - 3; }
inline int Rework(int cell) { return 4 * cell - 2; }
inline int Kanban(int cell) { return 4 * cell - 1; }
inline int Output(int cell) { return 4 * cell; }

struct Transition {
  std::vector<int> inputs, outputs;  // place numbers, weight 1 each
};

// t1..t16 in order.
inline std::vector<Transition> Transitions() {
  std::vector<Transition> t;
  t.push_back({{Kanban(1)}, {Machine(1)}});  // a part enters cell 1
  for (int c = 1; c <= 4; ++c) {
    t.push_back({{Machine(c)}, {Rework(c)}});  // needs rework
    t.push_back({{Machine(c)}, {Output(c)}});  // done
    t.push_back({{Rework(c)}, {Machine(c)}});  // back to the machine
  }
  t.push_back({{Output(1), Kanban(2), Kanban(3)}, {Kanban(1), Machine(2), Machine(3)}});  // fork
  t.push_back({{Output(2), Output(3), Kanban(4)}, {Kanban(2), Kanban(3), Machine(4)}});  // join
  t.push_back({{Output(4)}, {Kanban(4)}});  // a part leaves
  return t;
}

inline std::string Formula(const std::string& element, const std::string& text) {
  return "  <" + element + " formula=\"" + text + "\" Value_Reference=\"1\" Value_Actual=\"1\" />\r\n";
}

// The net as a .pn2 text with N kanbans per cell.
inline std::string NetText(int n) {
  std::string text;
  for (int p = 1; p <= 16; ++p) {
    const std::string name = "p" + std::to_string(p);
    const int tokens = (p % 4 == 3) ? n : 0;
    text += "<object class=\"TclsNodeDiscrete\" name=\"" + name + "\" left=\"" + std::to_string(60 * p) +
            "\" top=\"60\" group=\"\" name=\"" + name + "\" size=\"osNormal\" capacity=\"9999\" markers=\"" +
            std::to_string(tokens) + "\">\r\n" + Formula("cost", "RefV") + "</object>\r\n";
  }
  const auto transitions = Transitions();
  int arc = 0;
  for (std::size_t i = 0; i < transitions.size(); ++i) {
    const std::string name = "t" + std::to_string(i + 1);
    text += "<object class=\"TclsTransTimed\" name=\"" + name + "\" left=\"" + std::to_string(60 * (i + 1)) +
            "\" top=\"200\" group=\"\" size=\"osNormal\" angle=\"0\">\r\n" + Formula("guard", "RefV") +
            Formula("priority", "RefV") + Formula("rate", "RefV") + Formula("delay", "RefV") +
            Formula("reward", "RefV") + "</object>\r\n";
    auto addArc = [&](const std::string& from, const std::string& to) {
      const std::string arcName = "L" + std::to_string(++arc);
      text += "<object class=\"TclsLinkNormal\" name=\"" + arcName + "\" group=\"\" name=\"" + arcName + "\" src=\"" +
              from + "\" dst=\"" + to + "\">\r\n" + Formula("weight", "RefV") + "</object>\r\n";
    };
    for (int p : transitions[i].inputs) addArc("p" + std::to_string(p), name);
    for (int p : transitions[i].outputs) addArc(name, "p" + std::to_string(p));
  }
  return text;
}

}  // namespace kanban
