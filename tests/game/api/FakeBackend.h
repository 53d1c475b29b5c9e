/*
 * A handler thread of the server and the test thread meet in one in-memory state: accounts,
 * logins, tokens and the log of requests, guarded by one mutex. A request is recorded first, then
 * most routes pass a behaviour switch that may settle the answer, and what is left runs the real
 * work under the lock. Tests steer it by setting the public fields, adding accounts and reading
 * copies back. Start comes before Url is useful, since the port is chosen while binding; Stop
 * wakes waiting handlers before it joins the server thread.
 */
#pragma once
// A small stand-in for the game's backend and document hosts, for tests and
// the start-up e2e runs: a cpp-httplib server on 127.0.0.1 (its own thread)
// that keeps guest accounts, tokens and scores in memory, serves the remote
// configuration document, the connection check's document and the word list,
// and can be told to misbehave per group of routes (hang, garbage, 500, an
// answer without its "JWT" header). It speaks the backend's wire format as
// the game's client writes and reads it; it is not the reference server.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace sprig::test {

// Held: the request waits, unanswered, until ReleaseHeld(), and is then answered as Normal
// (a server that takes longer than the client's limit and does the work all the same).
enum class Behaviour { Normal, Hang, Held, Garbage, ServerError, NoJwt, Unauthorized };

class FakeBackend {
 public:
  // What the server knows of one player. The two tokens are the currently valid pair: replacing a
  // string here ends the old token at once, as lookups compare with these fields and no older
  // tokens are kept.
  struct Account {
    std::string uid;
    std::string accessToken;
    std::string refreshToken;
    std::map<int64_t, int64_t> scores;  // playableId -> value
    int32_t gamesPlayed = 0;
  };
  // One request as it arrived. The path is the full target, query string included, so a comparison
  // for equality must account for the query.
  struct Received {
    std::string method, path, body, authorization, contentType;
  };

  // Which routes a behaviour applies to.
  Behaviour api = Behaviour::Normal;     // everything under /api/v1
  Behaviour config = Behaviour::Normal;  // the remote configuration document
  Behaviour check = Behaviour::Normal;   // the connection check's document
  std::string configDocument =
      R"({"version_android":"0.0.1","abtest_cohort":"_5_2","monthly_puzzle":null,"season":"Summer","weeks":3})";
  std::string wordList = R"({"version": 5, "words": {"kite": {"en": "kite", "es": "cometa"}}})";
  // The grown-ups' routes: login, registration (the guest's upgrade), password reset and
  // e-mail capture. A registration or capture answer can be forced (status and body).
  Behaviour accounts = Behaviour::Normal;
  // Zero means no forced answer. Any other value is sent with forcedBody before the account routes
  // do their work, so a forced 201 creates no login and captures no address.
  int forcedStatus = 0;
  std::string forcedBody;
  std::string lockedEmail = "locked@example.com";
  std::vector<std::string> capturedEmails;

  // The handlers are registered before Start, so the routes are in place when the first connection
  // is accepted.
  FakeBackend() {
    Routes();
    AccountRoutes();
  }
  ~FakeBackend() { Stop(); }
  FakeBackend(const FakeBackend&) = delete;
  FakeBackend& operator=(const FakeBackend&) = delete;

