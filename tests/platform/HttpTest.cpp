/*
 * Runs the curl client against real servers on the loopback address, and the fake client against
 * scripted replies. A request is sent, the test polls until nothing is pending, and the
 * continuations fill in a response or an error that is then checked, often beside what the server
 * recorded. Handlers run inside Poll on the test's own thread, while the servers work on theirs,
 * so the record of arrivals is shared under a lock. The TLS test makes its own certificate and
 * server for each case.
 */
#include "platform/Http.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "TempFolder.h"
#include "platform/curl/CurlHttpClient.h"
#include "platform/fake/FakeHttpClient.h"

namespace platform {
namespace {

// A cpp-httplib server on 127.0.0.1 and a free port, running on its own
// thread for the length of one test. It records what arrived.
class LoopbackServer {
public:
    // Holds copies, because the library's request object does not outlive the handler that
    // receives it.
    struct Arrival {
        std::string method;
        std::string path;
        std::string body;
        httplib::Headers headers;
    };

    // The order counts: the routes are set before the server listens, the port is bound before the
    // thread starts so that Url can use it, and the wait at the end lets the first request find a
    // running server.
    LoopbackServer() {
        auto record = [this](const httplib::Request& request) {
            // Handlers run on the server's threads while the test reads the list from its own.
            std::lock_guard lock(mutex_);
            arrivals_.push_back({request.method, request.path, request.body, request.headers});
        };
        // Captures record by value, since both lambdas are locals of the constructor and the
        // routes outlive it. The reply names the method and repeats the body, as in
        // "PUT:token=abc".
        auto echo = [record](const httplib::Request& request, httplib::Response& response) {
            record(request);
            response.set_content(request.method + ":" + request.body, "text/plain");
        };
        server_.Get("/echo", echo);
        server_.Post("/echo", echo);
        server_.Put("/echo", echo);
        // Replies with the status in the path and a body that must arrive byte for byte.
        server_.Get(R"(/status/(\d+))", [record](const httplib::Request& request, httplib::Response& response) {
            record(request);
            // The first group of the route's pattern holds the digits, so /status/404 answers with
            // 404.
            response.status = std::stoi(request.matches[1]);
            if (response.status == 204) return; // a 204 carries no body
            response.set_content("  {\"error\":\"nope\"}\r\n<not json>", "text/plain");
        });
        // Points elsewhere: another host name for this same server.
        server_.Get("/redirect", [this](const httplib::Request&, httplib::Response& response) {
            // This route does not record its request, so a new arrival after a call here can only
            // come from following the redirect to /echo. The port is read when the request comes
            // in, after binding has set it.
            response.set_redirect("http://localhost:" + std::to_string(port_) + "/echo");
        });
        server_.Get("/slow", [](const httplib::Request&, httplib::Response& response) {
            // Long enough to outlast the 0.2 second timeout and to be still unfinished when a test
            // drops its client.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            response.set_content("late", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // Stopping makes the listening call return so that the join can finish. Both must happen
    // before the members go, because the thread uses server_ and destroying a thread that is not
    // joined ends the program.
    ~LoopbackServer() {
        server_.stop();
        thread_.join();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Returns a copy made under the lock, so the caller can read it while the server goes on
    // recording.
    std::vector<Arrival> Arrivals() const {
        std::lock_guard lock(mutex_);
        return arrivals_;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<Arrival> arrivals_;
};

// A port nothing listens on: bound once to learn a free number, then closed.
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port asks the system to choose a free one, and getsockname then writes the choice
    // back into the same struct in network byte order.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// The call count sits beside the two results so that a request answered twice, or not at all, is
// noticed.
struct Outcome {
    std::optional<HttpResponse> response;
    std::optional<HttpError> error;
    int calls = 0;
};

class CurlHttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion in SetUp keeps the test body from running, so the tests can use
        // client_ without checking it.
        auto created = CurlHttpClient::Create();
        ASSERT_TRUE(created.ok()) << created.error();
        client_ = std::move(created).value();
    }

    // Polls like the game's frame loop until the client has nothing left.
    // The deadline only keeps a broken client from hanging the suite.
    void PollUntilIdle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (client_->Pending() > 0 && std::chrono::steady_clock::now() < deadline) {
            // Waiting in 20 ms slices avoids a busy loop. Poll is what runs the continuations and
            // brings Pending down.
            client_->Wait(std::chrono::milliseconds(20));
            client_->Poll();
        }
        ASSERT_EQ(client_->Pending(), 0u) << "requests never finished";
    }

    // The handlers hold references to the local outcome, so the requests have to be finished by
    // polling before this returns.
    Outcome Run(HttpRequest request) {
        Outcome outcome;
        client_->Send(std::move(request))
            .Then([&](const HttpResponse& response) {
                outcome.response = response;
                ++outcome.calls;
            })
            .Catch([&](const HttpError& error) {
                outcome.error = error;
                ++outcome.calls;
            });
        PollUntilIdle();
        // Exactly one of the two handlers may run, and it may run once.
        EXPECT_EQ(outcome.calls, 1);
        return outcome;
    }

    // The marker text tells a header that is missing from one that arrived with an empty value.
    static std::string Header(const LoopbackServer::Arrival& arrival, const std::string& name) {
        auto found = arrival.headers.find(name);
        return found == arrival.headers.end() ? "<absent>" : found->second;
    }

    // Declared before the client, so it is destroyed after it: the client's open connections are
    // closed by the time the server is told to stop.
    LoopbackServer server_;
    std::unique_ptr<CurlHttpClient> client_;
};

TEST_F(CurlHttpTest, EachMethodArrivesWithItsBody) {
    // The last case is a POST with no body, which must still arrive as a POST; the echo for it is
    // "POST:".
    const struct {
        HttpRequest request;
        const char* method;
        const char* body;
    } cases[] = {
        {HttpRequest::Get(server_.Url("/echo")), "GET", ""},
        {HttpRequest::Post(server_.Url("/echo"), "score=12"), "POST", "score=12"},
        {HttpRequest::Put(server_.Url("/echo"), "token=abc"), "PUT", "token=abc"},
        {HttpRequest::Post(server_.Url("/echo")), "POST", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        const Outcome outcome = Run(c.request);
        ASSERT_TRUE(outcome.response.has_value()) << (outcome.error ? outcome.error->error : "");
        EXPECT_EQ(outcome.response->status, 200);
        EXPECT_EQ(outcome.response->body, std::string(c.method) + ":" + c.body);
        // Run has already waited for the reply, so the newest arrival belongs to this case.
        const auto arrival = server_.Arrivals().back();
        EXPECT_EQ(arrival.method, c.method);
        EXPECT_EQ(arrival.body, c.body);
    }
    EXPECT_TRUE(client_->InternetReachable());
}

TEST_F(CurlHttpTest, HeadersAndJsonBodyArrive) {
    // The ordered type keeps members as inserted, which the byte comparison at the end relies on.
    // The note has accented letters and quotes to put encoding and escaping to the test.
    const nlohmann::ordered_json record = {
        {"email", "ann@example.com"}, {"amount", 120}, {"note", "ünïcode \"quoted\""}};
    HttpRequest request = HttpRequest::Post(server_.Url("/echo"));
    // No Content-Type is given here, so the application/json checked below must come from
    // JsonBody.
    request.Header("jwt", "header.payload.signature").Header("X-Game", "brindlewick").JsonBody(record.dump());
    const Outcome outcome = Run(request);
    ASSERT_TRUE(outcome.response.has_value());

    const auto arrival = server_.Arrivals().back();
    EXPECT_EQ(Header(arrival, "jwt"), "header.payload.signature");
    EXPECT_EQ(Header(arrival, "X-Game"), "brindlewick");
    EXPECT_EQ(Header(arrival, "Content-Type"), "application/json");
    EXPECT_EQ(nlohmann::ordered_json::parse(arrival.body), record);
    EXPECT_EQ(arrival.body, record.dump()) << "member order kept";
}

TEST_F(CurlHttpTest, RedirectsAreNotFollowedWithTheLoginTokenOrWhenTheRequestSaysSo) {
    // Following needs both the option and the absence of the jwt header. With the token the second
    // case stops at the 302 although follow is on, which keeps the token from being passed to
    // another host name.
    const struct {
        bool withToken;
        bool follow;
        bool arrivesElsewhere;
    } cases[] = {{false, true, true}, {true, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.withToken) + " " + std::to_string(c.follow));
        const std::size_t before = server_.Arrivals().size();
        HttpRequest request = HttpRequest::Get(server_.Url("/redirect"));
        if (c.withToken) request.Header("jwt", "header.payload.signature");
        request.followRedirects = c.follow;
        const Outcome outcome = Run(request);
        ASSERT_TRUE(outcome.response.has_value());
        // A redirect that is not followed is delivered as an ordinary response with status 302,
        // not as an error.
        EXPECT_EQ(outcome.response->status, c.arrivesElsewhere ? 200 : 302);
        EXPECT_EQ(server_.Arrivals().size(), before + (c.arrivesElsewhere ? 1 : 0));
    }
}

// A request carries the headers it was given and nothing the library would add
// of its own accord (the backend's request list has no User-Agent, Accept or
// Accept-Encoding).
TEST_F(CurlHttpTest, OnlyTheRequestsOwnHeadersAreAdded) {
    HttpRequest request = HttpRequest::Get(server_.Url("/echo"));
    request.Header("jwt", "token");
    ASSERT_TRUE(Run(request).response.has_value());
    const auto arrival = server_.Arrivals().back();
    EXPECT_EQ(Header(arrival, "jwt"), "token");
    for (const char* added : {"User-Agent", "Accept", "Accept-Encoding"})
        EXPECT_EQ(Header(arrival, added), "<absent>") << added;
}

TEST_F(CurlHttpTest, ExpectContinueFollowsTheOption) {
    const struct {
        bool option;
        std::size_t bodySize;
        const char* expected;
    } cases[] = {
        {true, 10, "100-continue"},
        {true, 5000, "100-continue"},
        {false, 10, "<absent>"},
        {false, 5000, "<absent>"}, // curl would add it on its own for a body this large
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.option) + " " + std::to_string(c.bodySize));
        // The body is made of one repeated letter, so its size is enough to tell whether it came
        // through whole.
        HttpRequest request = HttpRequest::Post(server_.Url("/echo"), std::string(c.bodySize, 'b'));
        request.Header("Content-Type", "text/plain");
        request.expect100Continue = c.option;
        const Outcome outcome = Run(request);
        ASSERT_TRUE(outcome.response.has_value());
        const auto arrival = server_.Arrivals().back();
        EXPECT_EQ(Header(arrival, "Expect"), c.expected);
        EXPECT_EQ(arrival.body.size(), c.bodySize) << "the body follows the 100 Continue";
    }
}

TEST_F(CurlHttpTest, ErrorStatusesAreRoutedByTheOption) {
    // The same text as the server's /status route sends. Its leading spaces, line break and
    // invalid JSON would reveal any trimming or parsing on the way.
    const std::string rawBody = "  {\"error\":\"nope\"}\r\n<not json>";
    // A 2xx status goes to Then, and 400, 404 and 500 go to Catch. With errorStatusAsReply set,
    // 404 and 503 go to Then as well, keeping their status and body.
    const struct {
        int status;
        bool errorStatusAsReply;
        bool expectSuccess;
    } cases[] = {
        {200, false, true},  {204, false, true},  {201, false, true}, {400, false, false},
        {404, false, false}, {500, false, false}, {404, true, true},  {503, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + (c.errorStatusAsReply ? " as reply" : ""));
        HttpRequest request = HttpRequest::Get(server_.Url("/status/" + std::to_string(c.status)));
        request.errorStatusAsReply = c.errorStatusAsReply;
        const Outcome outcome = Run(request);
        // Stops the test on a mismatch, because the branches below read whichever optional is
        // expected to be filled.
        ASSERT_EQ(outcome.response.has_value(), c.expectSuccess);
        if (c.expectSuccess) {
            EXPECT_EQ(outcome.response->status, c.status);
            EXPECT_EQ(outcome.response->body, c.status == 204 ? "" : rawBody);
        } else {
            EXPECT_EQ(outcome.error->status, c.status);
            EXPECT_EQ(outcome.error->body, rawBody) << "failure body delivered raw";
            EXPECT_NE(outcome.error->error.find(std::to_string(c.status)), std::string::npos) << outcome.error->error;
        }
    }
    EXPECT_TRUE(client_->InternetReachable()) << "an error status still came from a server";
}

TEST_F(CurlHttpTest, RefusedConnectionFailsWithStatusZeroAndNoBody) {
    const Outcome outcome = Run(HttpRequest::Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/echo"));
    ASSERT_TRUE(outcome.error.has_value());
    // Zero means that no HTTP reply came at all, which sets this apart from a server that answered
    // with an error.
    EXPECT_EQ(outcome.error->status, 0);
    EXPECT_EQ(outcome.error->body, "");
    EXPECT_FALSE(outcome.error->error.empty());
    EXPECT_FALSE(client_->InternetReachable());

    // One request that gets an answer turns the reachable flag back on, so a failure does not
    // stick.
    Run(HttpRequest::Get(server_.Url("/echo")));
    EXPECT_TRUE(client_->InternetReachable());
}

TEST_F(CurlHttpTest, TimeoutReachesTheFailurePath) {
    HttpRequest request = HttpRequest::Get(server_.Url("/slow"));
    // Well under the 1.5 seconds that /slow takes, so the time limit has to end the request.
    request.timeoutSeconds = 0.2;
    const Outcome outcome = Run(request);
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->status, 0);
    EXPECT_NE(outcome.error->error.find("timed out"), std::string::npos) << outcome.error->error;
}

// Outside text never changes what a request does.
TEST_F(CurlHttpTest, UnsafeRequestsAreNeverSent) {
    // A line break in a value would begin a second header, and a space, a colon or an empty name
    // would break the header line. The last two use schemes other than HTTP, one of which would
    // read a local file.
    const HttpRequest cases[] = {
        HttpRequest::Get(server_.Url("/echo")).Header("jwt", "x\r\nX-Injected: 1"),
        HttpRequest::Get(server_.Url("/echo")).Header("Bad Name", "v"),
        HttpRequest::Get(server_.Url("/echo")).Header("Name:", "v"),
        HttpRequest::Get(server_.Url("/echo")).Header("", "v"),
        HttpRequest::Get("file:///etc/passwd"),
        HttpRequest::Get("ftp://127.0.0.1/"),
    };
    for (const HttpRequest& request : cases) {
        SCOPED_TRACE(request.url);
        const Outcome outcome = Run(request);
        ASSERT_TRUE(outcome.error.has_value());
        EXPECT_EQ(outcome.error->status, 0);
    }
    // Status 0 alone could also mean a lost connection. The empty record shows that the four
    // requests aimed at the running server did not reach it.
    EXPECT_TRUE(server_.Arrivals().empty());
}

TEST_F(CurlHttpTest, ContinuationsRunOnlyInsidePollAndMaySendAgain) {
    std::vector<std::string> order;
    client_->Send(HttpRequest::Get(server_.Url("/echo"))).Then([&](const HttpResponse&) {
        order.push_back("first");
        // Sent from inside a continuation, and so during Poll. The new request has to count as
        // pending by the time Poll returns, or the polling loop would stop before its reply.
        client_->Send(HttpRequest::Put(server_.Url("/echo"), "second")).Then([&](const HttpResponse& response) {
            order.push_back(response.body);
        });
    });
    EXPECT_TRUE(order.empty()) << "nothing runs inside Send";
    PollUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "PUT:second"}));
}

