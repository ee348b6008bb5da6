/*
 * Probes one address over HTTP and switches the start screen between its connected and
 * disconnected layouts. Start and TryAgain both run the Check coroutine and differ only in the
 * grace time they give it. Check sends a probe through SendProbe, waits until the callbacks have
 * filled the shared Outcome, and either tries again or shows the result.
 */
#include "shell/CheckInternetConnection.h"

#include <chrono>
#include <memory>

#include "engine/Button.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "platform/Http.h"

namespace {
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) o->SetActive(shown);
}
} // namespace

BW_REGISTER_COMPONENT(CheckInternetConnection, "CheckInternetConnection") {
    r.Field("probeAddress", &CheckInternetConnection::probeAddress);
    r.Field("startGraceSeconds", &CheckInternetConnection::startGraceSeconds);
    r.Field("ConnectionErrorText", &CheckInternetConnection::ConnectionErrorText);
    r.Field("InternetCheckButton", &CheckInternetConnection::InternetCheckButton);
    r.Field("nointernetBackground", &CheckInternetConnection::nointernetBackground);
    r.Field("mainmenuPanel", &CheckInternetConnection::mainmenuPanel);
    r.Operation("TryAgain", &CheckInternetConnection::TryAgain);
}

CheckInternetConnection* CheckInternetConnection::instance() {
    return engine::World::Current().FindObjectOfType<CheckInternetConnection>(true);
}

void CheckInternetConnection::Start() { StartCoroutine(Check(startGraceSeconds)); }

// With a grace of 0 the deadline has already come when the first probe ends, so a retry sends
// exactly one request.
void CheckInternetConnection::TryAgain() {
    Show(ConnectionErrorText, false);
    StartCoroutine(Check(0.f));
}

// The callbacks share ownership of the outcome, so they can still write to it if the waiting
// coroutine has gone. An error with a status such as 404 gives answered without reached; one with
// status 0 gives neither.
std::shared_ptr<CheckInternetConnection::Outcome> CheckInternetConnection::SendProbe(platform::HttpClient& http) const {
    auto outcome = std::make_shared<Outcome>();
    http.Send(platform::HttpRequest::Get(probeAddress))
        .Then([outcome](const platform::HttpResponse&) {
            *outcome = {true, true, true};
        })
        .Catch([outcome](const platform::HttpError& error) {
            *outcome = {true, false, error.status != 0};
        });
    return outcome;
}

engine::Routine CheckInternetConnection::Check(float graceSeconds) {
    auto* http = world().Service<platform::HttpClient>();
    if (!http) co_return; // a world without a network layer (a tool, a test) shows the screen as laid out
    // Counted only after the early return above, so that the decrement below the loop matches it.
    ++checksInFlight_;
    // A grace of 5.0 becomes 5000 ms. The deadline is looked at only after a probe has ended, so a
    // slow probe can run past it.
    const auto giveUp =
        world().clock().NowUtc() + std::chrono::milliseconds(static_cast<long long>(graceSeconds * 1000));
    std::shared_ptr<Outcome> outcome;
    while (true) {
        outcome = SendProbe(*http);
        // The raw pointer stays valid during the wait because the local outcome still owns the
        // object.
        co_await engine::WaitUntil([pending = outcome.get()] { return pending->done; });
        // Any answer ends the loop at once, even an error; the grace time is only for probes that
        // got no reply.
        if (outcome->answered || outcome->reached || world().clock().NowUtc() >= giveUp) break;
        // Nothing listening yet: a second later, by the wall clock (headless frames run faster).
        const auto again = world().clock().NowUtc() + std::chrono::seconds(1);
        co_await engine::WaitUntil([this, again] { return world().clock().NowUtc() >= again; });
    }
    --checksInFlight_;
    // A server that replied with an error leaves reached false and so shows the disconnected
    // layout.
    if (outcome->reached) ShowConnected();
    else ShowDisconnected();
}

// Sets the same four objects as ShowDisconnected, each to the opposite state, so when checks
// overlap the one that ends last decides the whole screen.
void CheckInternetConnection::ShowConnected() {
    if (engine::Button* button = InternetCheckButton.get()) button->gameObject().SetActive(false);
    Show(ConnectionErrorText, false);
    Show(mainmenuPanel, true);
    Show(nointernetBackground, false);
    engine::Log::Info("Connected To Internet");
}

void CheckInternetConnection::ShowDisconnected() {
    if (engine::Button* button = InternetCheckButton.get()) button->gameObject().SetActive(true);
    Show(ConnectionErrorText, true);
    Show(mainmenuPanel, false);
    Show(nointernetBackground, true);
    engine::Log::Info("No Internet");
}
