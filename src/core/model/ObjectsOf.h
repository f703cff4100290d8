#pragma once

#include <cstddef>
#include <iterator>

#include "model/KelDesigner.h"

namespace tessaly::model {

// The objects of class T (and of its subclasses) in a document, in document
// order, as a range:
//
//   for (TclsTrans& t : ObjectsOf<TclsTrans>(document)) ...
//
// The range reads the document as it iterates, so it must not outlive a
// change to the document's object list.
template <class T>
class ObjectsOf {
 public:
  explicit ObjectsOf(const TKelDesigner& document) : document_(&document) {}

  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = T*;
    using reference = T&;

    iterator() = default;
    iterator(const TKelDesigner* document, int index) : document_(document), index_(index) { SkipOthers(); }

    T& operator*() const { return *current_; }
    T* operator->() const { return current_; }
    iterator& operator++() {
      ++index_;
      SkipOthers();
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const iterator& other) const { return index_ == other.index_; }

   private:
    void SkipOthers() {
      current_ = nullptr;
      for (; index_ < document_->ObjectCount(); ++index_) {
        current_ = dynamic_cast<T*>(&document_->Objects(index_));
        if (current_ != nullptr) return;
      }
    }

    const TKelDesigner* document_ = nullptr;
    int index_ = 0;
    T* current_ = nullptr;
  };

  iterator begin() const { return iterator(document_, 0); }
  iterator end() const { return iterator(document_, document_->ObjectCount()); }
  bool empty() const { return begin() == end(); }
  int size() const {
    int count = 0;
    for (auto it = begin(); it != end(); ++it) ++count;
    return count;
  }

 private:
  const TKelDesigner* document_;
};

}  // namespace tessaly::model
