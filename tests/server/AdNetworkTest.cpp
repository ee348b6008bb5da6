// The house-ad network of the local services: its VAST 4 answers as an
// outside VAST reader sees them, its refusals, the once-only reward for a
// completed rewarded ad, and the game's own ad service playing them.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "ServerProcess.h"
#include "ads/AdOverlay.h"
#include "ads/OverlayAdPresenter.h"
#include "clock/ServerClock.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Harness.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/RuntimeImages.h"
#include "engine/Transform.h"
#include "platform/curl/CurlHttpClient.h"
#include "platform/local/VastAds.h"
#include "platform/local/VastParser.h"

namespace {

// Starts the server with different ad and clock options and looks at its answers from several
// sides: as plain HTTP, through an XML reader in Python, and through the game's own parser and ad
// service. A request id ties an ad together: the ad is served under it, tracking events are
// reported against it, and the reward is claimed with it, in that order. AdServiceOnScreen puts
// the game's ad service in front of the same server, where ads are watched in frames of game time
// while replies are awaited in real time. The clock tests move the server's time and read it back
// from its time services.
constexpr const char* kKey = "AdNetworkTestKey0123456789abcd";
// Sent with requests unless a test passes another key; the refusal test passes "short" and gets
// 401.
const std::string kSdkKey(86, 'k');
constexpr const char* kUnit = "0123456789abcdef";

// An outside reader of the answer: Python's own XML parser and the IAB
// structure a VAST 4 player expects, by kind.
constexpr const char* kOutsideCheck = R"PY(
import sys, xml.etree.ElementTree as ET
ns = {"v": "http://www.iab.com/VAST"}
root = ET.parse(sys.argv[1]).getroot()
kind = sys.argv[2]
def need(cond, what):
    if not cond:
        print("missing: " + what); sys.exit(1)
need(root.tag == "{http://www.iab.com/VAST}VAST" and root.get("version", "").startswith("4"), "VAST version 4 root")
ads = root.findall("v:Ad", ns)
if kind == "nofill":
    need(len(ads) == 0, "no Ad in a no-fill answer"); print("ok"); sys.exit(0)
need(len(ads) == 1, "one Ad")
inline = ads[0].find("v:InLine", ns)
need(inline is not None, "InLine")
for name in ["AdSystem", "AdTitle", "Impression", "AdServingId"]:
    node = inline.find("v:" + name, ns)
    need(node is not None and (node.text or "").strip(), name)
creative = inline.find("v:Creatives/v:Creative", ns)
need(creative is not None and creative.find("v:UniversalAdId", ns) is not None, "Creative with UniversalAdId")
events = {"start", "firstQuartile", "midpoint", "thirdQuartile", "complete", "closeLinear"}
if kind in ("banner", "mrec"):
    nonlinear = creative.find("v:NonLinearAds/v:NonLinear", ns)
    need(nonlinear is not None, "NonLinear")
    size = {"banner": ("320", "50"), "mrec": ("300", "250")}[kind]
    need((nonlinear.get("width"), nonlinear.get("height")) == size, "NonLinear of the IAB size")
    res = nonlinear.find("v:StaticResource", ns)
    need(res is not None and res.get("creativeType") == "image/png" and res.text.strip().startswith("http"), "StaticResource PNG")
    tracking = creative.findall("v:NonLinearAds/v:TrackingEvents/v:Tracking", ns)
else:
    linear = creative.find("v:Linear", ns)
    need(linear is not None, "Linear")
    need((linear.findtext("v:Duration", "", ns)).count(":") == 2, "Duration HH:MM:SS")
    skip = linear.get("skipoffset")
    need((skip == "00:00:05") == (kind in ("interstitial", "app_open")), "skipoffset on interstitials only")
    media = linear.findall("v:MediaFiles/v:MediaFile", ns)
    need(any(m.get("type") == "image/png" and m.get("delivery") and m.text.strip().startswith("http") for m in media), "PNG MediaFile")
    tracking = linear.findall("v:TrackingEvents/v:Tracking", ns)
need(events <= {t.get("event") for t in tracking}, "tracking for " + ", ".join(sorted(events)))
print("ok")
)PY";

