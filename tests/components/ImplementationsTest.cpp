#include <gtest/gtest.h>

#include <cctype>

#include "records/QuorImplementations.h"

using namespace quor;

namespace {
std::unique_ptr<TComponentImplementation> SimLink(std::vector<TParameter> parameters) {
  auto link = std::make_unique<TComponentImplementation>("SIM");
  link->Parameters = std::move(parameters);
  return link;
}
}  // namespace

TEST(Implementations, SameImplementation) {
  const TComponentImplementation unfilled("SIM");
  EXPECT_EQ(unfilled.ModelName, "ModelName");
  EXPECT_EQ(unfilled.Description, "ModelDescription");
  EXPECT_TRUE(SameImplementation(&unfilled, &unfilled));
  EXPECT_TRUE(SameImplementation(nullptr, nullptr));
  EXPECT_FALSE(SameImplementation(&unfilled, nullptr));
  EXPECT_FALSE(SameImplementation(nullptr, &unfilled));

  const auto base = SimLink({{"Kind", "General"}, {"Value", "10k"}});
  const std::pair<std::unique_ptr<TComponentImplementation>, bool> cases[] = {
      {SimLink({{"kind", "GENERAL"}, {"Value", "10K"}}), true},
      {SimLink({{"Value", "10k"}, {"Kind", "General"}}), false},
      {SimLink({{"Kind", "General"}}), false},
      {SimLink({{"Kind", "General"}, {"Value", "10k"}, {"X", ""}}), false},
      {std::make_unique<TComponentImplementation>("PCBLIB"), false},
  };
  for (const auto& [other, same] : cases) EXPECT_EQ(SameImplementation(base.get(), other.get()), same);

  for (auto field : {&TComponentImplementation::Description, &TComponentImplementation::ModelName,
                     &TComponentImplementation::ModelKind, &TComponentImplementation::DataFile,
                     &TComponentImplementation::MapText}) {
    auto other = base->Clone();
    (*other).*field += "x";
    EXPECT_FALSE(SameImplementation(base.get(), other.get()));
    auto upper = base->Clone();
    for (char& c : (*upper).*field) c = static_cast<char>(std::toupper(c));
    EXPECT_TRUE(SameImplementation(base.get(), upper.get()));
  }
}

TEST(Implementations, SameParameterIgnoresTypeAndCase) {
  TParameter a("Tolerance", "5%"), b("TOLERANCE", "5%");
  b.TypeCode = TParameter::Float;
  EXPECT_TRUE(SameParameter(&a, &b));
  EXPECT_TRUE(SameParameter(nullptr, nullptr));
  EXPECT_FALSE(SameParameter(&a, nullptr));
  b.Value = "10%";
  EXPECT_FALSE(SameParameter(&a, &b));
}

TEST(Implementations, CloneThroughBaseKeepsClassAndParameters) {
  TPcb3dImplementation pcb3d("PCB3DLib");
  pcb3d.ModelName = "SOIC8";
  pcb3d.DataFile = "TI.PCB3DLib";
  pcb3d.Parameters.emplace_back("Flag", "True");
  pcb3d.Parameters.back().TypeCode = TParameter::Boolean;
  const TComponentImplementation& base = pcb3d;
  const auto copy = base.Clone();
  ASSERT_NE(dynamic_cast<TPcb3dImplementation*>(copy.get()), nullptr);
  EXPECT_TRUE(SameImplementation(&base, copy.get()));
  ASSERT_EQ(copy->Parameters.size(), 1u);
  EXPECT_EQ(copy->Parameters[0].TypeCode, TParameter::Boolean);
  // The copy is independent of its original.
  pcb3d.Parameters[0].Value = "False";
  EXPECT_EQ(copy->Parameters[0].Value, "True");

  const TComponentImplementation plain("SI");
  EXPECT_EQ(dynamic_cast<TPcb3dImplementation*>(plain.Clone().get()), nullptr);
}

TEST(Implementations, FindParameterIgnoresCaseAndTakesTheFirst) {
  const auto link = SimLink({{"Kind", "a"}, {"KIND", "b"}});
  ASSERT_NE(link->FindParameter("kind"), nullptr);
  EXPECT_EQ(link->FindParameter("kind")->Value, "a");
  EXPECT_EQ(link->FindParameter("Kin"), nullptr);
}
