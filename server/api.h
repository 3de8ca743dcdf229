#pragma once
// The JSON answers about the plan's regions, blocks and building terms, and the printed pages.
#include "reply.h"

namespace urbix::serve {

struct Service;

// Answers a request whose path starts with /api/.
Reply handleApi(const Service &service, const Query &query);

} // namespace urbix::serve
