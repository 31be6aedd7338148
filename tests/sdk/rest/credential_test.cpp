#include "sdk/rest/credential.h"

#include <gtest/gtest.h>

#include "sdk/rest/request.h"

namespace sdk::rest {
namespace {

TEST(CredentialTest, NamesOfTokensPasswordsAndKeys) {
  for (const char* name : {"token", "refresh_token", "iam_token", "X-Auth-Token", "password",
                           "Passwd", "passcode", "client_secret", "uaa_client_secret", "apikey",
                           "entitlement_apikey", "api-key", "access_key", "credentials"}) {
    EXPECT_TRUE(IsCredentialName(name)) << name;
  }
  for (const char* name : {"", "grant_type", "response_type", "q", "catalog", "zipurl", "digest",
                           "key", "kind", "tokens_used", "enterprise_account_id"}) {
    EXPECT_FALSE(IsCredentialName(name)) << name;
  }
}

TEST(CredentialTest, RequestsCarryingACredentialOutsideTheirHeaders) {
  auto request = [](std::string url, std::string content_type, std::string body) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    if (!content_type.empty()) r.header.Set("Content-Type", std::move(content_type));
    r.body = std::move(body);
    return r;
  };
  const char* form = "application/x-www-form-urlencoded";
  struct Case {
    const char* name;
    HttpRequest request;
    bool carries;
  } cases[] = {
      {"form with a refresh token", request("http://h/t", form, "grant_type=x&refresh_token=r"),
       true},
      {"form name escaped", request("http://h/t", form, "pass%77ord=p"), true},
      {"form split by a semicolon, value that does not decode",
       request("http://h/t", form, "a=1;refresh_token=%zz"), true},
      {"form type with parameters",
       request("http://h/t", "Application/X-WWW-Form-Urlencoded; charset=utf-8", "apikey=k"), true},
      {"form without credentials", request("http://h/t", form, "grant_type=x&scope="), false},
      {"query with an API key", request("http://h/t?a=1&apikey=k", "", ""), true},
      {"query without credentials", request("http://h/t?catalog=c&q=x", "", ""), false},
      {"nested JSON member",
       request("http://h/v", "application/json", R"({"a":[{"entitlement_apikey":"k"}]})"), true},
      {"JSON without credential members",
       request("http://h/v", "application/json", R"({"name":"token","key":"region"})"), false},
      {"broken JSON, credential before the fault",
       request("http://h/v", "application/json", R"({"password":"p",)"), true},
      {"text that names a credential", request("http://h/v", "text/plain", "password=p"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CarriesCredential(c.request), c.carries) << c.name;
  }
  HttpRequest marked = request("http://h/t", "application/octet-stream", "opaque");
  marked.carries_credential = true;
  EXPECT_TRUE(CarriesCredential(marked));
}

TEST(CredentialTest, BuiltRequestsAreMarkedByTheirMakerOrTheirFormFields) {
  EXPECT_TRUE(PostRequest("http://h/t").MarkCredential().Build()->carries_credential);
  EXPECT_TRUE(PostRequest("http://h/t").Field("password", "p").Build()->carries_credential);
  // A multipart form is recognised by its fields too.
  EXPECT_TRUE(PostRequest("http://h/t")
                  .Field("client_secret", "s")
                  .File("upload", File{"a.txt", Content(std::string("x")), ""})
                  .Build()
                  ->carries_credential);
  EXPECT_FALSE(PostRequest("http://h/t").Field("name", "n").Build()->carries_credential);
}

}  // namespace
}  // namespace sdk::rest
