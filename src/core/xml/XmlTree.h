#pragma once

// The in-memory element tree of the net file, with its own reader and writer
// for a narrow XML dialect: double-quoted attributes only, no entities, no
// escaping, several top-level elements, and "#" / "$" standing for "<" / ">"
// inside values. The reader is forgiving: it never rejects a document for a
// mismatched closing tag.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xml/XmlArena.h"

namespace tessaly::xml {

// Any failure of reading or writing a tree; the message is fit for the user.
class XmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file could not be opened, read, written or replaced. The message names
// the file and the system's reason.
class XmlFileError : public XmlError {
 public:
  using XmlError::XmlError;
};

// An attribute value is not the number its reader asked for.
class XmlConversionError : public XmlError {
 public:
  using XmlError::XmlError;
};

// A name and a value, both views of texts that the element's tree keeps (or,
// for an attribute made on its own, texts that outlive it).
class TvelXMLAttribute {
 public:
  TvelXMLAttribute(std::string_view name, std::string_view value) : name_(name), value_(value) {}

  std::string_view Name() const { return name_; }
  std::string_view Value() const { return value_; }

  // Accepts "," as well as "." for the decimal point, whatever the process
  // locale; a blank before or after the number is tolerated.
  double AsFloat() const;
  // A decimal integer that fits an int; a blank before or after is tolerated.
  int AsInteger() const;
  // True exactly for "TRUE" in any case and for "1".
  bool AsBoolean() const;

 private:
  std::string_view name_;
  std::string_view value_;
};

// An element. Its texts, attributes and descendants live in the arena of the
// element made on its own at the top (a TvelXMLTree, or an element a caller
// builds directly); names and values read from a file are views of the file's
// text. Every text passed in is copied, so callers may pass temporaries.
class TvelXMLNode {
 public:
  using Children = std::span<TvelXMLNode* const>;
  using Attributes = std::span<const TvelXMLAttribute>;

  // An element of its own, with its own arena; `parent` is only recorded.
  TvelXMLNode(std::string_view name, std::string_view value, TvelXMLNode* parent);
  virtual ~TvelXMLNode();

  // Children point back at their parent, so an element is never copied or moved.
  TvelXMLNode(const TvelXMLNode&) = delete;
  TvelXMLNode& operator=(const TvelXMLNode&) = delete;

  std::string_view Name() const { return name_; }
  std::string_view Value() const { return value_; }
  bool IsCDATA() const { return cdata_; }
  TvelXMLNode* Parent() const { return parent_; }
  Children GetChildren() const { return children_.View(); }
  Attributes GetAttributes() const { return attributes_.View(); }

  void SetName(std::string_view name) { name_ = arena_->Keep(name); }
  void SetValue(std::string_view value) { value_ = arena_->Keep(value); }
  void SetCDATA(bool cdata) { cdata_ = cdata; }

  // Appends; an attribute of the same name that is already there stays.
  const TvelXMLAttribute& AddAttribute(std::string_view name, std::string_view value);
  TvelXMLNode& AddChild(std::string_view name, std::string_view value = {});
  // Appends a child read from the inside of an opening or empty-element tag
  // (`name attr="value" ...`). Without a blank the whole text is the name, so
  // `a/` gives an element named "a/". The attribute list ends at the first
  // attribute that has no "=" or whose value is not in double quotes.
  TvelXMLNode& AddChildFromTag(std::string_view tag);

  // The first attribute with exactly this name (case-sensitive), or null.
  const TvelXMLAttribute* GetAttribute(std::string_view name) const;
  // The first direct child with exactly this name, or null.
  TvelXMLNode* GetChild(std::string_view name);
  const TvelXMLNode* GetChild(std::string_view name) const;
  // The first descendant with this name in pre-order (depth first), or null.
  TvelXMLNode* FindElement(std::string_view name);
  const TvelXMLNode* FindElement(std::string_view name) const;
  // Appends every descendant with this name in pre-order, including those
  // nested inside other matches.
  void FindElements(std::string_view name, std::vector<TvelXMLNode*>& found);
  void FindElements(std::string_view name, std::vector<const TvelXMLNode*>& found) const;

