#pragma once

// A document with the standard classes registered, and the three ways tests
// put objects into it: from the palette, by program, and arcs between them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "support/RecordingHost.h"
#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/Links.h"

namespace tessaly::model::testing {

class NetFixture : public ::testing::Test {
 protected:
  void SetUp() override { RegisterStandardClasses(); }

  // Created from the palette, as the canvas does.
  template <class T>
  T& Create(std::string_view className, double x = 100, double y = 50) {
    const ClassInfo* info = ClassRegistry::Instance().Find(className);
    EXPECT_NE(info, nullptr) << className;
    return dynamic_cast<T&>(doc.CreateObject(*info, x, y));
  }

  // Built by program, without a label.
  template <class T>
  T& Add(const std::string& name = {}) {
    auto& object = static_cast<T&>(doc.Insert(std::make_unique<T>(doc)));
    if (!name.empty()) object.SetName(name);
    return object;
  }

  // An arc of class A from `from` to `to` with the given reference weight.
  template <class A>
  A& Join(TKelObject& from, TKelObject& to, double weight) {
    A& arc = Add<A>();
    arc.SetSource(&from);
    arc.SetDestination(&to);
    arc.Weight().SetValue_Reference(weight);
    doc.View().SetCapture(nullptr);
    return arc;
  }

  RecordingHost host;
  TKelDesigner doc{host};
};

}  // namespace tessaly::model::testing
