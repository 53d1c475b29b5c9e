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
//
// AwaitWithin gives the wait a limit in seconds of real frame time (a paused
// game, time scale 0, does not hold it): when the limit passes first, the
// request is aborted and `timedOut` is set. A limit of 0 waits as Await does.
// A server that accepts and never answers thus cannot keep a caller waiting.
//
//   bool timedOut = false;
//   co_await sw::AwaitWithin(request, 4.0, timedOut);

#include <memory>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/net/HttpRequest.h"

namespace sw {

inline WaitUntil Await(std::shared_ptr<HttpRequest> request) {
  return WaitUntil{[r = std::move(request)] { return r == nullptr || r->IsDone(); }};
}

inline Routine AwaitWithin(std::shared_ptr<HttpRequest> request, double seconds, bool& timedOut) {
  timedOut = false;
  const double start = Time::unscaledTime();
  // A named awaitable: GCC 12 destroys temporaries of a co_await expression twice.
  WaitUntil answered([request, start, seconds] {
    return request->IsDone() || (seconds > 0 && Time::unscaledTime() - start >= seconds);
  });
  co_await answered;
  if (!request->IsDone()) {
    timedOut = true;
    request->Abort();
  }
}

}  // namespace sw
