#include "engine/net/HttpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <future>
#include <thread>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "tests/engine/net/LoopbackServer.h"

namespace sw {
namespace {

using namespace std::chrono_literals;
using test::Gate;
using test::LoopbackServer;
using test::PollUntil;
using test::PollUntilDone;

// Gives 256 * repeats bytes, the values 0 to 255 in order, so 4 repeats make 1024. Zero bytes and
// line breaks are among them, which shows up any code that treats a body as a C string or as
// lines.
std::vector<uint8_t> AllByteValues(int repeats) {
  std::vector<uint8_t> bytes;
  for (int r = 0; r < repeats; ++r) {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<uint8_t>(b));
  }
  return bytes;
}

// Copies by range, so the zero bytes inside do not end the string.
std::string AsString(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// A loopback port on which nothing listens: bound once to learn a free
// number, then closed.
int ClosedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
  address.sin_port = 0;
  socklen_t size = sizeof(address);
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  // The socket was bound but never listened, and closing it gives the number back, so a connection
  // to it is refused at once. If bind or getsockname fails, the result is 0.
  close(fd);
  return port;
}

// Sets up the server's routes, a temporary directory and a client for each test. Several handlers
// capture the fixture and run on the server's side, so the server has to stop before the members
// they use go away.
class HttpClientTest : public ::testing::Test {
 protected:
  // The gated routes send kFirstPart bytes, wait for bodyGate_, then send the rest. 400 of 1000
  // gives the progress of 0.4 that a test expects.
  static constexpr size_t kGatedSize = 1000;
  static constexpr size_t kFirstPart = 400;

  void SetUp() override {
    // Loopback traffic must never go through a proxy of the machine.
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    // Programs and libraries differ in which spelling they read, so both are set.
    setenv("no_proxy", "127.0.0.1,localhost", 1);

    // The process id and the test's name keep tests that run in parallel out of each other's
    // files.
    tempDir_ = std::filesystem::temp_directory_path() /
               ("sw_net_test_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(tempDir_);
    // Its text is a marker: tests look for it in a body to tell whether the file was read.
    secretFile_ = tempDir_ / "secret.txt";
    std::ofstream(secretFile_) << "not for servers";

    auto& s = server_.server();
    // Answers with the status named in the path: /status/404 gives status 404 and the body "status
    // 404".
    s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("status " + std::string(req.matches[1]), "text/plain");
    });
    s.Get("/headers", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Seen-Token", req.get_header_value("X-Sprig-Token"));
      res.set_header("X-Reply", "yes");
      // httplib adds a field with each set_header call instead of replacing it, so the answer
      // carries X-Multi twice.
      res.set_header("X-Multi", "first");
      res.set_header("X-Multi", "second");
      res.set_content("ok", "text/plain");
    });
    // Sends the body back and reports the method and the two body headers as the server saw them,
    // so a test can check what really went over the wire.
    const auto echo = [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Method", req.method);
      res.set_header("X-Content-Type", req.get_header_value("Content-Type"));
      res.set_header("X-Content-Length", req.get_header_value("Content-Length"));
      res.set_content(req.body, "application/octet-stream");
    };
    s.Post("/echo", echo);
    s.Put("/echo", echo);
    s.Get("/binary", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(AsString(AllByteValues(4)), "application/octet-stream");
    });
    s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
      // The two escaped bytes are one é in UTF-8. The second escape ends before the l, which is no
      // hex digit.
      res.set_content("h\xC3\xA9llo", "text/plain; charset=utf-8");
    });
    // Sends the first part of a body, then waits for the gate to send the rest.
    s.Get("/gated-known", [this](const httplib::Request&, httplib::Response& res) {
      // The size is given up front, so the client learns the total from Content-Length. httplib
      // calls the provider again until all of it is sent: at offset 0 it writes 400 bytes, at
      // offset 400 it waits for the gate and writes the other 600.
      res.set_content_provider(kGatedSize, "application/octet-stream",
                               [this](size_t offset, size_t, httplib::DataSink& sink) {
                                 const std::string part(offset == 0 ? kFirstPart : kGatedSize - offset, 'k');
                                 if (offset != 0) bodyGate_.Wait();
                                 return sink.write(part.data(), part.size());
                               });
    });
    s.Get("/gated-chunked", [this](const httplib::Request&, httplib::Response& res) {
      // A chunked answer carries no total size. The provider therefore has to end the body itself
      // with sink.done() after the second part.
      res.set_chunked_content_provider("application/octet-stream",
                                       [this](size_t offset, httplib::DataSink& sink) {
                                         if (offset == 0) {
                                           const std::string part(kFirstPart, 'c');
                                           return sink.write(part.data(), part.size());
                                         }
                                         bodyGate_.Wait();
                                         const std::string part(kGatedSize - offset, 'c');
                                         sink.write(part.data(), part.size());
                                         sink.done();
                                         return true;
                                       });
    });
    // No test opens this gate; TearDown does. For a test's whole length the route gives no answer
    // at all, not even a status line.
    s.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
      hangGate_.Wait();
      res.set_content("late", "text/plain");
    });
    s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
      // Marks the redirect answer itself, so that a test can tell whether its fields leak into the
      // final response.
      res.set_header("X-Hop", "first");
      res.set_redirect("/binary");
    });
    s.Get("/redirect-to-file", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file://" + secretFile_.string());
    });
    // A fatal failure here makes gtest skip the test body; TearDown still runs.
    ASSERT_TRUE(server_.Start());
  }

  void TearDown() override {
    client_.reset();  // closes its connections before the server stops
    // Both gates open before Stop, since a handler still waiting at one would keep its thread from
    // finishing. This also covers a test that returned early and never opened bodyGate_.
    hangGate_.Open();
    bodyGate_.Open();
    server_.Stop();
    // With an error code, remove_all reports a failed cleanup there instead of throwing out of
    // TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(tempDir_, ignored);
  }

  std::string Url(const std::string& path) const { return server_.Url(path); }

  std::unique_ptr<HttpClient> client_ = std::make_unique<HttpClient>();
  LoopbackServer server_{std::make_unique<httplib::Server>()};
  Gate hangGate_;
  Gate bodyGate_;
  std::filesystem::path tempDir_;
  std::filesystem::path secretFile_;
};

