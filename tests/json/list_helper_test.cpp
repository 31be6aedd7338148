#include "json/list_helper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

#include "json/codec.h"
#include "support/chunk_source.h"

namespace json {
namespace {

struct Kid {
  int64_t ID = 0;
  static constexpr auto JsonFields() { return std::make_tuple(M("id", &Kid::ID)); }
};

struct Item {
  int64_t ID = 0;
  std::string Name;
  List<Kid> Kids;
  static constexpr auto JsonFields() {
    return std::make_tuple(M("id", &Item::ID), M("name", &Item::Name, kOmitEmpty),
                           M("kids", &Item::Kids, kOmitEmpty));
  }
};

struct Page {
  int64_t Total = 0;
  Each<Item> Items;
  static constexpr auto JsonFields() {
    return std::make_tuple(M("items", &Page::Items), M("total", &Page::Total));
  }
};

// Takes the elements in order, handed on one by one or in parts (keeping the id of each part's
// first element). The list's reader is slowed down for the elements in [kSlowFrom, kSlowTo), so
// that the helper surely begins the stretch after them before the reader gets there.
constexpr std::size_t kSlowFrom = 6000;
constexpr std::size_t kSlowTo = 7000;

class Recorder final : public ListParts<Item> {
 public:
  struct Part final : ListPart {
    std::vector<std::string> items;
    int64_t first = -1;
  };
  std::unique_ptr<ListPart> NewPart() override { return std::make_unique<Part>(); }
  void AddTo(ListPart& part, Item&& item) override {
    auto& p = static_cast<Part&>(part);
    if (p.items.empty()) p.first = item.ID;
    p.items.push_back(Marshal(item));
  }
  void Join(std::unique_ptr<ListPart> part) override {
    auto& p = static_cast<Part&>(*part);
    seen.insert(seen.end(), p.items.begin(), p.items.end());
    firsts.push_back(p.first);
  }
  void Each(Item&& item) {
    if (slow && seen.size() >= kSlowFrom && seen.size() < kSlowTo) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    seen.push_back(Marshal(item));
  }
  std::vector<std::string> seen;
  std::vector<int64_t> firsts;  // of the parts joined
  bool slow = false;
};

struct Outcome {
  std::vector<std::string> seen;
  std::string error;
  int64_t total = 0;
  std::vector<int64_t> firsts;
};

Outcome ReadPage(std::string_view text, bool parts, std::size_t chunk) {
  testutil::AheadSource source(text, chunk, 4);
  Recorder recorder;
  Page page;
  page.Items.each = [&](Item&& item) { recorder.Each(std::move(item)); };
  if (parts) page.Items.parts = &recorder;
  recorder.slow = parts;
  Reader reader(source);
  Outcome out;
  out.error = Read(reader, page).message();
  out.seen = std::move(recorder.seen);
  out.total = page.Total;
  out.firsts = std::move(recorder.firsts);
  return out;
}

// A page of `n` items; `item(i)` gives the text of each.
template <class ItemText>
std::string PageText(int n, ItemText item) {
  std::string text = R"({"items":[)";
  for (int i = 0; i < n; ++i) {
    if (i > 0) text += ',';
    text += item(i);
  }
  return text + R"(],"total":)" + std::to_string(n) + "}";
}

std::string Plain(int i) {
  return R"({"id":)" + std::to_string(i) + R"(,"name":"item number )" + std::to_string(i) + "\"}";
}

void ExpectReadAsOnOne(std::string_view text, std::size_t chunk) {
  const Outcome one = ReadPage(text, false, chunk);
  const Outcome two = ReadPage(text, true, chunk);
  EXPECT_EQ(two.error, one.error);
  EXPECT_EQ(two.total, one.total);
  EXPECT_EQ(two.seen.size(), one.seen.size());
  EXPECT_TRUE(two.seen == one.seen);
}

TEST(ListHelperTest, AListReadOnTwoThreadsIsReadAsOnOne) {
  const int n = 25000;
  for (std::size_t chunk : {std::size_t{64} << 10, std::size_t{100003}}) {
    SCOPED_TRACE(chunk);
    // Where the helper's stretch after the slow elements begins.
    const Outcome plain = ReadPage(PageText(n, Plain), true, chunk);
    EXPECT_TRUE(plain.seen == ReadPage(PageText(n, Plain), false, chunk).seen);
    auto after = std::find_if(plain.firsts.begin(), plain.firsts.end(),
                              [](int64_t first) { return first >= int64_t{kSlowTo}; });
    ASSERT_NE(after, plain.firsts.end());
    // An element in that stretch that the helper must leave to the list's reader, or read with
    // the nesting the whole text has there.
    const int special = static_cast<int>(*after) + 50;
    auto with = [&](std::string element) {
      return PageText(n, [&](int i) { return i == special ? element : Plain(i); });
    };
    const std::pair<const char*, std::string> cases[] = {
        {"bad element", with(R"({"id":"x"})")},
        {"too deep", with(R"({"id":1,"deep":)" + std::string(510, '[') + std::string(510, ']') + "}")},
        {"not quite too deep",
         with(R"({"id":1,"deep":)" + std::string(509, '[') + std::string(509, ']') + "}")},
        // Text that looks like the start of an element where none starts: a guess of the
        // helper's going wrong, which the list's reader must not take.
        {"broken element that looks like two", with(R"({"id":1,"name":"a},{"id":2})")},
        {"blanks", PageText(n, [](int i) { return (i % 3 == 0 ? " \n" : "") + Plain(i); })},
        {"lookalikes in elements", PageText(n,
                                            [](int i) {
                                              return R"({"id":)" + std::to_string(i) +
                                                     R"(,"kids":[{"id":1},{"id":2}]})";
                                            })},
        {"cut short", PageText(n, Plain).substr(0, 900000)},
    };
    for (const auto& [what, text] : cases) {
      SCOPED_TRACE(what);
      ExpectReadAsOnOne(text, chunk);
    }
  }
}

TEST(ListHelperTest, ElementHeadIsTheFirstPlainKey) {
  const std::vector<std::pair<std::string_view, std::string>> cases = {
      {R"({"id":"x"})", R"({"id":)"},       {R"({"kind_2-a":1})", R"({"kind_2-a":)"},
      {R"({"id" :1})", ""},                   {R"({ "id":1})", ""},
      {R"({"\u0069d":1})", ""},               {R"({"":1})", ""},
      {R"({"id)", ""},                        {R"(["id":1])", ""},
      {R"("id")", ""},                        {"", ""},
  };
  for (const auto& [ahead, head] : cases) EXPECT_EQ(ListHelper::ElementHead(ahead), head) << ahead;
}

}  // namespace
}  // namespace json