// Returns all that the script prints: "ok\n" when the answer passes, or "missing: " and the first
// thing not found. If the pipe cannot be opened the result is empty, which also fails a comparison
// with "ok\n".
std::string OutsideCheck(const std::string& vast, const std::string& kind) {
    const auto folder = std::filesystem::temp_directory_path();
    // The process id in the names keeps test processes that run side by side from overwriting each
    // other's files.
    const auto script = folder / ("bw-vast-check-" + std::to_string(::getpid()) + ".py");
    const auto answer = folder / ("bw-vast-" + std::to_string(::getpid()) + "-" + kind + ".xml");
    // Each stream is a temporary that ends with its statement, so both files are flushed and
    // closed before Python opens them.
    std::ofstream(script) << kOutsideCheck;
    std::ofstream(answer) << vast;
    // Error output joins the normal output, so a Python traceback appears in the test's message.
    const std::string command = "python3 " + script.string() + " " + answer.string() + " " + kind + " 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        // fgets takes at most 255 characters at a time; a longer line arrives in pieces that are
        // joined again in out.
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        ::pclose(pipe);
    }
    std::filesystem::remove(script);
    std::filesystem::remove(answer);
    return out;
}

// The values go into the query as they are given, so a test can also send an ill-formed unit, kind
// or request id.
httplib::Result AskForAd(httplib::Client& client, const std::string& kind, const std::string& request,
                         const std::string& unit = kUnit, const std::string& sdkKey = kSdkKey) {
    httplib::Headers headers{{"X-Sdk-Key", sdkKey}};
    return client.Get(("/ads/vast?unit=" + unit + "&kind=" + kind + "&request=" + request).c_str(), headers);
}