TEST_F(HttpClientTest, StatusDecidesSuccessAndNamesHttpFailures) {
  struct Case {
    int status;
    bool succeeds;
    const char* error;
  };
  // Success ends at 400: 399 still succeeds with an empty error, while from 400 on the error is
  // built from the code and its standard reason.
  const Case cases[] = {
      {200, true, ""},
      {201, true, ""},
      {399, true, ""},
      {400, false, "HTTP 400 Bad Request"},
      {404, false, "HTTP 404 Not Found"},
      {500, false, "HTTP 500 Internal Server Error"},
  };
  // All at once: the client runs several transfers side by side.
  std::vector<std::shared_ptr<HttpRequest>> requests;
  for (const Case& c : cases) requests.push_back(client_->Get(Url("/status/" + std::to_string(c.status))));
  // Nothing has been polled yet, so all six requests still count as pending.
  EXPECT_EQ(client_->PendingCount(), std::size(cases));
  ASSERT_TRUE(PollUntil(*client_, [&] { return client_->PendingCount() == 0; }));

  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const auto& r = requests[i];
    SCOPED_TRACE(c.status);
    EXPECT_TRUE(r->IsDone());
    EXPECT_EQ(r->Succeeded(), c.succeeds);
    EXPECT_EQ(r->StatusCode(), c.status);
    EXPECT_EQ(r->Error(), c.error);
    EXPECT_FALSE(r->WasAborted());
    // The server's body stays readable on failures too.
    EXPECT_EQ(r->Text(), "status " + std::to_string(c.status));
  }
}

TEST_F(HttpClientTest, SendsRequestHeadersAndReadsResponseHeadersWithoutRegardToCase) {
  // The server copies the token it received into X-Seen-Token, which proves that the request
  // header was sent.
  auto r = client_->Get(Url("/headers"), {{"X-Sprig-Token", "abc123"}});
  ASSERT_TRUE(PollUntilDone(*client_, r));
  ASSERT_TRUE(r->Succeeded()) << r->Error();

  EXPECT_EQ(r->ResponseHeader("X-Seen-Token"), "abc123");
  for (const char* spelling : {"X-Reply", "x-reply", "X-REPLY", "x-RePlY"}) {
    EXPECT_EQ(r->ResponseHeader(spelling), "yes") << spelling;
  }
  // The field came twice; the lookup joins the values in order with a comma and a space.
  EXPECT_EQ(r->ResponseHeader("x-multi"), "first, second");
  EXPECT_EQ(r->ResponseHeader("X-Absent"), std::nullopt);
  EXPECT_EQ(r->ResponseHeader("X-Repl"), std::nullopt);  // no prefix matches

  // The list keeps the server's spelling; every entry is a complete field.
  bool listed = false;
  for (const auto& [name, value] : r->ResponseHeaders()) {
    // A name holding a colon or a line break would mean that a raw header line was stored without
    // being split or trimmed.
    EXPECT_EQ(name.find_first_of(": \r\n"), std::string::npos) << name;
    EXPECT_EQ(value.find_first_of("\r\n"), std::string::npos) << value;
    if (name == "X-Reply") listed = value == "yes";
  }
  EXPECT_TRUE(listed);
}