  // The element after this one in pre-order (an element before its own
  // children, children in document order) among `top` and its descendants,
  // or null after the last. This element must be `top` or below it.
  const TvelXMLNode* NextInPreOrder(const TvelXMLNode& top) const;
  TvelXMLNode* NextInPreOrder(const TvelXMLNode& top) {
    return const_cast<TvelXMLNode*>(std::as_const(*this).NextInPreOrder(top));
  }

  void ClearAttributes();
  // The children leave the element; their memory goes with the arena.
  void ClearChildren();

 protected:
  XmlArena& Arena() const { return *arena_; }

 private:
  // A child, made in its parent's arena.
  TvelXMLNode(XmlArena& arena, std::string_view name, std::string_view value, TvelXMLNode* parent);
  friend class XmlArena;

  std::string_view name_;
  std::string_view value_;
  ArenaList<TvelXMLNode*> children_;
  ArenaList<TvelXMLAttribute> attributes_;
  TvelXMLNode* parent_;
  std::uint32_t indexInParent_ = 0;  // among the parent's children
  XmlArena* arena_;
  // Only an element made on its own has one; a child's is always empty,
  // which is why a child may be left undestroyed in its arena.
  std::unique_ptr<XmlArena> ownArena_;
  bool cdata_ = false;
};

// The root of a document. Its own name, value and attributes are never
// written; its children are the top-level elements of the file.
class TvelXMLTree : public TvelXMLNode {
 public:
  TvelXMLTree();

  // Replaces the tree's content by the document in `text`. Line breaks of any
  // convention are read as CR LF, as if the text had been read line by line.
  // Throws XmlError when the text holds nothing at all (empty or white space);
  // the tree is then an empty root.
  void LoadFromText(std::string_view text);
  // As LoadFromText on the file's bytes (8-bit text, no encoding converted).
  // Throws XmlFileError when the file cannot be read.
  void LoadFromFile(const std::filesystem::path& path);

  // The document as written to a file: every line ends with CR LF.
  std::string SaveToText() const;
  // Writes SaveToText() to the file, replacing it only once the new content
  // is completely written, so a failed save never destroys an existing file.
  // Throws XmlFileError.
  void SaveToFile(const std::filesystem::path& path) const;

  // Elements opened (by an opening tag, not an empty-element tag) during the
  // last read.
  std::size_t OpenedCount() const { return opened_count_; }
  // Whether the last read ended inside an element, or inside a tag: the
  // text was cut short, and what it held after the cut is missing. An XML
  // declaration or a comment, which the reader takes for an opening tag with
  // no end, does not count as an element left open.
  bool EndedInsideElement() const { return ended_inside_element_; }

  // Empties the tree, as if it were new. The first block of its memory is
  // kept for what is added next.
  void Clear();

 private:
  // Replaces the content by the document in `text`, whose line breaks are
  // all CR LF; the tree keeps the text.
  void Read(std::string text);
  // Adds what one token of the reader means below `current`; returns the
  // element that is current after it.
  TvelXMLNode* AddToken(TvelXMLNode* current, std::string_view kind, std::string_view text);
  bool HasOpenElement(const TvelXMLNode* current) const;
  static bool EndsInsideTag(std::string_view text);

  std::size_t opened_count_ = 0;
  bool ended_inside_element_ = false;
};

// Appends the element and its descendants as SaveToText writes a top-level
// element, so that a writer can build and write a document one element at a
// time.
void AppendElementText(const TvelXMLNode& element, std::string& out);

// Writes the pieces one after another to the file, replacing it only once
// all of them are written, as SaveToFile does. Throws XmlFileError.
void WriteTextFile(const std::filesystem::path& path, const std::vector<std::string>& pieces);

}  // namespace tessaly::xml
