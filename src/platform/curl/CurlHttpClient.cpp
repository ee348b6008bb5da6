#include "platform/curl/CurlHttpClient.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <curl/curl.h>
#include <strings.h>

#include "engine/Log.h"

namespace platform {

namespace {

bool MayFollowRedirects(const HttpRequest& request) {
    if (!request.followRedirects) return false;
    for (const HttpHeader& header : request.headers)
        if (header.name.size() == 3 && ::strncasecmp(header.name.c_str(), "jwt", 3) == 0) return false;
    return true;
}

} // namespace
namespace {

// One request on its way: the easy handle and everything it points into,
// which curl reads until the transfer is removed.
struct Transfer {
    HttpRequest request;
    HttpCompletion completion;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string reply;
    std::size_t maxReplyBytes = 0;
    bool replyTooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

struct Finished {
    std::unique_ptr<Transfer> transfer;
    CURLcode result = CURLE_OK;
};

std::size_t CollectReply(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer->reply.size() + bytes > transfer->maxReplyBytes) {
        transfer->replyTooLarge = true;
        return 0; // curl ends the transfer with CURLE_WRITE_ERROR
    }
    transfer->reply.append(data, bytes);
    return bytes;
}

// A line break in a header would let outside text add headers or end the
// request head early, so such requests are never sent.
bool HeaderIsSafe(const HttpHeader& header) {
    auto hasBreak = [](const std::string& text) {
        return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
    };
    return !header.name.empty() && header.name.find_first_of(": \t") == std::string::npos && !hasBreak(header.name) &&
           !hasBreak(header.value);
}

bool HasHeader(const HttpRequest& request, std::string_view name) {
    for (const HttpHeader& header : request.headers)
        if (strcasecmp(header.name.c_str(), std::string(name).c_str()) == 0) return true;
    return false;
}

} // namespace

struct CurlHttpClient::Impl {
    Options options;
    CURLM* multi = nullptr;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
    // Requests refused before they were sent; their failure still waits for
    // Poll(), like every other continuation.
    std::vector<std::pair<HttpCompletion, HttpError>> refused;
    bool reachable = true;
    bool polling = false;

    ~Impl() {
        for (auto& [easy, transfer] : active) curl_multi_remove_handle(multi, easy);
        active.clear();
        curl_multi_cleanup(multi);
    }

    // Followed only where the request allows it, never from https to http.
    void SetRedirects(CURL* easy, const HttpRequest& request) {
        const bool secure = request.url.rfind("https://", 0) == 0;
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, MayFollowRedirects(request) ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, options.maxRedirects);
    }

    // Peers and host names are always verified. A named authority is the only
    // one trusted: the system's folder of authorities is left out too.
    void SetTrust(CURL* easy) {
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        const std::string authority = options.Authority();
        if (authority.empty()) return;
        curl_easy_setopt(easy, CURLOPT_CAINFO, authority.c_str());
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }

    std::optional<std::string> Configure(Transfer& transfer) {
        CURL* easy = transfer.easy;
        const HttpRequest& request = transfer.request;
        for (const HttpHeader& header : request.headers) {
            if (!HeaderIsSafe(header)) return "request header " + header.name.substr(0, 64) + " is not allowed";
            // "Name;" is curl's way of sending a header with an empty value.
            const std::string line = header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
            transfer.headers = curl_slist_append(transfer.headers, line.c_str());
        }
        // curl adds "Expect: 100-continue" on its own for large bodies; the
        // request decides instead, either way.
        transfer.headers =
            curl_slist_append(transfer.headers, request.expect100Continue ? "Expect: 100-continue" : "Expect:");
        // Nor does curl's own "Accept: */*" go out unless the request asks for an Accept.
        if (!HasHeader(request, "Accept")) transfer.headers = curl_slist_append(transfer.headers, "Accept:");

        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        SetRedirects(easy, request);
        SetTrust(easy);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        if (!options.userAgent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, options.userAgent.c_str());
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(0.0, request.timeoutSeconds) * 1000.0));
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, CollectReply);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
        switch (request.method) {
            case HttpMethod::Get: curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L); break;
            case HttpMethod::Put: curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT"); [[fallthrough]];
            case HttpMethod::Post:
                // The body stays in transfer.request until curl is done with it.
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
                break;
        }
        return std::nullopt;
    }

    void Deliver(Finished& done) {
        Transfer& transfer = *done.transfer;
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        reachable = status > 0;
        if (done.result == CURLE_OK) {
            transfer.completion.Deliver(transfer.request, {static_cast<int>(status), std::move(transfer.reply)});
            return;
        }
        std::string error = transfer.replyTooLarge
                                ? "reply larger than " + std::to_string(options.maxReplyBytes) + " bytes"
                            : transfer.errorText[0] != '\0' ? std::string(transfer.errorText)
                                                            : std::string(curl_easy_strerror(done.result));
        engine::Log::Warning(std::string("HTTP ") + HttpMethodName(transfer.request.method) + " failed: " + error);
        // Whatever arrived before the failure is handed over as it is.
        transfer.completion.Fail({static_cast<int>(status), std::move(error), std::move(transfer.reply)});
    }
};

