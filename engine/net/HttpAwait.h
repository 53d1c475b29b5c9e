#pragma once
// Waiting for a request inside a routine:
//
//   auto request = sw::HttpClient::Shared().Get(url);
//   co_await sw::Await(request);
//   if (request->Succeeded()) ...
//
// The routine resumes in the first frame after the request is done (answered,
// failed or aborted); the wait holds the request alive meanwhile. A routine
// stopped with its owner simply never resumes; the request runs on unless the
// owner aborts it.

#include <memory>
#include <utility>

#include "engine/core/Routine.h"
#include "engine/net/HttpRequest.h"

namespace sw {

inline WaitUntil Await(std::shared_ptr<HttpRequest> request) {
  return WaitUntil{[r = std::move(request)] { return r == nullptr || r->IsDone(); }};
}

}  // namespace sw
