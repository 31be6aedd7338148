#pragma once
// libcurl, loaded on the first request instead of at process start: most runs of the plug-in
// send nothing, and linking libcurl would cost every run its dynamic loading time.

#include <curl/curl.h>

#include "base/error.h"

namespace sdk::rest {

/// The libcurl functions the HTTP client uses, resolved from "libcurl.so.4".
struct CurlLibrary {
  CURL* (*easy_init)();                                   ///< curl_easy_init
  void (*easy_cleanup)(CURL*);                            ///< curl_easy_cleanup
  void (*easy_reset)(CURL*);                              ///< curl_easy_reset
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);        ///< curl_easy_setopt
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);         ///< curl_easy_getinfo
  CURLcode (*easy_pause)(CURL*, int);                     ///< curl_easy_pause
  const char* (*easy_strerror)(CURLcode);                 ///< curl_easy_strerror
  curl_slist* (*slist_append)(curl_slist*, const char*);  ///< curl_slist_append
  void (*slist_free_all)(curl_slist*);                    ///< curl_slist_free_all
  CURLM* (*multi_init)();                                 ///< curl_multi_init
  CURLMcode (*multi_cleanup)(CURLM*);                     ///< curl_multi_cleanup
  CURLMcode (*multi_setopt)(CURLM*, CURLMoption, ...);    ///< curl_multi_setopt
  CURLMcode (*multi_add_handle)(CURLM*, CURL*);           ///< curl_multi_add_handle
  CURLMcode (*multi_remove_handle)(CURLM*, CURL*);        ///< curl_multi_remove_handle
  CURLMcode (*multi_perform)(CURLM*, int*);               ///< curl_multi_perform
  CURLMcode (*multi_poll)(CURLM*, curl_waitfd*, unsigned, int, int*);  ///< curl_multi_poll
  CURLMcode (*multi_wakeup)(CURLM*);                      ///< curl_multi_wakeup (any thread)
  CURLMsg* (*multi_info_read)(CURLM*, int*);              ///< curl_multi_info_read
  const char* (*multi_strerror)(CURLMcode);               ///< curl_multi_strerror

  /// The library, loaded and globally initialised once per process; a failure to load is
  /// remembered and returned on every call ("cannot load libcurl: <reason>").
  static base::Result<const CurlLibrary*> Get();
};

}  // namespace sdk::rest