TEST_F(HttpClientTest, PostAndPutSendTheirBodies) {
  struct Case {
    HttpMethod method;
    const char* methodName;
    std::vector<uint8_t> body;
    HttpHeaders headers;
    const char* contentType;
  };
  // The empty POST and the first PUT name no type and get the default one. The last case spells
  // the header in lower case: it has to take the place of the default, whatever its spelling. Its
  // body is 6000 * 256 = 1536000 bytes.
  const Case cases[] = {
      {HttpMethod::Post,
       "POST",
       BytesOf("{\"value\": 7}"),
       {{"Content-Type", "application/json"}},
       "application/json"},
      {HttpMethod::Post, "POST", {}, {}, "application/octet-stream"},
      {HttpMethod::Put, "PUT", AllByteValues(3), {}, "application/octet-stream"},
      // Large enough that curl would otherwise ask the server to continue first.
      {HttpMethod::Put,
       "PUT",
       AllByteValues(6000),
       {{"content-type", "application/x-bundle"}},
       "application/x-bundle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.methodName) + " of " + std::to_string(c.body.size()) + " bytes");
    auto r = c.method == HttpMethod::Post ? client_->Post(Url("/echo"), c.body, c.headers)
                                          : client_->Put(Url("/echo"), c.body, c.headers);
    EXPECT_EQ(r->Method(), c.method);
    ASSERT_TRUE(PollUntilDone(*client_, r));
    ASSERT_TRUE(r->Succeeded()) << r->Error();
    EXPECT_EQ(r->ResponseHeader("X-Method"), c.methodName);
    EXPECT_EQ(r->ResponseHeader("X-Content-Type"), c.contentType);
    // For the empty body this expects "0": the length has to be sent even when there is nothing to
    // send.
    EXPECT_EQ(r->ResponseHeader("X-Content-Length"), std::to_string(c.body.size()));
    EXPECT_EQ(r->Body(), c.body);
  }
}

TEST_F(HttpClientTest, BodiesArriveByteForByteAndReadAsText) {
  auto binary = client_->Get(Url("/binary"));
  auto text = client_->Get(Url("/text"));
  ASSERT_TRUE(PollUntil(*client_, [&] { return binary->IsDone() && text->IsDone(); }));
  ASSERT_TRUE(binary->Succeeded()) << binary->Error();
  EXPECT_EQ(binary->Body(), AllByteValues(4));
  // All 1024 bytes are in the text view, although the first of them is zero.
  EXPECT_EQ(binary->Text().size(), 1024u);
  ASSERT_TRUE(text->Succeeded()) << text->Error();
  EXPECT_EQ(text->Text(), "h\xC3\xA9llo");
}

TEST_F(HttpClientTest, ProgressFollowsTheBodyWhenItsSizeIsKnown) {
  auto r = client_->Get(Url("/gated-known"));
  EXPECT_EQ(r->DownloadProgress(), 0.0f);
  // The body can be read while it grows. The server stops at the gate after 400 bytes, so once the
  // wait ends the size is exactly kFirstPart and cannot change under the checks below.
  ASSERT_TRUE(PollUntil(*client_, [&] { return r->Body().size() >= kFirstPart; }));
  EXPECT_FALSE(r->IsDone());
  EXPECT_EQ(r->Body().size(), kFirstPart);
  EXPECT_EQ(r->BytesReceived(), static_cast<int64_t>(kFirstPart));
  EXPECT_FLOAT_EQ(r->DownloadProgress(), 0.4f);

  bodyGate_.Open();
  ASSERT_TRUE(PollUntilDone(*client_, r));
  ASSERT_TRUE(r->Succeeded()) << r->Error();
  EXPECT_EQ(r->Body().size(), kGatedSize);
  EXPECT_EQ(r->DownloadProgress(), 1.0f);
}

TEST_F(HttpClientTest, ProgressStaysZeroUntilDoneWhenTheSizeIsUnknown) {
  auto r = client_->Get(Url("/gated-chunked"));
  ASSERT_TRUE(PollUntil(*client_, [&] { return r->Body().size() >= kFirstPart; }));
  EXPECT_FALSE(r->IsDone());
  // 400 bytes are here, but without a total there is no fraction to report. Progress goes from 0
  // straight to 1 when the request is done.
  EXPECT_EQ(r->DownloadProgress(), 0.0f);

  bodyGate_.Open();
  ASSERT_TRUE(PollUntilDone(*client_, r));
  ASSERT_TRUE(r->Succeeded()) << r->Error();
  EXPECT_EQ(r->Body().size(), kGatedSize);
  EXPECT_EQ(r->DownloadProgress(), 1.0f);
}

TEST_F(HttpClientTest, HangingServerFailsOnlyWithACallerTimeout) {
  // Both requests go to the same silent route and differ only in the limit, so the limit alone
  // explains why one of them fails.
  auto limited = client_->Send({.url = Url("/hang"), .timeout = 150ms});
  auto unlimited = client_->Get(Url("/hang"));

  ASSERT_TRUE(PollUntilDone(*client_, limited));
  EXPECT_FALSE(limited->Succeeded());
  // A timeout is a failure, not an abort: WasAborted is kept for requests that the program ended
  // itself.
  EXPECT_FALSE(limited->WasAborted());
  EXPECT_EQ(limited->Error(), "Timeout was reached");
  // No status line arrived, so the code stays 0.
  EXPECT_EQ(limited->StatusCode(), 0);

  // Without a limit the request waits as long as the server does.
  for (int i = 0; i < 5; ++i) {
    client_->WaitForActivity(20ms);
    client_->Poll();
  }
  EXPECT_FALSE(unlimited->IsDone());
  EXPECT_EQ(client_->PendingCount(), 1u);

  // Abort takes effect inside the call: the request is done and no longer pending before the next
  // poll.
  unlimited->Abort();
  EXPECT_TRUE(unlimited->IsDone());
  EXPECT_TRUE(unlimited->WasAborted());
  EXPECT_FALSE(unlimited->Succeeded());
  EXPECT_EQ(unlimited->Error(), "Request aborted");
  EXPECT_EQ(client_->PendingCount(), 0u);
  // A later poll must not replace the abort's error with a result of the transfer.
  client_->Poll();
  EXPECT_EQ(unlimited->Error(), "Request aborted");
}

TEST_F(HttpClientTest, TransportFailuresReadLikeCurl) {
  auto refused = client_->Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
  ASSERT_TRUE(PollUntilDone(*client_, refused));
  EXPECT_FALSE(refused->Succeeded());
  EXPECT_EQ(refused->Error(), "Couldn't connect to server");
  EXPECT_EQ(refused->StatusCode(), 0);
  // Progress means finished here, not succeeded: a request that received nothing still ends at 1.
  EXPECT_EQ(refused->DownloadProgress(), 1.0f);
}

TEST_F(HttpClientTest, FileAddressesWorkThroughTheSameInterface) {
  const auto path = tempDir_ / "bundle.bin";
  const std::vector<uint8_t> bytes = AllByteValues(2);
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // a request reads it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

  auto found = client_->Get("file://" + path.string());
  auto missing = client_->Get("file://" + (tempDir_ / "absent.bin").string());
  ASSERT_TRUE(PollUntil(*client_, [&] { return found->IsDone() && missing->IsDone(); }));

  ASSERT_TRUE(found->Succeeded()) << found->Error();
  EXPECT_EQ(found->Body(), bytes);
  // A file has no HTTP status. The code is 0 although the request succeeded, so callers have to
  // ask Succeeded() and not compare with 200.
  EXPECT_EQ(found->StatusCode(), 0);
  EXPECT_EQ(found->DownloadProgress(), 1.0f);

  EXPECT_FALSE(missing->Succeeded());
  EXPECT_EQ(missing->Error(), "Couldn't read a file:// file");
  EXPECT_TRUE(missing->Body().empty());
}

// While the library loads on its own thread, a request sent waits in the client (pending, not
// done) and starts at the first poll after the load; one refused without the library is reported
// at once, and an aborted one never starts.
TEST_F(HttpClientTest, RequestsSentWhileTheLibraryLoadsStartOnceItIsLoaded) {
  const auto path = tempDir_ / "early.bin";
  const std::vector<uint8_t> bytes = AllByteValues(1);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The loader thread waits on this promise, which keeps the library in its loading state until
  // release.set_value(). The future is shared because the lambda holds its own copy.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // The jthread joins when it is destroyed, and that happens before release goes. An early return
  // ahead of set_value() would wait here forever, so the checks up to that point are EXPECT, not
  // ASSERT.
  std::jthread loader = HttpClient::LoadAhead([released] { released.wait(); });

  bool droppedCalledBack = false;
  auto found = client_->Get("file://" + path.string());
  auto refused = client_->Send({.url = "file://" + path.string(), .webOnly = true});
  auto dropped = client_->Send({.url = "file://" + path.string(),
                                .onComplete = [&](const HttpRequest&) { droppedCalledBack = true; }});
  dropped->Abort();
  // The aborted request no longer counts; found and refused remain. The refused one still ends in
  // a poll, like other failures.
  EXPECT_EQ(client_->PendingCount(), 2u);
  for (int i = 0; i < 5; ++i) client_->Poll();
  EXPECT_TRUE(refused->IsDone());
  EXPECT_EQ(refused->Error(), kNotAWebAddressError);
  EXPECT_FALSE(found->IsDone()) << "waits for the library";
  EXPECT_EQ(client_->PendingCount(), 1u);

  release.set_value();
  // Once the thread has been joined the load is over, so the next polls can start the waiting
  // request.
  loader.join();
  ASSERT_TRUE(PollUntilDone(*client_, found));
  ASSERT_TRUE(found->Succeeded()) << found->Error();
  EXPECT_EQ(found->Body(), bytes);
  EXPECT_TRUE(dropped->WasAborted());
  EXPECT_FALSE(droppedCalledBack);
  EXPECT_EQ(client_->PendingCount(), 0u);
}

TEST_F(HttpClientTest, AWebOnlyRequestRefusesEveryAddressButHttpAndHttps) {
  // The log checks at the end search the whole history, so lines left by earlier tests must go
  // first.
  Log::ClearHistory();
  struct Case {
    const char* what;
    std::string url;
    bool refused;
  };
  // Schemes are compared without regard to case, and a path with no scheme is refused as well. The
  // last case shows that the flag lets web addresses through.
  const Case cases[] = {
      {"a local file", "file://" + secretFile_.string(), true},
      {"a local file, scheme in capitals", "FILE://" + secretFile_.string(), true},
      {"a bare path", secretFile_.string(), true},
      {"another scheme", "ftp://127.0.0.1/file", true},
      {"a web address", Url("/binary"), false},
  };
  std::vector<std::shared_ptr<HttpRequest>> requests;
  int completions = 0;
  for (const Case& c : cases) {
    requests.push_back(
        client_->Send({.url = c.url, .webOnly = true, .onComplete = [&](HttpRequest&) { ++completions; }}));
  }
  ASSERT_TRUE(PollUntil(*client_, [&] { return client_->PendingCount() == 0; }));
  EXPECT_EQ(completions, static_cast<int>(std::size(cases))) << "a refusal ends like any failure";
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    if (cases[i].refused) {
      EXPECT_FALSE(requests[i]->Succeeded());
      EXPECT_EQ(requests[i]->Error(), kNotAWebAddressError);
      EXPECT_TRUE(requests[i]->Body().empty()) << "nothing was read";
    } else {
      EXPECT_TRUE(requests[i]->Succeeded()) << requests[i]->Error();
      EXPECT_EQ(requests[i]->Body(), AllByteValues(4));
    }
  }
  EXPECT_TRUE(
      Log::HistoryContains("brask error: a request to an address that is not http or https was refused"));
  EXPECT_FALSE(Log::HistoryContains(secretFile_.string())) << "the address is not logged";
  // Without the flag the same file reads, as the starter pack does.
  auto plain = client_->Get("file://" + secretFile_.string());
  // This request differs from the first case only in lacking webOnly, so the refusal above came
  // from the flag and not from an unreadable file.
  ASSERT_TRUE(PollUntil(*client_, [&] { return plain->IsDone(); }));
  EXPECT_EQ(plain->Text(), "not for servers");
}

