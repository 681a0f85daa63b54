#pragma once

#include "result.h"
#include "sync/webdav/webdav_session.h"

namespace lumaquill::sync::webdav {

// The user's words for an answer the server should not have given (401, 403, 404, 507, 5xx, …).
Error status_error(long status);

// The user's words for a request that got no answer (unreachable, timed out, broken off, …).
Error transfer_error(const TransferFailure& failure);

}  // namespace lumaquill::sync::webdav
