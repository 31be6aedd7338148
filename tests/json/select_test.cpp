/*
 * Checks that a path of member pointers spells the JSON names its records declare, that a path
 * matching no such name is refused at compile time, and that a reader given a selection fills only
 * the members it names. The records map fields to names through JsonFields, and Root leads to
 * Branch, which leads to Leaf, so a path steps down through them. A Select gathers paths, its
 * selection goes to the Reader before Read, and With joins two selections.
 */
#include "json/select.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

namespace json {
namespace {

struct Leaf {
  std::string Text;
  std::string Unsent;  // declared by no member
  static constexpr auto JsonFields() { return std::make_tuple(M("descripton", &Leaf::Text)); }
};

struct Branch {
  std::string ID;
  List<Leaf> Leaves;
  std::optional<Leaf> Maybe;
  Map<Leaf> ByName;
  Leaf One;
  static constexpr auto JsonFields() {
    return std::make_tuple(M("id", &Branch::ID), M("leaves", &Branch::Leaves),
                           M("maybe_leaf", &Branch::Maybe), M("by_name", &Branch::ByName),
                           M("one", &Branch::One));
  }
};

struct Root {
  std::string Label;
  List<Branch> Branches;
  Each<Branch> Streamed;
  static constexpr auto JsonFields() {
    return std::make_tuple(M("label_i_18_n", &Root::Label), M("branches", &Root::Branches),
                           M("streamed", &Root::Streamed));
  }
};

// One field under two names: a pointer to it cannot tell which name is meant.
struct Twice {
  std::string Name;
  static constexpr auto JsonFields() {
    return std::make_tuple(M("name", &Twice::Name), M("alias", &Twice::Name));
  }
};

// KeyPath joins its steps with dots, so this single name would read as two steps, a and b.
struct Dotted {
  std::string Name;
  static constexpr auto JsonFields() { return std::make_tuple(M("a.b", &Dotted::Name)); }
};

// Turns the question whether such a KeyPath can be formed into a bool, so that the assertions
// below can state a refusal without the refusal stopping the build.
template <auto... Fields>
concept Names = requires { typename KeyPath<Fields...>; };

TEST(SelectTest, KeyPathsSpellTheRecordsOwnKeys) {
  EXPECT_EQ(KeyPath<&Root::Label>::Text(), "label_i_18_n");
  // Lists, optional values, maps and Each are looked through.
  EXPECT_EQ((KeyPath<&Root::Branches, &Branch::Leaves, &Leaf::Text>::Text()),
            "branches.leaves.descripton");
  EXPECT_EQ((KeyPath<&Root::Streamed, &Branch::Maybe, &Leaf::Text>::Text()),
            "streamed.maybe_leaf.descripton");
  EXPECT_EQ((KeyPath<&Root::Branches, &Branch::ByName, &Leaf::Text>::Text()),
            "branches.by_name.descripton");
  EXPECT_EQ((KeyPath<&Root::Branches, &Branch::One>::Text()), "branches.one");
}

// A path that names what no record declares does not compile; these are the checks that make
// it so.
static_assert(Names<&Root::Branches, &Branch::ID>);
static_assert(!Names<&Leaf::Unsent>, "a field no member maps to");
static_assert(!Names<&Root::Branches, &Leaf::Text>, "a step left out");
static_assert(!Names<&Root::Label, &Leaf::Text>, "a text holds no record");
static_assert(!Names<&Branch::ID, &Root::Label>, "a member of another record");
static_assert(!Names<&Twice::Name>, "a field under two keys");
static_assert(!Names<&Dotted::Name>, "a key a selection would split");

TEST(SelectTest, ASelectReadsTheMembersItsPathsName) {
  const Select<Root> only{KeyPath<&Root::Branches, &Branch::ID>(),
                          KeyPath<&Root::Branches, &Branch::Leaves, &Leaf::Text>()};
  const std::string text = R"({"label_i_18_n":"L","branches":[{"id":"b1","one":{"descripton":"o"},
      "leaves":[{"descripton":"x"}],"maybe_leaf":{"descripton":"m"}}]})";
  Root picked;
  Reader r(text);
  // The reader is handed a pointer, so the Select must live until Read has returned.
  r.Select(&only.selection());
  ASSERT_TRUE(Read(r, picked).ok());
  // The text has a value for each member checked as empty here, so emptiness shows that the
  // selection left it out, not that the input lacked it.
  EXPECT_EQ(picked.Label, "");
  ASSERT_EQ(picked.Branches.size(), 1u);
  EXPECT_EQ(picked.Branches[0].ID, "b1");
  ASSERT_EQ(picked.Branches[0].Leaves.size(), 1u);
  EXPECT_EQ(picked.Branches[0].Leaves[0].Text, "x");
  EXPECT_FALSE(picked.Branches[0].Maybe.has_value());
  EXPECT_EQ(picked.Branches[0].One.Text, "");

  // With adds the other selection's members; a member named whole stays whole.
  const Select<Root> wider =
      only.With(Select<Root>{KeyPath<&Root::Label>(), KeyPath<&Root::Branches>()});
  Root more;
  Reader w(text);
  w.Select(&wider.selection());
  ASSERT_TRUE(Read(w, more).ok());
  EXPECT_EQ(more.Label, "L");
  // `only` names just two paths below branches, but the joined selection also names branches
  // itself, and the narrower paths do not cut that down.
  EXPECT_EQ(more.Branches.at(0).One.Text, "o");
  EXPECT_EQ(more.Branches.at(0).Maybe.value_or(Leaf{}).Text, "m");
}

}  // namespace
}  // namespace json
