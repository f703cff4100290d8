#pragma once

// The in-memory element tree of the net file, with its own reader and writer
// for a narrow XML dialect: double-quoted attributes only, no entities, no
// escaping, several top-level elements, and "#" / "$" standing for "<" / ">"
// inside values. The reader is forgiving: it never rejects a document for a
// mismatched closing tag.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

class TvelXMLAttribute {
 public:
  TvelXMLAttribute(std::string name, std::string value);

  const std::string& Name() const { return name_; }
  const std::string& Value() const { return value_; }

  // Accepts "," as well as "." for the decimal point, whatever the process
  // locale; a blank before or after the number is tolerated.
  double AsFloat() const;
  // A decimal integer that fits an int; a blank before or after is tolerated.
  int AsInteger() const;
  // True exactly for "TRUE" in any case and for "1".
  bool AsBoolean() const;

 private:
  std::string name_;
  std::string value_;
};

class TvelXMLNode {
 public:
  using Children = std::vector<std::unique_ptr<TvelXMLNode>>;
  // Held by value: a net file has hundreds of thousands of attributes.
  using Attributes = std::vector<TvelXMLAttribute>;

  TvelXMLNode(std::string name, std::string value, TvelXMLNode* parent);
  virtual ~TvelXMLNode();

  // Children point back at their parent, so an element is never copied or moved.
  TvelXMLNode(const TvelXMLNode&) = delete;
  TvelXMLNode& operator=(const TvelXMLNode&) = delete;

  const std::string& Name() const { return name_; }
  const std::string& Value() const { return value_; }
  bool IsCDATA() const { return cdata_; }
  TvelXMLNode* Parent() const { return parent_; }
  const Children& GetChildren() const { return children_; }
  const Attributes& GetAttributes() const { return attributes_; }

  void SetName(std::string name) { name_ = std::move(name); }
  void SetValue(std::string value) { value_ = std::move(value); }
  void SetCDATA(bool cdata) { cdata_ = cdata; }

  // Appends; an attribute of the same name that is already there stays.
  TvelXMLAttribute& AddAttribute(std::string name, std::string value);
  TvelXMLNode& AddChild(std::string name, std::string value = {});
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

  void ClearAttributes();
  void ClearChildren();

 private:
  std::string name_;
  std::string value_;
  Children children_;
  Attributes attributes_;
  TvelXMLNode* parent_;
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

 private:
  void Clear();
  // Adds what one token of the reader means below `current`; returns the
  // element that is current after it.
  TvelXMLNode* AddToken(TvelXMLNode* current, std::string_view kind, std::string_view text);

  std::size_t opened_count_ = 0;
};

}  // namespace tessaly::xml