// Gives up after 20 seconds of real time, however much game time the frames have covered. A
// condition that already holds returns at once without running a frame.
bool RunUntil(engine::Harness& harness, const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        harness.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

TEST(AdNetwork, EveryKindAnswersAVastThatAnOutsideReaderAccepts) {
    ServerProcess server(kKey);
    ASSERT_TRUE(server.running());
    httplib::Client client("127.0.0.1", server.port());
    // Numbers the request ids, as the server serves one ad per id and would answer 409 to a
    // repeated one.
    int n = 0;
    for (const char* kind : {"interstitial", "rewarded", "rewarded_interstitial", "app_open", "banner", "mrec"}) {
        auto reply = AskForAd(client, kind, "outside-" + std::to_string(++n));
        ASSERT_TRUE(reply && reply->status == 200) << kind;
        EXPECT_EQ(OutsideCheck(reply->body, kind), "ok\n") << kind << "\n" << reply->body;
        auto ours = platform::VastParser::Parse(reply->body);
        ASSERT_TRUE(ours) << ours.error();
        EXPECT_TRUE(ours->filled);
        auto picture = client.Get(ours->mediaUrl.substr(ours->mediaUrl.find("/ads/")).c_str());
        int width = 0, height = 0;
        // The size is read from the PNG itself, so the checks below compare the real picture with
        // what the VAST answer declares.
        ASSERT_TRUE(picture && engine::RuntimeImages::ReadPngSize(picture->body, width, height)) << kind;
        EXPECT_EQ(width, ours->width);
        EXPECT_EQ(height, ours->height);
    }
}

// Having no ad is a normal answer, not an error: status 200 with a VAST root that holds no Ad. The
// parser must therefore succeed and report filled as false.
TEST(AdNetwork, WithoutFillTheAnswerHasNoAd) {
    ServerProcess server(kKey, 0, {"--ad-fill", "0"});
    ASSERT_TRUE(server.running());
    httplib::Client client("127.0.0.1", server.port());
    auto reply = AskForAd(client, "interstitial", "empty-1");
    ASSERT_TRUE(reply && reply->status == 200);
    EXPECT_EQ(OutsideCheck(reply->body, "nofill"), "ok\n");
    auto ours = platform::VastParser::Parse(reply->body);
    ASSERT_TRUE(ours);
    EXPECT_FALSE(ours->filled);
}

// Apart from the r-4 pair, each call has a request id of its own, so a refusal cannot come from a
// used id. A bad unit, kind or id gives 400, a bad key 401, a repeated id 409, and the server
// started with --ad-fail 1 gives 503.
TEST(AdNetwork, RefusesWhatItCannotServe) {
    ServerProcess server(kKey);
    ServerProcess failing(kKey, 0, {"--ad-fail", "1"});
    ASSERT_TRUE(server.running() && failing.running());
    httplib::Client client("127.0.0.1", server.port());
    httplib::Client busy("127.0.0.1", failing.port());
    EXPECT_EQ(AskForAd(client, "rewarded", "r-1", "ENTER_MREC_AD_UNIT_ID_HERE")->status, 400);
    EXPECT_EQ(AskForAd(client, "poster", "r-2")->status, 400);
    EXPECT_EQ(AskForAd(client, "rewarded", "bad id")->status, 400);
    EXPECT_EQ(AskForAd(client, "rewarded", "r-3", kUnit, "short")->status, 401);
    EXPECT_EQ(AskForAd(client, "rewarded", "r-4")->status, 200);
    EXPECT_EQ(AskForAd(client, "rewarded", "r-4")->status, 409) << "a request id is one ad";
    EXPECT_EQ(AskForAd(busy, "rewarded", "r-5")->status, 503);
}

// The server runs with its normal watch time here. The start is accepted, but a completion sent
// right after it gets 409 and leaves the ad uncompleted, so the claim is refused as well.
TEST(AdNetwork, ACompletionSoonerThanTheAdRunsDoesNotCount) {
    ServerProcess server(kKey);
    ASSERT_TRUE(server.running());
    httplib::Client client("127.0.0.1", server.port());
    ASSERT_EQ(AskForAd(client, "rewarded", "hasty")->status, 200);
    EXPECT_EQ(client.Get("/ads/track?request=hasty&event=start")->status, 204);
    EXPECT_EQ(client.Get("/ads/track?request=hasty&event=complete")->status, 409) << "15 s had not passed";
    EXPECT_EQ(client.Post("/ads/reward?request=hasty", "", "text/plain")->status, 409);
}

// The tests below watch ads in game frames, far quicker than real time: the
// network is told to take any completion after the start.
const std::vector<std::string> kQuickWatch{"--ad-min-watch", "0"};

// Follows three ads: one watched to the end, one closed early and one interstitial. Only the first
// may be paid, and only after start and complete have come in that order.
TEST(AdNetwork, ARewardIsGrantedOncePerCompletedRewardedRequest) {
    ServerProcess server(kKey, 0, kQuickWatch);
    ASSERT_TRUE(server.running());
    httplib::Client client("127.0.0.1", server.port());
    auto track = [&](const std::string& request, const std::string& event) {
        return client.Get(("/ads/track?request=" + request + "&event=" + event).c_str())->status;
    };
    auto claim = [&](const std::string& request) {
        return client.Post(("/ads/reward?request=" + request).c_str(), "", "text/plain")->status;
    };
    ASSERT_EQ(AskForAd(client, "rewarded", "watched")->status, 200);
    ASSERT_EQ(AskForAd(client, "rewarded", "skipped")->status, 200);
    ASSERT_EQ(AskForAd(client, "interstitial", "plain")->status, 200);
    // The refusal must not spoil the ad: the same request is started, completed and paid further
    // down.
    EXPECT_EQ(track("watched", "complete"), 409) << "a completion before the start does not count";
    EXPECT_EQ(claim("watched"), 409);
    EXPECT_EQ(track("watched", "start"), 204);
    EXPECT_EQ(track("watched", "complete"), 204);
    EXPECT_EQ(claim("watched"), 200);
    EXPECT_EQ(claim("watched"), 409) << "the second claim of the same ad";
    EXPECT_EQ(track("skipped", "start"), 204);
    EXPECT_EQ(track("skipped", "closeLinear"), 204);
    EXPECT_EQ(claim("skipped"), 409) << "closed early";
    EXPECT_EQ(track("plain", "start"), 204);
    EXPECT_EQ(track("plain", "complete"), 204);
    EXPECT_EQ(claim("plain"), 409) << "an interstitial pays nothing";
    // 404 marks an id the server has not served; the 409 answers above are for known ads that
    // cannot be paid.
    EXPECT_EQ(claim("never-served"), 404);
}

TEST(AdNetwork, ARestartOfTheServicesKeepsTheServedAdsAndPaysEachOnce) {
    ServerProcess server(kKey, 0, kQuickWatch);
    ASSERT_TRUE(server.running());
    // Makes a new client for each claim and reads the port at that moment, so it does not depend
    // on a connection or a port from before the restart.
    auto claim = [&](const std::string& request) {
        httplib::Client client("127.0.0.1", server.port());
        return client.Post(("/ads/reward?request=" + request).c_str(), "", "text/plain")->status;
    };
    {
        httplib::Client client("127.0.0.1", server.port());
        // Both ads are completed, but only "paid" is claimed before the restart. Afterwards "kept"
        // shows that a completion survives, and "paid" that a payment does.
        for (const char* request : {"kept", "paid"}) {
            ASSERT_EQ(AskForAd(client, "rewarded", request)->status, 200);
            ASSERT_EQ(client.Get(("/ads/track?request=" + std::string(request) + "&event=start").c_str())->status, 204);
            ASSERT_EQ(client.Get(("/ads/track?request=" + std::string(request) + "&event=complete").c_str())->status,
                      204);
        }
    }
    ASSERT_EQ(claim("paid"), 200);
    ASSERT_TRUE(server.Restart()) << "the services did not come back";
    EXPECT_EQ(claim("kept"), 200) << "watched to the end before the restart";
    EXPECT_EQ(claim("kept"), 409);
    EXPECT_EQ(claim("paid"), 409) << "paid before the restart";
    httplib::Client client("127.0.0.1", server.port());
    EXPECT_EQ(AskForAd(client, "rewarded", "kept")->status, 409) << "a request id serves one ad, restart or not";
}

// --- the movable clock

namespace {

// Formats in this machine's local time zone, the one in which the server's answers are compared.
std::string LocalDate(std::chrono::system_clock::time_point t, const char* pattern) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    char out[32];
    // strftime returns the number of characters written, which becomes the length of the string.
    // Text that did not fit in the 32 bytes would give 0 and so an empty string.
    return std::string(out, std::strftime(out, sizeof out, pattern, &parts));
}

} // namespace

