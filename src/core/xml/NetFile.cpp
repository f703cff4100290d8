#include "xml/NetFile.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/Host.h"
#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/KelObject.h"
#include "model/ModelErrors.h"
#include "xml/NetEscape.h"
#include "xml/XmlTree.h"

namespace tessaly::xml {

using model::TKelDesigner;
using model::TKelObject;

// ---------------------------------------------------------------------------
// Saving

namespace {

constexpr std::string_view kObjectElement = "object";
constexpr std::string_view kGraphElement = "graph";
// The formula element writes its text in a form of its own (first "<" and
// ">" encoded, or escaped and marked), so the generic pass leaves it alone.
constexpr std::string_view kFormulaAttribute = "formula";
// More lines would make the message box taller than the screen.
constexpr std::size_t kMaxListedSkips = 20;

// Visits `top` and its descendants in pre-order (an element before its
// children); the walk keeps no stack, so any depth of nesting is fine.
template <typename Visit>
void WalkPreOrder(TvelXMLNode& top, Visit visit) {
  for (TvelXMLNode* node = &top; node != nullptr; node = node->NextInPreOrder(top)) visit(*node);
}

// The file form of a graph entry: every "<" as "#" and every ">" as "$".
std::string EncodeGraphEntry(const std::string& entry) {
  std::string encoded = entry;
  for (char& c : encoded) {
    if (c == '<') c = '#';
    if (c == '>') c = '$';
  }
  return encoded;
}

void AddGraphEntry(TvelXMLNode& simulate, const std::string& entry) {
  if (GraphEntryReadsBack(entry)) {
    simulate.AddChild(std::string(kGraphElement), EncodeGraphEntry(entry));
    return;
  }
  TvelXMLNode& graph = simulate.AddChild(std::string(kGraphElement), EscapeText(entry));
  MarkEscaped(graph, kEscapedOwnText);
}

}  // namespace

void SaveNetToTree(const TKelDesigner& document, TvelXMLTree& tree) {
  tree.ClearChildren();
  for (int i = 0; i < document.ObjectCount(); ++i) {
    const TKelObject& object = document.Objects(i);
    TvelXMLNode& element = tree.AddChild(std::string(kObjectElement));
    element.AddAttribute("class", std::string(object.ClassName()));
    object.SaveToNode(element);
    WalkPreOrder(element, [](TvelXMLNode& node) { EscapeAttributes(node, kFormulaAttribute); });
  }
  TvelXMLNode& simulate = tree.AddChild("simulate");
  for (const std::string& entry : document.GraphList()) AddGraphEntry(simulate, entry);
}

std::string SaveNetToText(const TKelDesigner& document) {
  TvelXMLTree tree;
  SaveNetToTree(document, tree);
  return tree.SaveToText();
}

void SaveNet(const TKelDesigner& document, const std::filesystem::path& path) {
  TvelXMLTree tree;
  SaveNetToTree(document, tree);
  tree.SaveToFile(path);
}

// ---------------------------------------------------------------------------
// Reading

namespace {

// What the tree holds for the net: the "object" elements and the graph
// entries, each anywhere in the tree, in pre-order.
struct NetContent {
  std::vector<TvelXMLNode*> objects;
  std::vector<std::string> graphs;
};

NetContent CollectContent(TvelXMLTree& tree) {
  NetContent content;
  WalkPreOrder(tree, [&content](TvelXMLNode& node) {
    if (node.Name() == kObjectElement) content.objects.push_back(&node);
    if (node.Name() == kGraphElement) {
      UnescapeMarked(node);
      content.graphs.emplace_back(node.Value());
    }
  });
  return content;
}

// Turns back the escaped texts of an object's element and its descendants.
// Done just before the element is read rather than in a pass of its own over
// the whole tree, so that its attributes are fetched from memory once.
// Turning back twice changes nothing.
void UnescapeElement(TvelXMLNode& element) { WalkPreOrder(element, UnescapeMarked); }

// An "object" element left out of the net, and why.
struct Skipped {
  std::size_t index;  // among the file's "object" elements
  std::string reason;
};

std::string DescribeSkipped(const TvelXMLNode& element, const Skipped& skipped) {
  std::string line = "object " + std::to_string(skipped.index + 1);
  const TvelXMLAttribute* name = element.GetAttribute("name");
  const TvelXMLAttribute* cls = element.GetAttribute("class");
  if (name != nullptr && !name->Value().empty()) line.append(" \"").append(name->Value()).append("\"");
  if (cls != nullptr && !cls->Value().empty()) line.append(" (").append(cls->Value()).append(")");
  return line + ": " + skipped.reason;
}

std::string SkippedMessage(const NetContent& content, std::vector<Skipped> skipped) {
  std::sort(skipped.begin(), skipped.end(),
            [](const Skipped& a, const Skipped& b) { return a.index < b.index; });
  std::string message =
      skipped.size() == 1
          ? std::string("One object of the file could not be read and was left out:")
          : std::to_string(skipped.size()) + " objects of the file could not be read and were left out:";
  for (std::size_t i = 0; i < skipped.size() && i < kMaxListedSkips; ++i) {
    message += "\n" + DescribeSkipped(*content.objects[skipped[i].index], skipped[i]);
  }
  if (skipped.size() > kMaxListedSkips) {
    message += "\n... and " + std::to_string(skipped.size() - kMaxListedSkips) + " more";
  }
  return message;
}

// Builds a document from the collected elements in the reader's two passes.
// Elements found incomplete are excluded and the build starts over without
// them, so that the net is exactly the net of a file without those elements:
// the second pass pairs every object with the element that created it, and no
// formula ever saw an object that is not in the final net.
class NetBuilder {
 public:
  explicit NetBuilder(const NetContent& content)
      : content_(content), excluded_(content.objects.size(), false) {}

