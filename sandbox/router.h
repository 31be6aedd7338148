#pragma once
// Dispatch of one request to the stand-in service that owns its path, with the services'
// authorization checks in front of catalog-management and global-catalog requests.

#include "sandbox/exchange.h"

namespace sandbox {

/// Answers one request. Paths: catalog management under "/api/v1-beta/" and "/ui/v1/", global
/// catalog under "/api/v1/", IAM at "/identity/token", the plug-in repository list at
/// "/nb/list/kintra"; anything else is a 404.
Reply Route(Exchange& ex);

}  // namespace sandbox
