// A long listing of catalogs read on two threads (a helper reading stretches of it, see
// json/list_helper.h) against the same listing read on one: the same catalogs in the same
// order, and the same error.
//
// Input: byte 0 picks the chunk size (bits 0-2: 16 KiB to 272 KiB) and how often the input's
// element comes among plain ones (bits 3-7: every 7th to every 503rd); the rest is the text of
// that element, placed in a listing of about 1 MB.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/targets.h"
#include "json/codec.h"
#include "plugin/models/catalog.h"
#include "tests/support/chunk_source.h"

namespace fuzz {
namespace list_reading_target {

using plugin::models::Catalog;

struct Page {
  json::Each<Catalog> Resources;
  int64_t Total = 0;
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("resources", &Page::Resources),
                           json::M("total_count", &Page::Total));
  }
};

// The catalogs as they arrive, one by one or in parts.
class Recorder final : public json::ListParts<Catalog> {
 public:
  struct Part final : json::ListPart {
    std::vector<std::string> catalogs;
  };
  std::unique_ptr<json::ListPart> NewPart() override { return std::make_unique<Part>(); }
  void AddTo(json::ListPart& part, Catalog&& c) override {
    static_cast<Part&>(part).catalogs.push_back(json::Marshal(c));
  }
  void Join(std::unique_ptr<json::ListPart> part) override {
    auto& catalogs = static_cast<Part&>(*part).catalogs;
    seen.insert(seen.end(), catalogs.begin(), catalogs.end());
  }
  std::vector<std::string> seen;
};

struct Outcome {
  std::vector<std::string> seen;
  std::string error;
  int64_t total = 0;
};

Outcome Read(std::string_view text, std::size_t chunk, bool two_threads) {
  testutil::AheadSource source(text, chunk, 4);
  Recorder recorder;
  Page page;
  page.Resources.each = [&](Catalog&& c) { recorder.seen.push_back(json::Marshal(c)); };
  if (two_threads) page.Resources.parts = &recorder;
  json::Reader reader(source);
  Outcome out;
  out.error = json::Read(reader, page).message();
  out.seen = std::move(recorder.seen);
  out.total = page.Total;
  return out;
}

std::string Plain(int i) {
  const std::string n = std::to_string(i);
  return R"({"id":"c-)" + n + R"(","label":"Catalog )" + n +
         R"(","created":"2024-01-01T00:00:00Z","tags":["a","b"]})";
}

}  // namespace list_reading_target

int FuzzListReading(const uint8_t* data, std::size_t size) {
  using namespace list_reading_target;
  if (size < 1) return 0;
  constexpr std::size_t kSizes[] = {16 << 10, 40 << 10, 64 << 10, 100003,
                                    150000,   200000,   250000,   272 << 10};
  const std::size_t chunk_size = kSizes[data[0] & 7];
  const int every = 7 + 16 * (data[0] >> 3);
  const std::string_view element(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string text = R"({"resources":[)";
  int n = 0;
  for (; text.size() < (1u << 20); ++n) {
    if (n > 0) text += ',';
    if (n % every == every - 1) {
      text += element;
    } else {
      text += Plain(n);
    }
  }
  text += R"(],"total_count":)" + std::to_string(n) + "}";
  const Outcome one = Read(text, chunk_size, false);
  const Outcome two = Read(text, chunk_size, true);
  Check(two.error == one.error, "two threads: error \"" + two.error + "\", one: \"" + one.error +
                                    "\"; element " + Printable(element));
  Check(two.total == one.total, "two threads read another total");
  Check(two.seen == one.seen, "two threads read other catalogs (" +
                                  std::to_string(two.seen.size()) + " against " +
                                  std::to_string(one.seen.size()) + "); element " +
                                  Printable(element));
  return 0;
}

}  // namespace fuzz