  // Clears the document and fills it, excluding more elements until a build
  // finds nothing new to exclude. Errors other than incompleteness propagate.
  void Build(TKelDesigner& document) {
    while (true) {
      document.Clear();
      if (Attempt(document)) return;
    }
  }

  const std::vector<Skipped>& SkippedElements() const { return skipped_; }

 private:
  struct Created {
    std::size_t index;
    TKelObject* object;
  };

  // One build; false when it excluded an element it had already turned into
  // an object, which makes the document differ from the final net.
  bool Attempt(TKelDesigner& document) {
    document.SetUpdateLock(true);
    std::vector<Created> created;
    created.reserve(content_.objects.size());
    document.Reserve(static_cast<std::size_t>(document.ObjectCount()) + content_.objects.size());
    bool complete = true;
    for (std::size_t i = 0; i < content_.objects.size(); ++i) {
      if (excluded_[i]) continue;
      UnescapeElement(*content_.objects[i]);
      const TvelXMLNode& element = *content_.objects[i];
      const model::ClassInfo* info = ClassOf(element);
      if (info == nullptr) {
        Exclude(i, ClassProblem(element));
        continue;
      }
      TKelObject& object = document.Insert(info->create(document));
      object.SetFlag(model::sfLoading);
      try {
        object.LoadFromNode(element);
        created.push_back({i, &object});
      } catch (const model::EIncompleteElement& error) {
        Exclude(i, error.what());
        complete = false;
        // The build starts over without it; until then its name must not
        // make a later object of that name a duplicate.
        object.SetName({});
      }
    }
    if (!complete) return false;
    for (const Created& entry : created) {
      entry.object->SetFlag(model::sfLoading);
      try {
        entry.object->LoadReferences(*content_.objects[entry.index]);
      } catch (const model::EIncompleteElement& error) {
        Exclude(entry.index, error.what());
        complete = false;
      }
    }
    return complete;
  }

