#include "sdk/trace/redact.h"

#include <gtest/gtest.h>

namespace sdk::trace {
namespace {

TEST(RedactUrlPasswordsTest, HidesPasswordsOfAddressesOnly) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"Request URL GET https://apikey:pa55@cm.example.test:8443/api/v1?x=1",
       "Request URL GET https://apikey:***@cm.example.test:8443/api/v1?x=1"},
      {"Get \"http://u:p@h/x\": Couldn't connect", "Get \"http://u:***@h/x\": Couldn't connect"},
      // The password runs to the last "@" of the authority.
      {"http://u:p@ss:w@host/x", "http://u:***@host/x"},
      {"http://u:@host", "http://u:***@host"},
      {"a http://a:1@h and https://b:2@k", "a http://a:***@h and https://b:***@k"},
      // No password, or no address: nothing to hide.
      {"http://user@host/x", "http://user@host/x"},
      {"https://host/p?next=a:b@c", "https://host/p?next=a:b@c"},
      {"write to a:b@c", "write to a:b@c"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RedactUrlPasswords(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace sdk::trace