TEST_F(HttpClientTest, RedirectsAreFollowedButNeverIntoFiles) {
  auto hop = client_->Get(Url("/redirect"));
  auto toFile = client_->Get(Url("/redirect-to-file"));
  ASSERT_TRUE(PollUntil(*client_, [&] { return hop->IsDone() && toFile->IsDone(); }));

  ASSERT_TRUE(hop->Succeeded()) << hop->Error();
  // The status is that of the page the redirect led to, not the redirect's own.
  EXPECT_EQ(hop->StatusCode(), 200);
  EXPECT_EQ(hop->Body(), AllByteValues(4));
  // Only the final answer's fields are kept.
  EXPECT_EQ(hop->ResponseHeader("X-Hop"), std::nullopt);
  EXPECT_EQ(hop->ResponseHeader("Location"), std::nullopt);

  EXPECT_FALSE(toFile->Succeeded());
  EXPECT_EQ(toFile->Error(), "Unsupported protocol");
  // The search is for the file's own words, so a body sent with the redirect answer itself would
  // not matter.
  EXPECT_EQ(toFile->Text().find("not for servers"), std::string_view::npos);
}

TEST_F(HttpClientTest, RequestsThatCannotStartFailOnTheNextPoll) {
  struct Case {
    const char* what;
    HttpRequestOptions options;
    const char* error;
  };
  // The array is not const because Send takes the options by move. Afterwards only what and error
  // of a case may be used.
  Case cases[] = {
      {"GET with a body",
       {.url = Url("/headers"), .body = BytesOf("x")},
       "A GET request cannot carry a body"},
      {"line break in a value",
       {.url = Url("/headers"), .headers = {{"X-Sprig-Token", "a\r\nX-Injected: 1"}}},
       "Invalid request header field"},
      {"space in a name",
       {.url = Url("/headers"), .headers = {{"X Token", "a"}}},
       "Invalid request header field"},
      {"colon in a name",
       {.url = Url("/headers"), .headers = {{"X-A:B", "a"}}},
       "Invalid request header field"},
      {"unsupported scheme", {.url = "ftp://127.0.0.1/file"}, "Unsupported protocol"},
      {"malformed address", {.url = "http://"}, "URL using bad/illegal format or missing URL"},
  };
  std::vector<std::shared_ptr<HttpRequest>> requests;
  int completions = 0;
  for (Case& c : cases) {
    c.options.onComplete = [&](HttpRequest& r) {
      ++completions;
      EXPECT_TRUE(r.IsDone());
    };
    requests.push_back(client_->Send(std::move(c.options)));
    // Never synchronously: the caller gets the request before it can end.
    EXPECT_FALSE(requests.back()->IsDone()) << c.what;
  }
  ASSERT_TRUE(PollUntil(*client_, [&] { return client_->PendingCount() == 0; }));
  // A request that could not start still calls back, exactly once, so callers need no second path
  // for such errors.
  EXPECT_EQ(completions, static_cast<int>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_TRUE(requests[i]->IsDone());
    EXPECT_FALSE(requests[i]->Succeeded());
    EXPECT_EQ(requests[i]->Error(), cases[i].error);
  }
}

