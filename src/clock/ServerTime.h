#pragma once
// The clock the lives, the daily reward and the bonus spin read: the template
// time script's date-time, advanced locally with game time (so it stands still
// while an ad holds the time scale at 0). Without an answer it starts from the
// device clock.
#include <string>

#include "clock/DateTime.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "engine/WorldEvent.h"

struct HttpFetch;

namespace Zephrane::Scripts {

class ServerTime : public engine::Component {
public:
    static ServerTime* THIS();
    static engine::WorldEvent<> OnDateReceived;

    std::string timeScriptAddress = "https://127.0.0.1:48620/gettime.php";
    DateTime serverTime = DateTime::MinValue();
    bool dateReceived = false;
    // Used instead of the fetched time only in an authoring build.
    std::string TestDate;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    void GetServerTime();

    // Whether TestDate may replace the fetched time (authoring builds only).
    static bool& AuthoringEnvironment();

private:
    engine::Routine Fetch();
    // False when the answer (or TestDate) cannot be read: the fetch stops there.
    bool TakeScriptTime(const HttpFetch& fetch);
    bool discarded_ = false;
};

} // namespace Zephrane::Scripts