TEST(ServerClock, EveryTimeServiceReadsTheMovedClock) {
    using namespace std::chrono;
    // 86400 seconds are one day, so the server starts a day ahead of this machine.
    ServerProcess server(kKey, 0, {"--clock-offset", "86400"});
    ASSERT_TRUE(server.running());
    httplib::Client client("127.0.0.1", server.port());
    // Compares dates only, so the moments between computing the day and reading the server do not
    // matter. GTEST_SKIP returns from this lambda alone; the rest of the test still runs.
    auto expectDay = [&](system_clock::time_point day) {
        // Skipped across midnight: the two reads would name different days.
        if (LocalDate(system_clock::now(), "%H:%M") == "23:59") GTEST_SKIP();
        EXPECT_EQ(client.Get("/gettime.php")->body.substr(0, 10), LocalDate(day, "%m/%d/%Y"));
        EXPECT_EQ(client.Get("/time")->body.substr(0, 10), LocalDate(day, "%Y-%m-%d"));
        // The quote at the start of the pattern ties the match to the beginning of a JSON string,
        // and the T to a date followed by a time.
        EXPECT_NE(client.Get("/api/ip")->body.find(LocalDate(day, "\"%Y-%m-%dT")), std::string::npos);
        EXPECT_EQ(client.Get("/timemanager.php")->body.substr(0, 10), LocalDate(day, "%Y-%m-%d"));
    };
    expectDay(system_clock::now() + hours(24));
    // advance is added to the offset in force: 86400 - 172800 = -86400, one day behind.
    auto moved = client.Post("/admin/clock?advance=-172800", "", "text/plain");
    ASSERT_TRUE(moved && moved->status == 200);
    EXPECT_EQ(moved->body, R"({"offset":-86400})");
    expectDay(system_clock::now() - hours(24));
    // offset replaces the old value instead of adding to it, so 0 returns the server to real time.
    ASSERT_EQ(client.Post("/admin/clock?offset=0", "", "text/plain")->status, 200);
    expectDay(system_clock::now());
    // Refused in turn: no parameter, a value that is no number, both parameters at once, and a
    // number too large to accept.
    for (const char* bad : {"/admin/clock", "/admin/clock?offset=soon", "/admin/clock?offset=1&advance=2",
                            "/admin/clock?advance=99999999999999"})
        EXPECT_EQ(client.Post(bad, "", "text/plain")->status, 400) << bad;
}