TEST_F(HttpClientTest, CompletionCallbacksRunOnceFromPollAndMayStartRequests) {
  std::vector<std::string> calls;
  std::shared_ptr<HttpRequest> second;
  // The callback also runs for an HTTP failure, here a 404. It sends the next request from inside
  // the poll that is ending this one, so the client has to cope with its set of requests changing
  // at that moment.
  auto first = client_->Send({.url = Url("/status/404"), .onComplete = [&](HttpRequest& r) {
                                calls.push_back("first " + r.Error());
                                second =
                                    client_->Send({.url = Url("/text"), .onComplete = [&](HttpRequest& r2) {
                                                     calls.push_back("second " + std::string(r2.Text()));
                                                   }});
                              }});
  // second is null until the first callback has run, hence the test before the call.
  ASSERT_TRUE(PollUntil(*client_, [&] { return second && second->IsDone(); }));
  // One more poll after both are done: a callback that ran twice would add a third entry.
  client_->Poll();
  EXPECT_EQ(calls, (std::vector<std::string>{"first HTTP 404 Not Found", "second h\xC3\xA9llo"}));
}

TEST_F(HttpClientTest, AbortedRequestsDoNotCallBack) {
  int completions = 0;
  auto count = [&](HttpRequest&) { ++completions; };
  // The four requests end in different ways: aborted after a poll, aborted before any poll, ended
  // by AbortAll, and finished normally. Only the last may raise the count.
  auto aborted = client_->Send({.url = Url("/hang"), .onComplete = count});
  auto abortedBeforePoll = client_->Send({.url = Url("/binary"), .onComplete = count});
  auto allAborted = client_->Send({.url = Url("/hang"), .onComplete = count});
  auto finished = client_->Send({.url = Url("/binary"), .onComplete = count});
  abortedBeforePoll->Abort();
  client_->Poll();
  aborted->Abort();

  ASSERT_TRUE(PollUntilDone(*client_, finished));
  EXPECT_EQ(completions, 1);
  // What is left is allAborted: the finished request and the two aborted ones no longer count.
  EXPECT_EQ(client_->PendingCount(), 1u);
  client_->AbortAll();
  EXPECT_EQ(client_->PendingCount(), 0u);
  for (const auto& r : {aborted, abortedBeforePoll, allAborted}) {
    EXPECT_TRUE(r->WasAborted());
    EXPECT_EQ(r->Error(), "Request aborted");
    EXPECT_TRUE(r->Body().empty());
  }
  // A poll after AbortAll must not deliver callbacks late; the count stays at 1.
  client_->Poll();
  EXPECT_EQ(completions, 1);
  // Aborting what is done changes nothing.
  finished->Abort();
  // Abort on a finished request leaves its result as it was, so holders may call it without
  // checking IsDone() first.
  EXPECT_TRUE(finished->Succeeded());
  EXPECT_FALSE(finished->WasAborted());
}

