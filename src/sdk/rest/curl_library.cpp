/*
 * Binds libcurl at run time and hands out one shared table of its functions. The first call to Get
 * runs Load, which opens the library, looks up each function by name and then runs curl's global
 * initialisation. The outcome, table or error, is kept in a function-local static, so later calls
 * repeat neither the work nor a failed attempt.
 */
#include "sdk/rest/curl_library.h"

#include <dlfcn.h>

#include <string>
#include <type_traits>

namespace sdk::rest {
namespace {

base::Result<CurlLibrary> Load() {
  auto fail = [](const std::string& reason) {
    return base::Fail("cannot load libcurl: " + reason);
  };
  // RTLD_NOW makes unresolved references fail here rather than at a later call; RTLD_LOCAL keeps
  // curl's symbols out of the global scope.
  void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // dlerror clears its message once read, so it is called once and the result kept.
    const char* reason = dlerror();
    return fail(reason ? reason : "unknown error");
  }
  CurlLibrary lib{};
  bool missing = false;
  std::string missing_name;
  auto resolve = [&](auto& fn, const char* name) {
    void* symbol = dlsym(handle, name);
    // The first missing name is kept for the error; later lookups still run.
    if (symbol == nullptr && !missing) {
      missing = true;
      missing_name = name;
    }
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(symbol);
  };
  CURLcode (*global_init)(long) = nullptr;
  resolve(global_init, "curl_global_init");
  resolve(lib.easy_init, "curl_easy_init");
  resolve(lib.easy_cleanup, "curl_easy_cleanup");
  resolve(lib.easy_reset, "curl_easy_reset");
  resolve(lib.easy_setopt, "curl_easy_setopt");
  resolve(lib.easy_getinfo, "curl_easy_getinfo");
  resolve(lib.easy_pause, "curl_easy_pause");
  resolve(lib.easy_strerror, "curl_easy_strerror");
  resolve(lib.slist_append, "curl_slist_append");
  resolve(lib.slist_free_all, "curl_slist_free_all");
  resolve(lib.multi_init, "curl_multi_init");
  resolve(lib.multi_cleanup, "curl_multi_cleanup");
  resolve(lib.multi_setopt, "curl_multi_setopt");
  resolve(lib.multi_add_handle, "curl_multi_add_handle");
  resolve(lib.multi_remove_handle, "curl_multi_remove_handle");
  resolve(lib.multi_perform, "curl_multi_perform");
  resolve(lib.multi_poll, "curl_multi_poll");
  resolve(lib.multi_wakeup, "curl_multi_wakeup");
  resolve(lib.multi_info_read, "curl_multi_info_read");
  resolve(lib.multi_strerror, "curl_multi_strerror");
  // The handle stays open for the rest of the process: the functions are used until exit.
  if (missing) return fail("missing symbol " + missing_name);
  // Must follow the missing-symbol check: both global_init and easy_strerror could be null before
  // it.
  if (CURLcode rc = global_init(CURL_GLOBAL_DEFAULT); rc != CURLE_OK) {
    return fail(std::string("initialisation failed: ") + lib.easy_strerror(rc));
  }
  return lib;
}

}  // namespace

base::Result<const CurlLibrary*> CurlLibrary::Get() {
  // Never destroyed: clients that live until exit still use the functions in their destructors.
  static const auto* loaded = new base::Result<CurlLibrary>(Load());
  if (!*loaded) return base::Fail(loaded->error());
  // Points into the static result, so the pointer stays valid until the process exits.
  return &**loaded;
}

}  // namespace sdk::rest