std::string CurlHttpClient::Options::Authority() const {
    if (!caBundleFile.empty() || caBundlePlaces.empty()) return caBundleFile;
    for (const std::string& place : caBundlePlaces) {
        std::error_code ignored;
        if (std::filesystem::is_regular_file(place, ignored)) return place;
    }
    return caBundlePlaces.front(); // the failure names where it was looked for first
}

engine::Result<std::unique_ptr<CurlHttpClient>> CurlHttpClient::Create(Options options) {
    static std::once_flag initialised;
    static CURLcode initResult = CURLE_OK;
    std::call_once(initialised, [] { initResult = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (initResult != CURLE_OK) return engine::Error{std::string("curl: ") + curl_easy_strerror(initResult)};
    auto impl = std::make_unique<Impl>();
    impl->options = std::move(options);
    impl->multi = curl_multi_init();
    if (impl->multi == nullptr) return engine::Error{"curl: cannot create a transfer set"};
    return std::unique_ptr<CurlHttpClient>(new CurlHttpClient(std::move(impl)));
}

CurlHttpClient::CurlHttpClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

CurlHttpClient::~CurlHttpClient() = default;

HttpPromise CurlHttpClient::Send(HttpRequest request) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->maxReplyBytes = impl_->options.maxReplyBytes;
    HttpPromise promise = transfer->completion.Promise();
    transfer->easy = curl_easy_init();
    std::optional<std::string> refusal;
    if (transfer->easy == nullptr) refusal = "curl: cannot create a transfer";
    if (!refusal) refusal = impl_->Configure(*transfer);
    if (!refusal && curl_multi_add_handle(impl_->multi, transfer->easy) != CURLM_OK) {
        refusal = "curl: cannot start the transfer";
    }
    if (refusal) {
        impl_->refused.emplace_back(transfer->completion, HttpError{0, *refusal, {}});
        return promise;
    }
    CURL* easy = transfer->easy;
    impl_->active.emplace(easy, std::move(transfer));
    return promise;
}

void CurlHttpClient::Poll() {
    if (impl_->polling) return; // a continuation called Poll(); the outer call finishes the work
    impl_->polling = true;
    auto refused = std::move(impl_->refused);
    impl_->refused.clear();

    int running = 0;
    if (CURLMcode rc = curl_multi_perform(impl_->multi, &running); rc != CURLM_OK) {
        engine::Log::Error(std::string("HTTP: ") + curl_multi_strerror(rc));
    }
    std::vector<Finished> finished;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(impl_->multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        auto found = impl_->active.find(message->easy_handle);
        if (found == impl_->active.end()) continue;
        curl_multi_remove_handle(impl_->multi, message->easy_handle);
        finished.push_back({std::move(found->second), message->data.result});
        impl_->active.erase(found);
    }
    // Continuations run last, so one that sends a new request does not
    // disturb the transfer set while it is being read.
    for (auto& [completion, error] : refused) completion.Fail(error);
    for (Finished& done : finished) impl_->Deliver(done);
    impl_->polling = false;
}

std::size_t CurlHttpClient::Pending() const { return impl_->active.size() + impl_->refused.size(); }

bool CurlHttpClient::InternetReachable() const { return impl_->reachable; }

void CurlHttpClient::Wait(std::chrono::milliseconds maxWait) {
    if (!impl_->refused.empty()) return;
    curl_multi_poll(impl_->multi, nullptr, 0, static_cast<int>(maxWait.count()), nullptr);
}

} // namespace platform