TEST_F(HttpClientTest, DroppingTheClientEndsItsRequests) {
  int completions = 0;
  auto pending = client_->Send({.url = Url("/hang"), .onComplete = [&](HttpRequest&) { ++completions; }});
  client_->Poll();
  // Dropping the client ends the request like an abort, without the callback. The test still
  // shares the request and can read its state afterwards. TearDown's own reset then finds nothing
  // to do.
  client_.reset();
  EXPECT_TRUE(pending->IsDone());
  EXPECT_TRUE(pending->WasAborted());
  EXPECT_EQ(pending->Error(), "Request aborted");
  EXPECT_EQ(completions, 0);
  pending->Abort();  // the client is gone; nothing to reach
  EXPECT_EQ(pending->Error(), "Request aborted");
}

TEST_F(HttpClientTest, DroppingTheClientEndsRequestsThatAbortOthersOnTheWay) {
  // What a completion holds goes with its request; here it aborts the requests after it
  // (as a holder of a transfer does when it goes), while the client is ending them all.
  struct AbortsWhenGone {
    std::vector<std::shared_ptr<HttpRequest>> others;
    // Runs when the last owner lets go, which this test arranges to happen inside the client's
    // destructor.
    ~AbortsWhenGone() {
      for (auto& r : others) r->Abort();
    }
  };
  auto holder = std::make_shared<AbortsWhenGone>();
  // The callback keeps its own share of holder. After holder.reset() below it is the only owner,
  // so releasing the callback runs ~AbortsWhenGone.
  auto first = client_->Send({.url = Url("/hang"), .onComplete = [holder](HttpRequest&) {}});
  std::vector<std::shared_ptr<HttpRequest>> later;
  for (int i = 0; i < 3; ++i) later.push_back(client_->Send({.url = Url("/hang")}));
  // Filled in only now because the later requests did not exist when the callback was made; both
  // shares point to the same object.
  holder->others = later;
  holder.reset();
  client_->Poll();
  // Ending the first request releases its callback, whose destructor calls Abort on the three
  // others while the client is still going through its requests. That must neither break the walk
  // nor leave one of them unended.
  client_.reset();
  EXPECT_TRUE(first->WasAborted());
  for (const auto& r : later) EXPECT_TRUE(r->WasAborted());
}

TEST_F(HttpClientTest, RequestsRunOnWhenTheCallerDropsThem) {
  bool called = false;
  // The returned pointer is dropped at once, so the client has to keep the request alive itself.
  // The test can see the end only through the callback.
  client_->Send({.url = Url("/binary"), .onComplete = [&](HttpRequest& r) { called = r.Succeeded(); }});
  ASSERT_TRUE(PollUntil(*client_, [&] { return called; }));
  EXPECT_EQ(client_->PendingCount(), 0u);
}

}  // namespace
}  // namespace sw