  // Binds to a free port, then listens on a separate thread because listen_after_bind blocks until
  // the server stops. False means that no port could be bound or that the server was not running
  // within five seconds.
  bool Start() {
    // An idle kept-alive connection is given up after one second, so it does not hold a worker for
    // long.
    server_.set_keep_alive_timeout(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    return server_.is_running();
  }
  // Lets the requests held by Behaviour::Held go on.
  void ReleaseHeld() {
    {
      std::lock_guard lock(mutex_);
      // This flag is not set back, so after one release later requests under Held pass straight
      // through on the same instance.
      heldReleased_ = true;
    }
    released_cv_.notify_all();
  }
  // Can be called twice, as a test's tear-down and then the destructor do: the second call finds
  // no joinable thread and returns.
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      // Set before the server is stopped: a handler still waiting under Hang or Held would
      // otherwise keep the join below waiting for up to 60 seconds.
      released_ = true;
    }
    released_cv_.notify_all();
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
  }
  int port() const { return port_; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  // Accounts and requests, copied under the lock.
  std::vector<Account> Accounts() {
    std::lock_guard lock(mutex_);
    std::vector<Account> out;
    // The order is that of the uid as text, not of creation. Four accounts made first on a fresh
    // instance are uid1, uid4, uid7 and uid10, and come out as uid1, uid10, uid4, uid7; index 0 is
    // a sure pick only with a single account.
    for (const auto& [uid, account] : accounts_) out.push_back(account);
    return out;
  }
  std::vector<Received> Requests() {
    std::lock_guard lock(mutex_);
    return received_;
  }
  // Matches a part of the path, so "/user/session" also counts requests to
  // "/user/session/refresh". It works on the copy from Requests, which takes the lock itself;
  // calling this with the lock held would deadlock.
  int Count(const std::string& method, const std::string& pathPart) {
    int n = 0;
    for (const Received& r : Requests())
      n += (r.method == method && r.path.find(pathPart) != std::string::npos);
    return n;
  }
  // An account made outside the game (as a login elsewhere would leave it).
  Account AddAccount(std::map<int64_t, int64_t> scores = {}) {
    std::lock_guard lock(mutex_);
    Account a = NewAccountLocked();
    a.scores = std::move(scores);
    accounts_[a.uid] = a;
    return a;
  }
  // A fresh token pair for an existing account (a second device logging in).
  Account IssueTokens(const std::string& uid) {
    std::lock_guard lock(mutex_);
    Account& a = accounts_.at(uid);
    a.accessToken = "access-" + std::to_string(++serial_);
    a.refreshToken = "refresh-" + std::to_string(++serial_);
    return a;
  }

 private:
  using json = nlohmann::json;

  // The caller holds the lock, since the serial is shared. The first account on a fresh instance
  // gets uid1, access-2 and refresh-3. It is not yet in accounts_; the caller stores it.
  Account NewAccountLocked() {
    Account a;
    a.uid = "uid" + std::to_string(++serial_);
    a.accessToken = "access-" + std::to_string(++serial_);
    a.refreshToken = "refresh-" + std::to_string(++serial_);
    return a;
  }
  // Finds the account whose current access token is in the "Bearer " header, or null for a
  // missing, differently formed, empty or replaced token. The caller must hold the lock for as
  // long as it uses the pointer, which leads into accounts_.
  Account* ByToken(const httplib::Request& req) {
    const std::string auth = req.get_header_value("Authorization");
    if (auth.rfind("Bearer ", 0) != 0) return nullptr;
    const std::string token = auth.substr(7);
    for (auto& [uid, a] : accounts_)
      if (!token.empty() && a.accessToken == token) return &a;
    return nullptr;
  }

  // Applies a misbehaviour; true when the answer is settled.
  bool Misbehave(Behaviour b, httplib::Response& res) {
    switch (b) {
      case Behaviour::Normal:
      case Behaviour::NoJwt:
        // NoJwt does the normal work; the header is left out later, in Jwt.
        return false;
      case Behaviour::Hang: {
        std::unique_lock lock(mutex_);
        // The wait gives up the mutex while it sleeps, so other requests and the test's own calls
        // go on meanwhile. After 60 seconds it ends even without a release.
        released_cv_.wait_for(lock, std::chrono::seconds(60), [this] { return released_; });
        res.status = 503;
        return true;
      }
      case Behaviour::Held: {
        std::unique_lock lock(mutex_);
        released_cv_.wait_for(lock, std::chrono::seconds(60), [this] { return released_ || heldReleased_; });
        // Unlike Hang, the handler goes on from here, so a held refresh exchanges the tokens after
        // the release, even if the client has stopped waiting.
        return false;
      }
      case Behaviour::Garbage:
        // Status 200 with a page of HTML, as a network's sign-in page would give: a client that
        // checks the status alone takes it for success.
        res.status = 200;
        res.set_content("<html><body>Welcome to the hotel network</body></html>", "text/html");
        return true;
      case Behaviour::ServerError:
        res.status = 500;
        res.set_content("{\"error\":\"internal\"}", "application/json");
        return true;
      case Behaviour::Unauthorized:
        res.status = 401;
        return true;
    }
    return false;
  }
  void Record(const httplib::Request& req) {
    std::lock_guard lock(mutex_);
    received_.push_back({req.method, req.target, req.body, req.get_header_value("Authorization"),
                         req.get_header_value("Content-Type")});
  }
  // The switch read is api, also for the login and upgrade routes; setting accounts to NoJwt
  // leaves their header in place.
  void Jwt(httplib::Response& res, const std::string& token) {
    if (api != Behaviour::NoJwt) res.set_header("JWT", token);
  }

  // Wraps the handler so that a request is recorded before any behaviour applies; a hanging or
  // refused request therefore shows up in Requests and Count too. The pattern is a regular
  // expression, whose groups the handler reads from req.matches. A method other than GET or PUT is
  // registered as POST.
  void Route(const char* method, const std::string& pattern,
             std::function<void(const httplib::Request&, httplib::Response&)> handler) {
    auto recorded = [this, handler](const httplib::Request& req, httplib::Response& res) {
      Record(req);
      handler(req, res);
    };
    if (std::string(method) == "GET")
      server_.Get(pattern, recorded);
    else if (std::string(method) == "PUT")
      server_.Put(pattern, recorded);
    else
      server_.Post(pattern, recorded);
  }

  void Routes() {
    Route("GET", "/content.json", [this](const httplib::Request&, httplib::Response& res) {
      if (!Misbehave(check, res)) res.set_content("{}", "application/json");
    });
    Route("GET", "/documents/sw_configuration.json", [this](const httplib::Request&, httplib::Response& res) {
      if (!Misbehave(config, res)) res.set_content(configDocument, "application/json");
    });
    // Has no behaviour switch: the word list is served even while the other documents misbehave.
    Route("GET", "/documents/sw_localizations.json", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(wordList, "application/json");
    });
    Route("POST", "/api/v1/guest_user", [this](const httplib::Request&, httplib::Response& res) {
      if (Misbehave(api, res)) return;
      std::lock_guard lock(mutex_);
      Account a = NewAccountLocked();
      accounts_[a.uid] = a;
      res.status = 201;
      Jwt(res, a.accessToken);
      res.set_content(json{{"data", {{"type", "guestUser"}, {"attributes", {{"uid", a.uid}}}}}}.dump(),
                      "application/json");
    });
    Route("POST", "/api/v1/user/session/refresh",
          [this](const httplib::Request& req, httplib::Response& res) {
            if (Misbehave(api, res)) return;
            // With exceptions turned off, a malformed body parses to a discarded value, which
            // is_object() rejects, so it ends in the 401 below.
            json body = json::parse(req.body, nullptr, false);
            std::lock_guard lock(mutex_);
            for (auto& [uid, a] : accounts_) {
              if (body.is_object() && body.value("refreshToken", "") == a.refreshToken &&
                  !a.refreshToken.empty()) {
                // Without the header the client cannot learn a new access token, so the old one is
                // left valid.
                if (api != Behaviour::NoJwt) a.accessToken = "access-" + std::to_string(++serial_);
                // A refresh token works once. Sending refresh-3 turns it into refresh-5 (access-4
                // took the number between), and sending refresh-3 again gets a 401.
                a.refreshToken = "refresh-" + std::to_string(++serial_);
                Jwt(res, a.accessToken);
                res.set_content(json{{"data", {{"attributes", {{"refreshToken", a.refreshToken}}}}}}.dump(),
                                "application/json");
                return;
              }
            }
            res.status = 401;
          });
    Route("GET", "/api/v1/user/session", [this](const httplib::Request& req, httplib::Response& res) {
      if (Misbehave(api, res)) return;
      std::lock_guard lock(mutex_);
      Account* a = ByToken(req);
      if (!a) {
        res.status = 401;
        return;
      }
      // Reading the session renews the access token but leaves the refresh token alone. The client
      // must take the header, or its next request is refused.
      if (api != Behaviour::NoJwt) a->accessToken = "access-" + std::to_string(++serial_);
      Jwt(res, a->accessToken);
      res.set_content(json{{"data", {{"attributes", {{"gamesPlayedCount", a->gamesPlayed}}}}}}.dump(),
                      "application/json");
    });
    Route("GET", R"(/api/v1/users/([^/]*)/scores\.json)",
          [this](const httplib::Request& req, httplib::Response& res) {
            if (Misbehave(api, res)) return;
            std::lock_guard lock(mutex_);
            Account* a = ByToken(req);
            // The uid in the path must belong to the token's account; a valid token for another
            // player's scores gets the same 401 as no token.
            if (!a || a->uid != req.matches[1].str()) {
              res.status = 401;
              return;
            }
            // Made an array explicitly, so an account without scores answers [] and not null.
            json data = json::array();
            for (const auto& [id, value] : a->scores)
              data.push_back({{"type", "scores"}, {"attributes", {{"playableId", id}, {"value", value}}}});
            res.set_content(json{{"data", data}}.dump(), "application/json");
          });
    Route("POST", R"(/api/v1/users/([^/]*)/scores\.json)",
          [this](const httplib::Request& req, httplib::Response& res) {
            if (Misbehave(api, res)) return;
            std::lock_guard lock(mutex_);
            Account* a = ByToken(req);
            if (!a || a->uid != req.matches[1].str()) {
              res.status = 401;
              return;
            }
            json body = json::parse(req.body, nullptr, false);
            if (!body.is_object() || !body.contains("data")) {
              res.status = 422;
              return;
            }
            const json& attributes = body["data"]["attributes"];
            const json& id = attributes["gameId"];
            // The id comes as text or as a number: "00002" is stored under 2, and 7 under 7.
            int64_t playable = id.is_string() ? std::stoll(id.get<std::string>()) : id.get<int64_t>();
            // A placeholder post with id 0 stores no score but still counts as a game played. A
            // repeated post replaces the value, even with a lower one.
            if (playable != 0) a->scores[playable] = attributes["value"].get<int64_t>();
            ++a->gamesPlayed;
            res.status = 201;
            res.set_content("{}", "application/json");
          });
  }

  // Login: an account registered here with that e-mail and password, 423 for the locked
  // address, 401 otherwise. Registration: PUT with a guest's token upgrades that guest;
  // blank fields are refused with pointers and codes. Reset: 201. E-mail: 201 with a valid body.
  bool Forced(httplib::Response& res) {
    if (Misbehave(accounts, res)) return true;
    if (forcedStatus == 0) return false;
    res.status = forcedStatus;
    res.set_content(forcedBody, "application/json");
    return true;
  }
  // Gives an empty object for a malformed body or one without attributes, because value() throws
  // on anything but an object. The handlers then see such fields as blank.
  static json Attributes(const httplib::Request& req) {
    json body = json::parse(req.body, nullptr, false);
    if (!body.is_object() || !body.contains("data") || !body["data"].is_object()) return json::object();
    json a = body["data"].value("attributes", json::object());
    return a.is_object() ? a : json::object();
  }
  json SessionData(const Account& a, const std::string& email) {
    return json{
        {"data", {{"attributes", {{"uid", a.uid}, {"email", email}, {"refreshToken", a.refreshToken}}}}}};
  }
  void AccountRoutes() {
    Route("POST", "/api/v1/user/session", [this](const httplib::Request& req, httplib::Response& res) {
      if (Forced(res)) return;
      const json a = Attributes(req);
      const std::string email = a.value("email", ""), password = a.value("password", "");
      std::lock_guard lock(mutex_);
      // Checked before the password, so the locked address gets 423 whatever the password is.
      if (email == lockedEmail) {
        res.status = 423;
        return;
      }
      auto found = logins_.find(email);
      if (found == logins_.end() || found->second.second != password) {
        res.status = 401;
        res.set_content(R"({"errors":[{"code":"INVALID_CREDENTIALS"}]})", "application/json");
        return;
      }
      Account& found_account = accounts_.at(found->second.first);
      // Each login issues a new pair, which ends the session of a device logged in earlier.
      found_account.accessToken = "access-" + std::to_string(++serial_);
      found_account.refreshToken = "refresh-" + std::to_string(++serial_);
      Jwt(res, found_account.accessToken);
      res.set_content(SessionData(found_account, email).dump(), "application/json");
    });
    Route("PUT", "/api/v1/guest_user/upgrade", [this](const httplib::Request& req, httplib::Response& res) {
      if (Forced(res)) return;
      const json a = Attributes(req);
      json errors = json::array();
      // All blank fields are gathered, so one answer names them together. The body uses snake case
      // but the pointers camel case: a blank first_name is reported as /data/attributes/firstName.
      for (const char* field : {"email", "password", "password_confirmation", "first_name", "last_name"}) {
        if (a.value(field, "").empty()) {
          std::string pointer = field;
          if (pointer == "password_confirmation") pointer = "passwordConfirmation";
          if (pointer == "first_name") pointer = "firstName";
          if (pointer == "last_name") pointer = "lastName";
          errors.push_back(
              {{"source", {{"pointer", "/data/attributes/" + pointer}}}, {"code", "CANT_BE_BLANK"}});
        }
      }
      std::lock_guard lock(mutex_);
      Account* guest = ByToken(req);
      // The token is judged before the fields: a request with no valid token and blank fields gets
      // 401, not 422.
      if (!guest) {
        res.status = 401;
        return;
      }
      if (!errors.empty()) {
        res.status = 422;
        res.set_content(json{{"errors", errors}}.dump(), "application/json");
        return;
      }
      const std::string email = a.value("email", "");
      // The guest's account itself is kept, so uid, scores and access token carry over; only the
      // refresh token is exchanged.
      logins_[email] = {guest->uid, a.value("password", "")};
      marketing_[email] = a.value("marketing_consent", false);
      guest->refreshToken = "refresh-" + std::to_string(++serial_);
      Jwt(res, guest->accessToken);
      res.status = 200;
      res.set_content(SessionData(*guest, email).dump(), "application/json");
    });
    Route("POST", "/api/v1/user/passwords", [this](const httplib::Request&, httplib::Response& res) {
      if (Forced(res)) return;
      res.status = 201;
      res.set_content("{}", "application/json");
    });
    Route("POST", "/api/v1/users/email", [this](const httplib::Request& req, httplib::Response& res) {
      if (Forced(res)) return;
      const json a = Attributes(req);
      std::lock_guard lock(mutex_);
      capturedEmails.push_back(a.value("email", "") + "|" + a.value("source", ""));
      res.status = 201;
      res.set_content(json{{"data", {{"type", "email"}, {"attributes", a}}}}.dump(), "application/json");
    });
  }

 public:
  // A registered account that can log in (as one made on another device).
  Account AddLogin(const std::string& email, const std::string& password,
                   std::map<int64_t, int64_t> scores = {}) {
    // AddAccount takes and frees the lock itself, so it has to run before the lock below.
    Account a = AddAccount(std::move(scores));
    std::lock_guard lock(mutex_);
    logins_[email] = {a.uid, password};
    return a;
  }
  // Read the list through this copy while the server runs, as a handler may be adding to the
  // field.
  std::vector<std::string> CapturedEmails() {
    std::lock_guard lock(mutex_);
    return capturedEmails;
  }
  bool MarketingConsent(const std::string& email) {
    std::lock_guard lock(mutex_);
    // The count comes first so that asking about an unknown address gives false without adding an
    // entry for it.
    return marketing_.count(email) && marketing_[email];
  }

 private:
  std::map<std::string, std::pair<std::string, std::string>> logins_;  // e-mail -> uid, password
  std::map<std::string, bool> marketing_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  // Guards the accounts, logins, consents, captured addresses, recorded requests, serial and both
  // release flags. Handlers lock it after the behaviour check, not before.
  std::mutex mutex_;
  std::condition_variable released_cv_;
  bool released_ = false;
  bool heldReleased_ = false;
  std::map<std::string, Account> accounts_;
  std::vector<Received> received_;
  // One counter for uids and both kinds of token, so no number is given out twice by an instance.
  int serial_ = 0;
};

}  // namespace sprig::test