TEST_F(CurlHttpTest, DroppingTheClientDropsUnfinishedRequests) {
    bool called = false;
    client_->Send(HttpRequest::Get(server_.Url("/slow"))).Then([&](const HttpResponse&) { called = true; });
    // Gets the transfer going. The reply is 1.5 seconds away, so the request is still open when
    // the client is dropped.
    client_->Poll();
    client_.reset();
    EXPECT_FALSE(called);
}

// A self-signed certificate for the given subject alternative name, written
// as PEM files into folder. Made fresh per test: no key material in the repo.
bool WriteSelfSignedCertificate(const TempFolder& folder, const char* subjectAltName) {
    // Both objects can be null on failure. The work below is guarded by ok, and the free calls at
    // the end accept null, so there is a single way out.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool ok = key != nullptr && cert != nullptr;
    if (ok) {
        // The stored number is one less than the version: 2 means X.509 version 3, which is the
        // one that allows extensions.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Starts a minute in the past so that the certificate is already valid when used, and
        // lasts an hour.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("bw test"), -1, -1,
                                   0);
        // Using its own name as issuer is what makes the certificate self-signed, together with
        // signing it with its own key below.
        X509_set_issuer_name(cert, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
        X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, subjectAltName);
        // Signing comes last because the signature covers everything set before it. X509_sign
        // returns the signature's length, hence the test for more than zero. Adding the extension
        // copies it, so the original is freed here.
        ok = san != nullptr && X509_add_ext(cert, san, -1) == 1 && X509_sign(cert, key, EVP_sha256()) > 0;
        X509_EXTENSION_free(san);
    }
    if (ok) {
        FILE* certFile = std::fopen((folder / "cert.pem").c_str(), "w");
        FILE* keyFile = std::fopen((folder / "key.pem").c_str(), "w");
        // No cipher is given, so the key is written without a passphrase and the server can load
        // it unattended.
        ok = certFile != nullptr && keyFile != nullptr && PEM_write_X509(certFile, cert) == 1 &&
             PEM_write_PrivateKey(keyFile, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
        // Closing also flushes the data, so the files are complete before the server opens them.
        if (certFile != nullptr) std::fclose(certFile);
        if (keyFile != nullptr) std::fclose(keyFile);
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

// Verification of the peer and of the host name must both be on: a server
// we do not trust fails, one we trust under another name fails, and only a
// trusted certificate for this very address succeeds.
TEST(CurlHttpTls, VerifiesPeerAndHostName) {
    // Each failing case breaks one condition. The first has the right address but is not trusted,
    // the second is trusted but names another host, and the third meets both.
    const struct {
        const char* name;
        const char* subjectAltName;
        bool trusted;
        bool expectSuccess;
    } cases[] = {
        {"untrusted certificate", "IP:127.0.0.1", false, false},
        {"trusted, other host name", "DNS:elsewhere.example", true, false},
        {"trusted, this address", "IP:127.0.0.1", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ASSERT_TRUE(WriteSelfSignedCertificate(folder, c.subjectAltName));
        httplib::SSLServer server((folder / "cert.pem").c_str(), (folder / "key.pem").c_str());
        ASSERT_TRUE(server.is_valid());
        server.Get("/hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("hello", "text/plain");
        });
        const int port = server.bind_to_any_port("127.0.0.1");
        // The port is already bound, so it is known here, and the wait that follows keeps the
        // client from calling before the server runs.
        std::thread thread([&] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

        // When trusted, the certificate's own file becomes the CA bundle: being self-signed, it
        // serves as its own root.
        CurlHttpClient::Options options;
        // Untrusted: the system's certificate store, which has never heard of it.
        if (c.trusted) options.caBundleFile = (folder / "cert.pem").string();
        auto created = CurlHttpClient::Create(options);
        ASSERT_TRUE(created.ok());
        std::unique_ptr<CurlHttpClient> client = std::move(created).value();
        Outcome outcome;
        client->Send(HttpRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/hello"))
            .Then([&](const HttpResponse& response) { outcome.response = response; })
            .Catch([&](const HttpError& error) { outcome.error = error; });
        // This test has no fixture, so it repeats the bounded polling loop for its own client.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (client->Pending() > 0 && std::chrono::steady_clock::now() < deadline) {
            client->Wait(std::chrono::milliseconds(20));
            client->Poll();
        }
        client.reset(); // closes the kept-alive connection, so the server stops at once
        server.stop();
        thread.join();

        EXPECT_EQ(outcome.response.has_value(), c.expectSuccess)
            << (outcome.error ? outcome.error->error : std::string("succeeded"));
        if (outcome.error) {
            // A failed handshake looks like any other connection failure: status 0 and no body,
            // since no HTTP was exchanged.
            EXPECT_EQ(outcome.error->status, 0);
            EXPECT_EQ(outcome.error->body, "");
        }
    }
}

TEST(FakeHttpClient, ScriptedRepliesRecordedRequestsAndRouting) {
    FakeHttpClient client;
    // Two replies for the same method and address queue up and are used in the order given,
    // "first" and then "second".
    client.Reply(HttpMethod::Get, "https://api/time", 200, "first");
    client.Reply(HttpMethod::Get, "https://api/time", 200, "second");
    client.Reply(HttpMethod::Post, "https://api/score", 401, "{\"message\":\"expired\"}");
    client.FailConnection(HttpMethod::Get, "https://probe/");

    std::vector<std::string> seen;
    auto then = [&](const HttpResponse& r) { seen.push_back(std::to_string(r.status) + " " + r.body); };
    auto fail = [&](const HttpError& e) { seen.push_back("fail " + std::to_string(e.status) + " " + e.body); };
    client.Send(HttpRequest::Get("https://api/time")).Then(then).Catch(fail);
    client.Send(HttpRequest::Get("https://api/time")).Then(then).Catch(fail);
    client.Send(HttpRequest::Post("https://api/score").JsonBody("{}")).Then(then).Catch(fail);
    // Nothing is scripted for this address. The fake answers it like a failed connection, with
    // status 0 and an empty body.
    HttpRequest asReply = HttpRequest::Get("https://api/unscripted");
    client.Send(asReply).Then(then).Catch(fail);
    client.Send(HttpRequest::Get("https://probe/")).Then(then).Catch(fail);
    // Sending only queues: all five requests are pending, and no handler has run before Poll.
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(client.Pending(), 5u);

    client.Poll();
    // A single Poll delivers all five in the order they were sent. The 401 goes to Catch with its
    // body, and the last two entries end in a space because their bodies are empty.
    EXPECT_EQ(seen, (std::vector<std::string>{"200 first", "200 second", "fail 401 {\"message\":\"expired\"}",
                                              "fail 0 ", "fail 0 "}));
    ASSERT_EQ(client.Requests().size(), 5u);
    EXPECT_EQ(client.Requests()[2].body, "{}");
    EXPECT_EQ(client.Requests()[2].headers.at(0).value, "application/json");

    client.SetInternetReachable(false);
    // A reply is ready for this request, yet being offline takes precedence and it fails with
    // status 0.
    client.Reply(HttpMethod::Get, "https://api/time", 200, "unused");
    std::optional<HttpError> offline;
    client.Send(HttpRequest::Get("https://api/time")).Catch([&](const HttpError& e) { offline = e; });
    client.Poll();
    ASSERT_TRUE(offline.has_value());
    EXPECT_EQ(offline->status, 0);
    EXPECT_FALSE(client.InternetReachable());
}

TEST(FakeHttpClient, RequestsSentFromAContinuationWaitForTheNextPoll) {
    FakeHttpClient client;
    client.Reply(HttpMethod::Get, "https://a", 200, "a");
    client.Reply(HttpMethod::Get, "https://b", 200, "b");
    std::vector<std::string> order;
    client.Send(HttpRequest::Get("https://a")).Then([&](const HttpResponse& r) {
        order.push_back(r.body);
        client.Send(HttpRequest::Get("https://b")).Then([&](const HttpResponse& next) { order.push_back(next.body); });
    });
    // Poll handles the requests that were waiting when it began. The one for b is added while a is
    // delivered, so it stays queued until the second Poll, and a handler that keeps sending cannot
    // hold one Poll for ever.
    client.Poll();
    EXPECT_EQ(order, std::vector<std::string>{"a"});
    client.Poll();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
}

} // namespace
} // namespace platform
