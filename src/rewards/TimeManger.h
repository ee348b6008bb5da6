#pragma once
// The cash-out timer's clock: the date-time of the time service, kept as text
// split into its date and time-of-day parts. It never falls back to the device
// clock; before any answer it reads 01/01/0001 00:00:00 (day number 10101).
#include <string>

#include "clock/DateTime.h"
#include "engine/Component.h"
#include "engine/Routine.h"

struct HttpFetch;

class TimeManger : public engine::Component {
public:
    static TimeManger* sharedInstance();

    std::string _url = "https://127.0.0.1:48620/timemanager.php"; // the makers' time script
    std::string serverTimeEndpoint = "https://127.0.0.1:48620/api/ip";
    DateTime serverTime = DateTime::MinValue();
    // The same instant on the UTC wall clock: what the cash-out lock compares,
    // so a change of the phone's time zone neither lifts nor extends it.
    DateTime serverTimeUtc = DateTime::MinValue();
    std::string _timeData;
    std::string _currentDate;
    std::string _currentTime;

    void Awake() override;
    void Start() override;

    engine::Routine getMyTime();
    // The time of the previous completed fetch; starts the next one.
    std::string getCurrentTimeNow();
    int getCurrentDateNow() const;
    engine::Routine getTime();

private:
    void TakeServiceTime(const HttpFetch& fetch);
    void TakeScriptTime(const HttpFetch& fetch);
    void SplitTimeData();
};
