#pragma once
// The house-ad network under /ads/:
//   GET  /ads/vast?unit=UNIT&kind=KIND&request=ID   (header X-Sdk-Key) a VAST 4 answer, or one with no Ad
//   GET  /ads/creative.png?kind=KIND                the painted creative
//   GET  /ads/track?request=ID&event=EVENT          tracking pixels (204)
//   GET  /ads/click?request=ID                      click-through (204)
//   POST /ads/reward?request=ID                     pays a completed rewarded ad once
// Fill, failures and latency come from AdsSettings.
#include <map>
#include <mutex>
#include <random>
#include <string>

#include "ads/AdRequestLog.h"
#include "ads/AdsSettings.h"

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

class AdsModule {
public:
    // The log keeps the served ads; it outlives the module.
    AdsModule(AdsSettings settings, AdRequestLog& log);

    void Mount(httplib::Server& server);

    static bool IsUnitId(const std::string& text);    // 16 lowercase hex characters
    static bool IsSdkKey(const std::string& text);    // 86 letters, digits, '-' or '_'
    static bool IsRequestId(const std::string& text); // 1..64 letters, digits, '-' or '_'

private:
    void AnswerVast(const httplib::Request& req, httplib::Response& res);
    void AnswerCreative(const httplib::Request& req, httplib::Response& res);
    void AnswerTracking(const httplib::Request& req, httplib::Response& res);
    void AnswerReward(const httplib::Request& req, httplib::Response& res);
    // A uniform draw in [0, 1) from the module's own generator.
    double Draw();

    AdsSettings settings_;
    AdRequestLog& log_;
    std::map<std::string, std::string> creatives_; // by "WIDTHxHEIGHT", painted once
    std::mutex randomMutex_;
    std::mt19937_64 random_;
};