TEST(ServerClock, OnlyThisMachineMayMoveTheClock) {
    // The first element names std::pair so that the type of the list can be deduced; the others
    // convert to it.
    for (auto [peer, allowed] : {std::pair{"127.0.0.1", true},
                                 {"::1", true},
                                 {"::ffff:127.0.0.1", true},
                                 {"192.0.2.2", false},
                                 {"127.0.0.2", false},
                                 {"", false},
                                 {"10.0.0.1", false}})
        EXPECT_EQ(ServerClock::FromLoopback(peer), allowed) << peer;
}

// --- the game's ad service against the network

namespace {

// The game's ad service with its overlay in a harness world, pointed at one server. The listeners
// count what they are told, and the tests read the counters. They capture this, so the object must
// stay where it was built.
class AdServiceOnScreen {
public:
    explicit AdServiceOnScreen(const ServerProcess& server) {
        auto http = platform::CurlHttpClient::Create();
        // ASSERT returns from the function it stands in, which a constructor does not allow, so
        // this is an EXPECT.
        EXPECT_TRUE(http.ok());
        curl_ = std::move(http).value();
        harness.world().ProvideService<platform::HttpClient>(curl_);
        auto polled = curl_;
        harness.beforeFrame = [polled] { polled->Poll(); };
        presenter = std::make_shared<OverlayAdPresenter>(harness.world());
        ads = std::make_shared<platform::VastAds>(curl_, presenter, server.baseUrl());
        // Set before the first Load, as the network answers 401 to a key it does not accept.
        ads->SetSdkKey(kSdkKey);
        platform::FullScreenAdListener on;
        on.onLoaded = [this](const platform::AdInfo&) { ++loaded; };
        on.onLoadFailed = [this](const std::string&, const platform::AdError& error) {
            failures.push_back(error.code);
        };
        on.onRewardReceived = [this](const platform::AdInfo&, const platform::AdReward&) { ++rewards; };
        on.onHidden = [this](const platform::AdInfo&) { ++hidden; };
        // Both formats share one listener and so one set of counters; a test that shows several
        // ads has to allow for the earlier ones.
        for (auto format : {platform::FullScreenAdFormat::Rewarded, platform::FullScreenAdFormat::Interstitial})
            ads->AddListener(format, on);
        // Replaces the hook set above now that the ad service exists. The client is shared with
        // the hook, but the service is a plain pointer, so no frame may run once ads has been
        // released.
        harness.beforeFrame = [polled, service = ads.get()] {
            polled->Poll();
            service->Poll();
        };
    }

