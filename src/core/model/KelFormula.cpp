#include "model/KelFormula.h"

#include <exception>

#include "model/KelDesigner.h"
#include "model/NodeAccess.h"
#include "text/CaseFolding.h"
#include "xml/NetEscape.h"
#include "xml/XmlTree.h"

namespace tessaly::model {

namespace {

// Every formula starts as "RefV"; until their text changes they all share
// this one program (it is never changed).
const formula::CompiledFormula& InitialProgram() {
  static const formula::CompiledFormula program = formula::CompiledFormula::Compile("RefV");
  return program;
}

}  // namespace

TKelFormula::TKelFormula(TKelDesigner* document, TKelObject* owner, double reference, TFormulaKind kind)
    : document_(document), owner_(owner), program_(&InitialProgram()), reference_(reference), kind_(kind) {}

const std::string& TKelFormula::Formula() const { return program_->Text(); }

void TKelFormula::SetFormulaUnchecked(std::string_view text) {
  // The same text keeps its program (a file's formula that is still the
  // initial "RefV", for one). A formula of a document takes the document's
  // program of the text; one without a document compiles its own.
  if (text != program_->Text()) {
    if (document_ != nullptr) {
      program_ = &document_->Programs().Get(text);
    } else {
      ownProgram_ = std::make_unique<formula::CompiledFormula>(formula::CompiledFormula::Compile(text));
      program_ = ownProgram_.get();
    }
  }
  bindings_.clear();
}

void TKelFormula::SetFormula(const std::string& text) {
  const std::string old = Formula();
  SetFormulaUnchecked(text);
  if (owner_ != nullptr && owner_->IsLoading()) return;
  try {
    (void)Value_Actual();
  } catch (const std::exception& error) {
    SetFormulaUnchecked(old);
    if (document_ != nullptr) document_->ShowError(error.what());
    return;
  }
  if (owner_ != nullptr) owner_->PropertiesChanged();
}

double TKelFormula::Value_Actual() const {
  return program_->EvaluateActual({this, reference_}, kind_);
}

void TKelFormula::Assign(const TKelFormula& source) {
  if (!source.Formula().empty()) {
    SetFormula(source.Formula());
  } else {
    // An empty text cannot be taken; reading it raises its error instead.
    (void)source.Value_Actual();
  }
  if (owner_ != nullptr) owner_->PropertiesChanged();
}

TKelFormula::Binding TKelFormula::Bind(std::string_view name) const {
  Binding binding;
  binding.generation = document_ != nullptr ? document_->Generation() : 0;
  if (document_ == nullptr) return binding;
  const std::size_t underscore = name.find('_');
  const std::string_view objectPart = underscore == std::string_view::npos ? std::string_view() : name.substr(0, underscore);
  const std::string_view variablePart = underscore == std::string_view::npos ? std::string_view() : name.substr(underscore + 1);
  const TKelObject* object = document_->FindObject(objectPart);
  const IVariableSource* source = object != nullptr ? object->AsVariableSource() : nullptr;
  if (source == nullptr) return binding;
  for (int i = 0; i < source->VariableCount(); ++i) {
    if (text::EqualIgnoringCase(source->VariableName(i), variablePart)) {
      binding.object = object;
      binding.variable = std::string(variablePart);
      break;
    }
  }
  return binding;
}

bool TKelFormula::Resolve(std::string_view name, int slot, double& value) const {
  if (name == "REFV") {
    value = reference_;
    return true;
  }
  const std::size_t slots = program_->VariableNames().size();
  const bool cacheable = slot >= 0 && static_cast<std::size_t>(slot) < slots && document_ != nullptr;
  // Made on the first name asked for: most formulas name nothing but RefV,
  // which is answered above, and a net has tens of thousands of them.
  if (cacheable && bindings_.empty()) bindings_.resize(slots);
  Binding fresh;
  const Binding* binding = nullptr;
  if (cacheable) {
    Binding& cached = bindings_[static_cast<std::size_t>(slot)];
    if (cached.generation != document_->Generation()) cached = Bind(name);
    binding = &cached;
  } else {
    fresh = Bind(name);
    binding = &fresh;
  }
  if (binding->object == nullptr) return false;
  value = binding->object->AsVariableSource()->VariableValue(binding->variable);
  return true;
}

std::string EncodeFormulaText(const std::string& text) {
  std::string encoded = text;
  if (const auto lt = encoded.find('<'); lt != std::string::npos) encoded[lt] = '#';
  if (const auto gt = encoded.find('>'); gt != std::string::npos) encoded[gt] = '$';
  return encoded;
}

// A text that the documented form would not bring back (two ">", a "$" of a
// hexadecimal literal, a "#") is written escaped and marked instead.
void TKelFormula::SaveToNode(xml::TvelXMLNode& node) const {
  const std::string& text = Formula();
  const bool documented = xml::FormulaTextReadsBack(text);
  node.AddAttribute("formula", documented ? EncodeFormulaText(text) : xml::EscapeText(text));
  AddReal(node, "Value_Reference", reference_);
  AddReal(node, "Value_Actual", Value_Actual());
  if (!documented) xml::MarkEscaped(node, "formula");
}

void TKelFormula::LoadReferences(const xml::TvelXMLNode& node) {
  const std::string_view stored = RequiredAttribute(node, "formula");
  const double reference = RequiredFloat(node, "Value_Reference");
  RequiredFloat(node, "Value_Actual");
  SetFormulaUnchecked(xml::IsMarkedEscaped(node, "formula") ? xml::UnescapeText(stored) : stored);
  reference_ = reference;
  // A text that cannot be evaluated ends the read with its error now, not
  // at the first analysis that reads it.
  (void)Value_Actual();
}

}  // namespace tessaly::model
