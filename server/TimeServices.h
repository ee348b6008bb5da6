#pragma once
// The clocks the game reads, all from this machine's time: "api/ip" (JSON,
// ISO-8601 with the UTC offset), "gettime.php" (MM/dd/yyyy HH:mm:ss),
// "timemanager.php" (a date, a "/", a time), the backend's "time" (a date, a
// space, a time), and the connectivity probe page at "/".
#include <chrono>
#include <functional>
#include <string>

namespace httplib {
class Server;
}

class TimeServices {
public:
    // Every answer reads this one clock (the server clock, which can be moved).
    using Now = std::function<std::chrono::system_clock::time_point()>;

    static void Mount(httplib::Server& server, Now now = &std::chrono::system_clock::now);

    static std::string IsoWithOffset(std::chrono::system_clock::time_point t);
    static std::string SlashedDateTime(std::chrono::system_clock::time_point t); // MM/dd/yyyy HH:mm:ss
    static std::string DateSlashTime(std::chrono::system_clock::time_point t);   // yyyy-MM-dd/HH:mm:ss
    static std::string DateSpaceTime(std::chrono::system_clock::time_point t);   // yyyy-MM-dd HH:mm:ss
};
