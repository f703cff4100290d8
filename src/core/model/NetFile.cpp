#include "model/NetFile.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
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

namespace tessaly::model {

// The file is XML written in the net file's own escaping.
using namespace xml;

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

TvelXMLNode& AddObjectElement(TvelXMLNode& parent, const TKelObject& object) {
  TvelXMLNode& element = parent.AddChild(kObjectElement);
  element.AddAttribute("class", object.ClassName());
  object.SaveToNode(element);
  WalkPreOrder(element, [](TvelXMLNode& node) { EscapeAttributes(node, kFormulaAttribute); });
  return element;
}

TvelXMLNode& AddSimulateElement(TvelXMLNode& parent, const TKelDesigner& document) {
  TvelXMLNode& simulate = parent.AddChild("simulate");
  for (const std::string& entry : document.GraphList()) AddGraphEntry(simulate, entry);
  return simulate;
}

// The text pieces grow to about this size before the next one starts.
constexpr std::size_t kTextPiece = std::size_t{1} << 18;

// The file's text, in pieces. Each element is built in a scratch tree and
// written at once, while it is still in the processor's cache: the tree of a
// whole net is many times the cache's size, and writing it out after it was
// built cost more than building it. The whole text is made before the file
// is touched, so that an object that cannot be written (a formula that
// cannot be evaluated) fails the save as early as it always did.
std::vector<std::string> NetText(const TKelDesigner& document) {
  std::vector<std::string> pieces(1);
  TvelXMLTree scratch;
  const auto write = [&pieces, &scratch](const TvelXMLNode& element) {
    AppendElementText(element, pieces.back());
    scratch.Clear();
    if (pieces.back().size() >= kTextPiece) pieces.emplace_back();
  };
  for (int i = 0; i < document.ObjectCount(); ++i) write(AddObjectElement(scratch, document.Objects(i)));
  write(AddSimulateElement(scratch, document));
  return pieces;
}

}  // namespace

void SaveNetToTree(const TKelDesigner& document, TvelXMLTree& tree) {
  tree.ClearChildren();
  for (int i = 0; i < document.ObjectCount(); ++i) AddObjectElement(tree, document.Objects(i));
  AddSimulateElement(tree, document);
}

std::string SaveNetToText(const TKelDesigner& document) {
  std::string text;
  for (const std::string& piece : NetText(document)) text += piece;
  return text;
}

void SaveNet(const TKelDesigner& document, const std::filesystem::path& path) {
  WriteTextFile(path, NetText(document));
}

// ---------------------------------------------------------------------------
// Reading

namespace {

// What the tree holds for the net: the "object" elements and the graph
// entries, each anywhere in the tree, in pre-order.
//
// They are gathered by the first build as it reads them, not by a walk of
// their own ahead of it: the tree of a large net is many times the size of
// the processor's caches, and a walk over every element just to list them
// cost as much as fetching each element again when its object reads it.
class NetContent {
 public:
  explicit NetContent(TvelXMLTree& tree) : tree_(tree) {}

  // Calls visit(index, element) for every object element in pre-order. The
  // first call walks the tree, gathering the elements and the graph entries
  // on the way; the others go through what it gathered.
  template <typename Visit>
  void ForEachObject(Visit visit) {
    if (gathered_) {
      for (std::size_t i = 0; i < objects_.size(); ++i) visit(i, *objects_[i]);
      return;
    }
    WalkPreOrder(tree_, [this, &visit](TvelXMLNode& node) {
      if (node.Name() == kObjectElement) {
        objects_.push_back(&node);
        visit(objects_.size() - 1, node);
      }
      if (node.Name() == kGraphElement) {
        UnescapeMarked(node);
        graphs_.emplace_back(node.Value());
      }
    });
    gathered_ = true;
  }

  // The rest only once the first ForEachObject has returned.
  const TvelXMLNode& Object(std::size_t index) const { return *objects_[index]; }
  const std::vector<std::string>& Graphs() const { return graphs_; }

  // About as many objects as the file holds, before they are gathered: a
  // net file has one top-level element per object.
  std::size_t ExpectedObjectCount() const {
    return gathered_ ? objects_.size() : tree_.GetChildren().size();
  }

 private:
  TvelXMLTree& tree_;
  bool gathered_ = false;
  std::vector<TvelXMLNode*> objects_;
  std::vector<std::string> graphs_;
};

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
    message += "\n" + DescribeSkipped(content.Object(skipped[i].index), skipped[i]);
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
  explicit NetBuilder(NetContent& content) : content_(content) {}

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
    created.reserve(content_.ExpectedObjectCount());
    document.Reserve(static_cast<std::size_t>(document.ObjectCount()) + content_.ExpectedObjectCount());
    bool complete = true;
    content_.ForEachObject([&](std::size_t i, TvelXMLNode& element) {
      if (IsExcluded(i)) return;
      UnescapeElement(element);
      const ClassInfo* info = ClassOf(element);
      if (info == nullptr) {
        Exclude(i, ClassProblem(element));
        return;
      }
      TKelObject& object = document.Insert(info->create(document));
      object.SetFlag(sfLoading);
      try {
        object.LoadFromNode(element);
        created.push_back({i, &object});
      } catch (const EIncompleteElement& error) {
        Exclude(i, error.what());
        complete = false;
        // The build starts over without it; until then its name must not
        // make a later object of that name a duplicate.
        object.SetName({});
      }
    });
    if (!complete) return false;
    for (const Created& entry : created) {
      entry.object->SetFlag(sfLoading);
      try {
        entry.object->LoadReferences(content_.Object(entry.index));
      } catch (const EIncompleteElement& error) {
        Exclude(entry.index, error.what());
        complete = false;
      }
    }
    return complete;
  }

  // Lookups by the file's spelling, so a net of thousands of objects asks the
  // registry once per class. A file uses a handful of classes: a short list
  // searched in order beats hashing each spelling.
  const ClassInfo* ClassOf(const TvelXMLNode& element) {
    const TvelXMLAttribute* cls = element.GetAttribute("class");
    if (cls == nullptr) return nullptr;
    for (const auto& [spelling, info] : classes_) {
      if (spelling == cls->Value()) return info;
    }
    return classes_.emplace_back(cls->Value(), ClassRegistry::Instance().Find(cls->Value())).second;
  }

  static std::string ClassProblem(const TvelXMLNode& element) {
    const TvelXMLAttribute* cls = element.GetAttribute("class");
    if (cls == nullptr) return "it has no class";
    return "there is no class named \"" + std::string(cls->Value()) + "\"";
  }

  bool IsExcluded(std::size_t index) const { return index < excluded_.size() && excluded_[index]; }

  void Exclude(std::size_t index, std::string reason) {
    if (index >= excluded_.size()) excluded_.resize(index + 1, false);
    excluded_[index] = true;
    skipped_.push_back({index, std::move(reason)});
  }

  NetContent& content_;
  std::vector<bool> excluded_;
  std::vector<Skipped> skipped_;
  // Views of the tree's texts, which outlive the builder.
  std::vector<std::pair<std::string_view, const ClassInfo*>> classes_;
};

