/*
 * Fetches the time over HTTP and keeps it as DateTimes and as text cut into date and time of day.
 * Start runs getMyTime, which waits for the reply and passes it to TakeServiceTime; getTime asks
 * the script address and cuts its answer in TakeScriptTime. Both routes write the same text parts,
 * so the reply handled last decides them.
 */
#include "rewards/TimeManger.h"

#include "clock/HttpFetch.h"
#include "clock/TimeServiceReply.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/World.h"

BW_REGISTER_COMPONENT(TimeManger, "TimeManger") {
    r.Field("_url", &TimeManger::_url);
    r.Field("serverTimeEndpoint", &TimeManger::serverTimeEndpoint);
}

TimeManger* TimeManger::sharedInstance() { return engine::World::Current().Instance<TimeManger>(); }

void TimeManger::Awake() {
    // A second manager leaves the first one registered.
    world().RegisterInstance(*this);
}

void TimeManger::Start() {
    engine::Log::Info("TimeManager script is Ready.");
    StartCoroutine(getMyTime());
}

engine::Routine TimeManger::getMyTime() {
    // The routine owns fetch across the wait, so the raw pointer in the condition stays valid
    // while it is polled.
    auto fetch = HttpFetch::Get(world(), serverTimeEndpoint);
    co_await engine::WaitUntil([pending = fetch.get()] { return pending->done; });
    TakeServiceTime(*fetch);
}

void TimeManger::TakeServiceTime(const HttpFetch& fetch) {
    auto parsed = ReadServiceTime(fetch, world().clock().LocalUtcOffsetSeconds());
    // A failed reply leaves both DateTimes as they were, and the text below is rebuilt from the
    // old serverTime.
    if (parsed) {
        serverTime = parsed.value();
        if (auto utc = ReadServiceTime(fetch, 0)) serverTimeUtc = utc.value();
    } else {
        engine::Log::Error("Failed to synchronize time with the server");
    }
    _timeData = serverTime.Text();
    SplitTimeData();
}

void TimeManger::SplitTimeData() {
    const auto blank = _timeData.find(' ');
    _currentDate = _timeData.substr(0, blank);
    // Text without a blank counts as all date, with an empty time of day.
    _currentTime = blank == std::string::npos ? std::string() : _timeData.substr(blank + 1);
}

std::string TimeManger::getCurrentTimeNow() {
    const std::string previous = _currentTime;
    StartCoroutine(getMyTime());
    return previous;
}

// TakeScriptTime changes the text parts but not serverTime, so a script answer does not move this
// number.
int TimeManger::getCurrentDateNow() const { return serverTime.DayNumber(); }

engine::Routine TimeManger::getTime() {
    engine::Log::Info("connecting to php");
    auto fetch = HttpFetch::Get(world(), _url);
    co_await engine::WaitUntil([pending = fetch.get()] { return pending->done; });
    TakeScriptTime(*fetch);
}

void TimeManger::TakeScriptTime(const HttpFetch& fetch) {
    if (!fetch.ok) {
        engine::Log::Error("Error");
        return;
    }
    engine::Log::Info("got the php information");
    // The script answers "date/time" (2024-05-01/13:45:12): the piece before
    // the first '/' is the date, the piece after it the time of day.
    _timeData = fetch.body;
    const auto first = _timeData.find('/');
    _currentDate = _timeData.substr(0, first);
    if (first == std::string::npos) {
        _currentTime.clear();
        return;
    }
    const auto second = _timeData.find('/', first + 1);
    // For 2024-05-01/13:45:12/x the slashes are at 10 and 19, giving 19 - 10 - 1 = 8 characters:
    // 13:45:12.
    _currentTime = _timeData.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}
