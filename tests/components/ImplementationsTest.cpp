/*
 * Tests how component implementation links are compared and searched. SameImplementation and
 * SameParameter treat two nulls as equal and a null against a non-null as different, and they
 * ignore letter case. FindParameter returns the first parameter whose name matches, ignoring case.
 * Each case changes one aspect of a base SIM link and checks whether the link still counts as the
 * same.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "records/models/ComponentImplementation.h"

using namespace quor;

namespace {
// Builds a SIM-kind link whose only non-default content is the given parameter list. The cases can
// then differ from the base in parameters alone.
std::unique_ptr<TComponentImplementation> SimLink(std::vector<TParameter> parameters) {
  auto link = std::make_unique<TComponentImplementation>("SIM");
  link->Parameters = std::move(parameters);
  return link;
}
}  // namespace

TEST(Implementations, SameImplementation) {
  // A link built from a kind alone carries the default model name and description checked here.
  const TComponentImplementation unfilled("SIM");
  EXPECT_EQ(unfilled.ModelName, "ModelName");
  EXPECT_EQ(unfilled.Description, "ModelDescription");
  EXPECT_TRUE(SameImplementation(&unfilled, &unfilled));
  EXPECT_TRUE(SameImplementation(nullptr, nullptr));
  EXPECT_FALSE(SameImplementation(&unfilled, nullptr));
  EXPECT_FALSE(SameImplementation(nullptr, &unfilled));

  const auto base = SimLink({{"Kind", "General"}, {"Value", "10k"}});
  const auto copyOfBase = [] { return SimLink({{"Kind", "General"}, {"Value", "10k"}}); };
  // Order and count of parameters both matter. Swapping the two entries, dropping one, or adding
  // an empty extra each makes the links differ. Changing only the case of names and values does
  // not.
  const std::pair<std::unique_ptr<TComponentImplementation>, bool> cases[] = {
      {SimLink({{"kind", "GENERAL"}, {"Value", "10K"}}), true},
      {SimLink({{"Value", "10k"}, {"Kind", "General"}}), false},
      {SimLink({{"Kind", "General"}}), false},
      {SimLink({{"Kind", "General"}, {"Value", "10k"}, {"X", ""}}), false},
      {std::make_unique<TComponentImplementation>("PCBLIB"), false},
  };
  for (const auto& [other, same] : cases) EXPECT_EQ(SameImplementation(base.get(), other.get()), same);

  // Each text field is reached through a member pointer. Appending one character must break
  // equality, while upper-casing the whole field must keep it.
  for (auto field : {&TComponentImplementation::Description, &TComponentImplementation::ModelName,
                     &TComponentImplementation::ModelKind, &TComponentImplementation::DataFile,
                     &TComponentImplementation::MapText}) {
    auto other = copyOfBase();
    (*other).*field += "x";
    EXPECT_FALSE(SameImplementation(base.get(), other.get()));
    auto upper = copyOfBase();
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

TEST(Implementations, FindParameterIgnoresCaseAndTakesTheFirst) {
  const auto link = SimLink({{"Kind", "a"}, {"KIND", "b"}});
  ASSERT_NE(link->FindParameter("kind"), nullptr);
  EXPECT_EQ(link->FindParameter("kind")->Value, "a");
  EXPECT_EQ(link->FindParameter("Kin"), nullptr);
}