    // Null while no ad is on the screen, which LoadAndShow and the tests use to tell whether one
    // is up.
    AdOverlay* Overlay() { return harness.world().FindObjectOfType<AdOverlay>(); }
    // Counts game time, not real time: the frames run as fast as they can. The cast drops a part
    // of a frame, so slightly less than the asked time may pass.
    void Seconds(float seconds) { harness.Frames(static_cast<int>(seconds / engine::Harness::kFrameTime)); }
    // False when the load fails or times out, or when no overlay appears. It waits for loaded to
    // rise above 0, so before a second ad the counter must be reset, or the old count would end
    // the wait at once.
    bool LoadAndShow(platform::FullScreenAdFormat format) {
        ads->Load(format, kUnit);
        if (!RunUntil(harness, [this] { return loaded > 0 || !failures.empty(); }) || loaded == 0) return false;
        ads->Show(format, kUnit, "test");
        return RunUntil(harness, [this] { return Overlay() != nullptr; });
    }

    // Declared before the presenter and the service, so it is destroyed after them: the presenter
    // was built on this harness's world.
    engine::Harness harness{engine::WorldOptions{BW_CONTENT_DIR}};
    std::shared_ptr<OverlayAdPresenter> presenter;
    std::shared_ptr<platform::VastAds> ads;
    int loaded = 0, rewards = 0, hidden = 0;
    std::vector<platform::AdErrorCode> failures;

private:
    std::shared_ptr<platform::HttpClient> curl_;
};

} // namespace

TEST(HouseAds, ARewardedAdWatchedToTheEndPaysOnceAndTheNetworkKnowsIt) {
    ServerProcess server(kKey, 0, kQuickWatch);
    ASSERT_TRUE(server.running());
    AdServiceOnScreen screen(server);
    ASSERT_TRUE(screen.LoadAndShow(platform::FullScreenAdFormat::Rewarded));
    // 10 of the ad's 15 seconds, so the close below comes before the end.
    screen.Seconds(10);
    screen.Overlay()->Close(); // no waiting for the end: closing early pays nothing
    ASSERT_TRUE(RunUntil(screen.harness, [&] { return screen.hidden == 1; }));
    EXPECT_EQ(screen.rewards, 0);

    // Lets LoadAndShow wait for the new ad. hidden is not reset, which is why the next wait looks
    // for 2.
    screen.loaded = 0;
    ASSERT_TRUE(screen.LoadAndShow(platform::FullScreenAdFormat::Rewarded));
    // Just past the 15 seconds of the ad, so the overlay has reached its end and closing it now
    // earns the reward.
    screen.Seconds(15.2f);
    EXPECT_TRUE(screen.Overlay()->closable());
    screen.Overlay()->Close();
    ASSERT_TRUE(RunUntil(screen.harness, [&] { return screen.hidden == 2; }));
    // The counter covers both ads: 0 from the one closed early and 1 from this one.
    EXPECT_EQ(screen.rewards, 1);
    EXPECT_EQ(screen.Overlay(), nullptr);
}

TEST(HouseAds, AnInterstitialClosesOnlyAfterFiveSeconds) {
    ServerProcess server(kKey);
    ASSERT_TRUE(server.running());
    AdServiceOnScreen screen(server);
    ASSERT_TRUE(screen.LoadAndShow(platform::FullScreenAdFormat::Interstitial));
    screen.Seconds(4.5f);
    // Comes at 4.5 seconds, before the limit of 5, and must do nothing. The two frames after it
    // give a wrongly accepted close time to show.
    screen.Overlay()->Close();
    screen.harness.Frames(2);
    ASSERT_NE(screen.Overlay(), nullptr) << "not closable yet";
    EXPECT_FALSE(screen.Overlay()->closeButton->activeSelf());
    // 4.5 + 0.6 = 5.1 seconds, and the two frames between, so the limit of 5 has now passed.
    screen.Seconds(0.6f);
    EXPECT_TRUE(screen.Overlay()->closeButton->activeSelf());
    screen.Overlay()->Close();
    ASSERT_TRUE(RunUntil(screen.harness, [&] { return screen.hidden == 1; }));
    EXPECT_EQ(screen.rewards, 0);
}