  // Lookups by the file's spelling, so a net of thousands of objects asks the
  // registry once per class. A file uses a handful of classes: a short list
  // searched in order beats hashing each spelling.
  const model::ClassInfo* ClassOf(const TvelXMLNode& element) {
    const TvelXMLAttribute* cls = element.GetAttribute("class");
    if (cls == nullptr) return nullptr;
    for (const auto& [spelling, info] : classes_) {
      if (spelling == cls->Value()) return info;
    }
    return classes_.emplace_back(cls->Value(), model::ClassRegistry::Instance().Find(cls->Value())).second;
  }

  static std::string ClassProblem(const TvelXMLNode& element) {
    const TvelXMLAttribute* cls = element.GetAttribute("class");
    if (cls == nullptr) return "it has no class";
    return "there is no class named \"" + std::string(cls->Value()) + "\"";
  }

  void Exclude(std::size_t index, std::string reason) {
    excluded_[index] = true;
    skipped_.push_back({index, std::move(reason)});
  }

  const NetContent& content_;
  std::vector<bool> excluded_;
  std::vector<Skipped> skipped_;
  // Views of the tree's texts, which outlive the builder.
  std::vector<std::pair<std::string_view, const model::ClassInfo*>> classes_;
};

// The end of a read once every object has its references: the objects are
// complete, the net is drawn anew.
void FinishLoading(TKelDesigner& document, std::vector<std::string> graphs) {
  document.SetUpdateLock(false);
  for (int i = 0; i < document.ObjectCount(); ++i) {
    TKelObject& object = document.Objects(i);
    object.ClearFlag(model::sfLoading);
    object.Loaded();
  }
  document.GraphList() = std::move(graphs);
  // Every arc made itself the capture object when it was created.
  document.SetCapture(nullptr);
  document.MarkAllDirty();
  document.SelectionChanged();
}

// Holds back what a trial read shows: the messages belong to the real read,
// which shows them itself, unless the trial fails and there is none.
class HeldBackHost : public Host {
 public:
  explicit HeldBackHost(Host& target) : target_(target) {}
  void ShowError(const std::string& text) override { held_.push_back({true, text}); }
  void ShowInformation(const std::string& text) override { held_.push_back({false, text}); }
  bool Confirm(const std::string& text) override { return target_.Confirm(text); }
  void Release() {
    for (const auto& [error, text] : held_) {
      if (error) {
        target_.ShowError(text);
      } else {
        target_.ShowInformation(text);
      }
    }
    held_.clear();
  }

 private:
  Host& target_;
  std::vector<std::pair<bool, std::string>> held_;
};

// Reads the whole net into a document of its own with the target's view
// (scale, scroll, text measurer), so that whatever can fail fails there.
void TrialRead(TKelDesigner& target, NetBuilder& builder, const NetContent& content) {
  HeldBackHost host(target.GetHost());
  TKelDesigner trial(host);
  trial.SetMeasurer(&target.Measurer());
  trial.SetScale(target.Scale());
  trial.SetScroll(target.ScrollX(), target.ScrollY());
  try {
    builder.Build(trial);
    FinishLoading(trial, content.graphs);
  } catch (...) {
    host.Release();
    throw;
  }
}

}  // namespace

void LoadNetFromTree(TKelDesigner& document, TvelXMLTree& tree) {
  const NetContent content = CollectContent(tree);
  NetBuilder builder(content);
  // A document that holds nothing has nothing to lose: it is filled at once
  // and emptied again if the read fails.
  if (document.ObjectCount() > 0) TrialRead(document, builder, content);
  try {
    builder.Build(document);
    FinishLoading(document, content.graphs);
  } catch (...) {
    document.Clear();
    throw;
  }
  if (!builder.SkippedElements().empty())
    document.ShowError(SkippedMessage(content, builder.SkippedElements()));
}

void LoadNetFromText(TKelDesigner& document, std::string_view text) {
  TvelXMLTree tree;
  tree.LoadFromText(text);
  LoadNetFromTree(document, tree);
}

void LoadNet(TKelDesigner& document, const std::filesystem::path& path) {
  TvelXMLTree tree;
  tree.LoadFromFile(path);
  LoadNetFromTree(document, tree);
}

}  // namespace tessaly::xml
