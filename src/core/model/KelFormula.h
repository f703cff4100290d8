#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formula/ActualValue.h"
#include "formula/CompiledFormula.h"
#include "formula/VariableResolver.h"

namespace tessaly::xml {
class TvelXMLNode;
}

namespace tessaly::model {

class TKelDesigner;
class TKelObject;

using formula::TFormulaKind;
using formula::fkBoolean;
using formula::fkInteger;
using formula::fkReal;

// A parameter of a net object given as a formula: a text, a reference value
// ("RefV" in the text) and a kind. Its actual value is computed from the text
// at every read, against the current marking; the text is compiled once per
// change. Names in the text are references "object_VARIABLE" resolved
// through the document at every read (cached per name until the document's
// objects or names change).
class TKelFormula : public formula::VariableResolver {
 public:
  // `owner` may be null (the simulation window's plot formulas); `document`
  // may be null for a formula that knows only constants and RefV.
  TKelFormula(TKelDesigner* document, TKelObject* owner, double reference = 0, TFormulaKind kind = fkReal);
  TKelFormula(const TKelFormula&) = delete;
  TKelFormula& operator=(const TKelFormula&) = delete;

  const std::string& Formula() const;
  // The validating setter: unless the owner is loading, the new text is
  // evaluated once; if that fails the error is shown through the document
  // and the old text stays. On success the owner gets PropertiesChanged.
  void SetFormula(const std::string& text);
  // Stores the text without checking it (the net file reader's first step).
  void SetFormulaUnchecked(std::string_view text);

  double Value_Reference() const { return reference_; }
  void SetValue_Reference(double value) { reference_ = value; }
  // Evaluates the text: clamped at 0, NaN read as 0, then by kind. Throws the
  // evaluation's error (ERxParserError, EArithmeticError).
  double Value_Actual() const;

  TFormulaKind ValueKind() const { return kind_; }
  void SetValueKind(TFormulaKind kind) { kind_ = kind; }
  TKelObject* Owner() const { return owner_; }

  // Takes the source's text through the validating setter (or, for an empty
  // text, evaluates the source), then notifies the owner. The reference value
  // and the kind are not copied.
  void Assign(const TKelFormula& source);

  // The formula element's attributes: "formula", "Value_Reference",
  // "Value_Actual".
  void SaveToNode(xml::TvelXMLNode& node) const;
  void LoadReferences(const xml::TvelXMLNode& node);

  bool Resolve(std::string_view name, int slot, double& value) const override;

 private:
  // What a name resolved to, valid while the document's generation is the
  // one it was found in.
  struct Binding {
    std::uint64_t generation = ~std::uint64_t{0};
    const TKelObject* object = nullptr;  // null: the name does not resolve
    std::string variable;
  };
  Binding Bind(std::string_view name) const;

  TKelDesigner* document_;
  TKelObject* owner_;
  // The compiled text: the program every formula starts with, the
  // document's program of the text, or (without a document) ownProgram_.
  const formula::CompiledFormula* program_;
  double reference_;
  TFormulaKind kind_;
  // Per slot of program_, or empty until a name is resolved. A cache that
  // reading fills: it never changes what a read answers.
  mutable std::vector<Binding> bindings_;
  // Held apart: only a formula without a document has one, and a net has
  // tens of thousands of formulas whose every read touches the members above.
  std::unique_ptr<formula::CompiledFormula> ownProgram_;
};

// The file form of a formula text: its first "<" as "#" and its first ">" as
// "$", as the file reader turns them back.
std::string EncodeFormulaText(const std::string& text);

}  // namespace tessaly::model