// Two different reasons for no ad must stay apart: an answer without an ad becomes NoFill, a 503
// becomes AdLoadFailed. LoadAndShow returns false as soon as a failure is reported, and each load
// may report only one.
TEST(HouseAds, NoFillAndFailuresReachTheListenerWithTheirCodes) {
    ServerProcess empty(kKey, 0, {"--ad-fill", "0"});
    ServerProcess failing(kKey, 0, {"--ad-fail", "1"});
    ASSERT_TRUE(empty.running() && failing.running());
    for (auto [server, code] :
         {std::pair{&empty, platform::AdErrorCode::NoFill}, {&failing, platform::AdErrorCode::AdLoadFailed}}) {
        // A new screen for each server, because the ad service is tied to one base address and the
        // failures are counted from empty.
        AdServiceOnScreen screen(*server);
        EXPECT_FALSE(screen.LoadAndShow(platform::FullScreenAdFormat::Rewarded));
        ASSERT_EQ(screen.failures.size(), 1u);
        EXPECT_EQ(screen.failures.front(), code);
    }
}

TEST(HouseAds, BannersAndMediumRectanglesSitAtTheBottomCentreUntilHidden) {
    ServerProcess server(kKey);
    ASSERT_TRUE(server.running());
    AdServiceOnScreen screen(server);
    // Counts ad views only; the counter of the same name in screen belongs to the full-screen
    // formats.
    int loaded = 0;
    platform::AdViewListener on;
    on.onLoaded = [&](const platform::AdInfo&) { ++loaded; };
    for (auto format : {platform::AdViewFormat::Banner, platform::AdViewFormat::MediumRectangle}) {
        screen.ads->AddViewListener(format, on);
        screen.ads->CreateAdView(format, kUnit, platform::AdViewPosition::BottomCenter);
        // Asked for before anything has loaded; the wait below is for both pictures to arrive.
        screen.ads->ShowAdView(format, kUnit);
    }
    ASSERT_TRUE(RunUntil(screen.harness, [&] { return loaded == 2; }));
    const auto views = screen.harness.world().FindObjectsOfType<engine::Canvas>();
    int shown = 0;
    for (engine::Canvas* canvas : views) {
        // The scene may hold other canvases, so the ad views are picked out by name.
        if (canvas->gameObject().name != "AdView") continue;
        ++shown;
        auto* panel =
            canvas->gameObject().transform().Find("Background")->gameObject().GetComponent<engine::RectTransform>();
        // Anchors are fractions of the parent: 0.5 is the middle across and 0 the bottom edge.
        EXPECT_FLOAT_EQ(panel->anchorMin.x, 0.5f);
        EXPECT_FLOAT_EQ(panel->anchorMin.y, 0.f) << "at the bottom";
        auto* picture =
            canvas->gameObject().transform().Find("Background/Creative")->gameObject().GetComponent<engine::Image>();
        // RuntimeImages holds pictures added while the game runs, so finding the sprite there
        // tells it from one of the game's own.
        EXPECT_NE(engine::RuntimeImages::Get().Find(picture->sprite), nullptr) << "the network's picture";
    }
    EXPECT_EQ(shown, 2);
    screen.ads->HideAdView(platform::AdViewFormat::Banner, kUnit);
    // Gives the hidden banner time to leave the world before the views are counted again.
    screen.harness.Frames(2);
    int left = 0;
    for (engine::Canvas* canvas : screen.harness.world().FindObjectsOfType<engine::Canvas>())
        left += canvas->gameObject().name == "AdView";
    // Hiding goes by format: both views use the same unit, yet the medium rectangle stays.
    EXPECT_EQ(left, 1);
}
