#pragma once

#include <string>
#include <vector>

namespace tessaly::model {

class TKelDesigner;
class TKelObject;
struct PublishedProperty;

// One line of the values grid: an object of the chosen class and the chosen
// property's value on it, as text.
struct ObjectPropertyRow {
  std::string objectName;
  std::string value;
  bool readOnly = false;
};

// What the "Edit object properties" window does, without its controls. The
// user picks a class of the document's objects, then one of the simple-typed
// properties (numbers and short texts) that class publishes; the grid then
// lists every object of the class with its value of that property, so that a
// value can be changed across many objects without hunting for each on the
// canvas.
//
// The window is modal, so the document cannot change under the session except
// through it; the rows may therefore hold the objects themselves.
class ObjectPropertiesSession {
 public:
  static constexpr int kNothingChosen = -1;

  explicit ObjectPropertiesSession(TKelDesigner& document);

  // Fills the class list with the class of every object, once each, sorted.
  void Show();
  const std::vector<std::string>& ClassNames() const { return classNames_; }

  // Fills the property list with the entries for the class at `index`
  // (kNothingChosen changes nothing); no property is chosen yet.
  void ChooseClass(int index);
  int ChosenClass() const { return chosenClass_; }
  // "<first object's name>.<property name>", in the class's property order.
  const std::vector<std::string>& PropertyEntries() const { return propertyEntries_; }

  // Lists every object of the chosen class with its value of the property at
  // `index` of the property list.
  void ChooseProperty(int index);
  int ChosenProperty() const { return chosenProperty_; }
  const std::vector<ObjectPropertyRow>& Rows() const { return rows_; }

  // Sets the typed text as the value of the row's object through the
  // property's setter. A text the property cannot take, or a value the
  // object refuses, is reported once through the document's host and leaves
  // the object as it was. Either way the row then shows the object's current
  // value. Returns true when the value was taken.
  bool SetValue(int row, const std::string& text);

 private:
  const PublishedProperty* ChosenPropertyInfo() const;
  void FillPropertyEntries();
  void FillRows();
  // The object's value changed: redraw it and whatever hangs on it.
  void Repaint(TKelObject& object);

  TKelDesigner& document_;
  std::vector<std::string> classNames_;
  int chosenClass_ = kNothingChosen;
  // The objects of the chosen class, in document order.
  std::vector<TKelObject*> objects_;
  // The simple-typed properties of the chosen class, as offered.
  std::vector<const PublishedProperty*> properties_;
  std::vector<std::string> propertyEntries_;
  int chosenProperty_ = kNothingChosen;
  std::vector<ObjectPropertyRow> rows_;
};

}  // namespace tessaly::model
