#pragma once
// Helpers for the wire-record tests: read a JSON text into a record and write it back.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "json/codec.h"

namespace plugin::models::wiretest {

/// `in` read into a fresh T and written back compactly; a read error fails the test.
template <class T>
std::string Reencode(std::string_view in) {
  T v;
  base::Error e = json::Unmarshal(in, v);
  EXPECT_TRUE(e.ok()) << e.message();
  return json::Marshal(v);
}

/// The error text of reading `in` into a fresh T ("" on success).
template <class T>
std::string ReadError(std::string_view in) {
  T v;
  return json::Unmarshal(in, v).message();
}

}  // namespace plugin::models::wiretest
