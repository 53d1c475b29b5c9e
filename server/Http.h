#pragma once
// The server's own HTTP/1.1 front: one event loop reads and frames every request
// before a worker sees it, so a slow or silent client holds a few hundred bytes
// of memory and a timer, never a thread. Strict framing (one length, or chunked
// alone), bounded heads and bodies whether a length is given or not, an overall
// deadline for each request's head and body, and a bounded queue of complete
// requests for the workers. cpp-httplib's Request and Response stay the
// handlers' types: they are plain data here. See docs/server.md, "The HTTP front".

#include <httplib.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "server/Server.h"

namespace sprig::server {

// What a handler wants done with the connection besides (or instead of) answering.
enum class HttpOutcome { Answer, Close, Hang };

class HttpServer {
 public:
  // Runs on a worker thread for every complete, well-framed request.
  using Handler = std::function<HttpOutcome(httplib::Request&, httplib::Response&)>;

  HttpServer(HttpLimits limits, int workers, Handler handler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds and listens (port 0 takes a free one). Empty on success, else why not.
  std::string Listen(const std::string& host, int port);
  int Port() const;
  // Starts the event loop and the workers.
  void Start();
  // Closes every connection, hung ones included, and joins the threads.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Routes by method and a regular expression over the whole decoded path, like
// cpp-httplib's server did (req.matches holds the groups); HEAD uses GET's routes.
class Router {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
  void Get(const std::string& pattern, Handler handler) { Add("GET", pattern, std::move(handler)); }
  void Post(const std::string& pattern, Handler handler) { Add("POST", pattern, std::move(handler)); }
  void Put(const std::string& pattern, Handler handler) { Add("PUT", pattern, std::move(handler)); }
  void Delete(const std::string& pattern, Handler handler) { Add("DELETE", pattern, std::move(handler)); }
  // False when no route matches.
  bool Dispatch(httplib::Request& req, httplib::Response& res) const;

 private:
  struct Route {
    std::string method;
    std::regex pattern;
    Handler handler;
  };
  void Add(const std::string& method, const std::string& pattern, Handler handler);
  std::vector<Route> routes_;
};

// The reason phrase of a status ("Not Found"); "Unknown" for codes without one.
const char* StatusText(int status);

}  // namespace sprig::server
