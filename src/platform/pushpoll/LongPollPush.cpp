/*
 * Each Poll() call starts at most one HTTP request: a registration while there is no token,
 * otherwise a long poll that carries the token. The reply handlers clear busy_ so that a later
 * Poll() can send again, and failures move nextTry_ forward. No handler sends the next request
 * itself, so Poll() has to be called again and again.
 */
#include "platform/pushpoll/LongPollPush.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace platform {

namespace {

// A body that failed to parse is a discarded value, not an object, so it gives an empty string
// just like a missing or non-text member.
std::string TextMember(const nlohmann::json& object, const char* name) {
    auto member = object.is_object() ? object.find(name) : object.end();
    return member != object.end() && member->is_string() ? member->get<std::string>() : std::string{};
}

} // namespace

LongPollPush::LongPollPush(std::shared_ptr<HttpClient> http, std::string pushBase, std::string knownToken,
                           int waitSeconds)
    : http_(std::move(http)), base_(std::move(pushBase)), token_(std::move(knownToken)), waitSeconds_(waitSeconds) {}

void LongPollPush::SetTokenListener(std::function<void(const std::string&)> onToken) {
    onToken_ = std::move(onToken);
    // A token from an earlier run is reported at once, since Register() will not run for it.
    if (onToken_ && !token_.empty()) onToken_(token_);
}

void LongPollPush::SetMessageListener(std::function<void(const PushMessage&)> onMessage) {
    onMessage_ = std::move(onMessage);
}

void LongPollPush::Poll() {
    if (busy_ || !http_ || std::chrono::steady_clock::now() < nextTry_) return;
    if (token_.empty()) Register();
    else Listen();
}

void LongPollPush::Register() {
    busy_ = true;
    http_->Send(HttpRequest::Post(base_ + "register").JsonBody("{}"))
        .Then([this](const HttpResponse& reply) {
            busy_ = false;
            token_ = TextMember(nlohmann::json::parse(reply.body, nullptr, false), "token");
            if (token_.empty()) return TryAgainLater();
            pause_ = std::chrono::seconds(1);
            if (onToken_) onToken_(token_);
        })
        .Catch([this](const HttpError&) {
            busy_ = false;
            TryAgainLater();
        });
}

void LongPollPush::Listen() {
    busy_ = true;
    HttpRequest request = HttpRequest::Get(base_ + "poll?token=" + token_ + "&wait=" + std::to_string(waitSeconds_));
    // The client waits 15 seconds longer than the module may: with the default 25 it gives up at
    // 40, so a poll without messages can still answer in time.
    request.timeoutSeconds = waitSeconds_ + 15;
    http_->Send(std::move(request))
        .Then([this](const HttpResponse& reply) {
            busy_ = false;
            pause_ = std::chrono::seconds(1);
            OnMessages(reply.body);
        })
        .Catch([this](const HttpError& failure) {
            busy_ = false;
            // A token the module no longer knows: ask for a new one.
            if (failure.status == 404) token_.clear();
            // This holds after a 404 too, so the new registration waits out the pause first.
            TryAgainLater();
        });
}

void LongPollPush::OnMessages(const std::string& body) {
    auto reply = nlohmann::json::parse(body, nullptr, false);
    auto messages = reply.is_object() ? reply.find("messages") : reply.end();
    if (messages == reply.end() || !messages->is_array()) return;
    for (const auto& entry : *messages) {
        PushMessage message{TextMember(entry, "messageId"), TextMember(entry, "title"), TextMember(entry, "body"), {}};
        if (auto data = entry.find("data"); data != entry.end() && data->is_object())
            for (const auto& [key, value] : data->items())
                if (value.is_string()) message.data[key] = value.get<std::string>();
        if (onMessage_) onMessage_(message);
    }
}

void LongPollPush::TryAgainLater() {
    // The pause is used before it doubles: failures in a row wait 1, 2, 4, 8, 16, 32 and then 60
    // seconds, as 64 is capped.
    nextTry_ = std::chrono::steady_clock::now() + pause_;
    pause_ = std::min(pause_ * 2, std::chrono::seconds(60));
}

} // namespace platform