// The end of a read once every object has its references: the objects are
// complete, the net is drawn anew.
void FinishLoading(TKelDesigner& document, std::vector<std::string> graphs) {
  document.SetUpdateLock(false);
  for (int i = 0; i < document.ObjectCount(); ++i) {
    TKelObject& object = document.Objects(i);
    object.ClearFlag(sfLoading);
    object.Loaded();
  }
  document.GraphList() = std::move(graphs);
  // Every arc made itself the capture object when it was created.
  document.View().SetCapture(nullptr);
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

// Reads the whole net into a document of its own with the target's text
// measurer, so that whatever can fail fails there. No canvas shows the trial
// document: what can fail does not depend on how the net is shown.
void TrialRead(TKelDesigner& target, NetBuilder& builder, const NetContent& content) {
  HeldBackHost host(target.GetHost());
  TKelDesigner trial(host);
  trial.SetMeasurer(&target.Measurer());
  try {
    builder.Build(trial);
    FinishLoading(trial, content.Graphs());
  } catch (...) {
    host.Release();
    throw;
  }
}

// What a cut-short file lost: everything after the cut, which the user can
// place by the last object that was read.
std::string CutShortMessage(const TKelDesigner& document) {
  std::string message = "The file is cut short: it ends inside an element, and whatever followed is lost.";
  const int count = document.ObjectCount();
  if (count == 0) return message + " No object was read before the cut.";
  message += " The net holds the " + std::to_string(count) + (count == 1 ? " object" : " objects") +
             " read before the cut";
  const std::string& last = document.Objects(count - 1).Name();
  if (!last.empty()) message += ", the last of them \"" + last + "\"";
  return message + ".";
}

// The one message of a damaged read.
std::string DamageMessage(const TKelDesigner& document, bool cutShort, const NetContent& content,
                          const std::vector<Skipped>& skipped) {
  std::string message;
  if (cutShort) message = CutShortMessage(document);
  if (!skipped.empty()) {
    if (!message.empty()) message += "\n";
    message += SkippedMessage(content, skipped);
  }
  return message;
}

// Whether the tree holds anything of a net: files with a declaration or an
// outer element still count, as their objects are read wherever they are.
bool HoldsNet(TvelXMLTree& tree) {
  bool found = false;
  for (TvelXMLNode* node = &tree; node != nullptr && !found; node = node->NextInPreOrder(tree)) {
    found = node->Name() == kObjectElement || node->Name() == "simulate";
  }
  return found;
}

}  // namespace

ENotANetFile::ENotANetFile(const std::filesystem::path& path)
    : std::runtime_error(path.string() + " is not a Tessaly net file") {}

ENetFileTooLarge::ENetFileTooLarge(const std::filesystem::path& path)
    : std::runtime_error(path.string() + " is too big for the memory there is: nothing was read") {}

NetRead LoadNetFromTree(TKelDesigner& document, TvelXMLTree& tree) {
  NetContent content(tree);
  NetBuilder builder(content);
  // A document that holds nothing has nothing to lose: it is filled at once
  // and emptied again if the read fails.
  if (document.ObjectCount() > 0) TrialRead(document, builder, content);
  try {
    builder.Build(document);
    FinishLoading(document, content.Graphs());
  } catch (...) {
    document.Clear();
    throw;
  }
  const bool cutShort = tree.EndedInsideElement();
  if (!cutShort && builder.SkippedElements().empty()) return NetRead::Complete;
  document.ShowError(DamageMessage(document, cutShort, content, builder.SkippedElements()));
  return NetRead::Damaged;
}

NetRead LoadNetFromText(TKelDesigner& document, std::string_view text) {
  TvelXMLTree tree;
  tree.LoadFromText(text);
  return LoadNetFromTree(document, tree);
}

NetRead LoadNet(TKelDesigner& document, const std::filesystem::path& path) {
  try {
    TvelXMLTree tree;
    try {
      tree.LoadFromFile(path);
    } catch (const XmlFileError&) {
      throw;
    } catch (const XmlError&) {
      // Nothing but white space: no net at all.
      throw ENotANetFile(path);
    }
    if (!HoldsNet(tree)) throw ENotANetFile(path);
    return LoadNetFromTree(document, tree);
  } catch (const std::bad_alloc&) {
    // The tree is gone by now, and with it what the read had taken.
    throw ENetFileTooLarge(path);
  }
}

}  // namespace tessaly::model
