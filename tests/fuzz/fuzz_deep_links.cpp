// Links into the game and the redirects that come back to it: any bytes as
// the link the game is opened with, and as the address a login's redirect
// arrives on, through the filter of the game's own links and the reading of
// the code and state parameters. The code never reaches the log.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "backend/ZBDLoginController.h"
#include "platform/desktop/DesktopSystemServices.h"

namespace {

void CheckLaunchLink(const std::string& link) {
    const platform::DesktopSystemServices system("", link);
    const std::string taken = system.LaunchDeepLink();
    if (!taken.empty() && taken.rfind("brindlewick://", 0) != 0) std::abort();
}

// What the log shows of a redirect holds "(removed)" where the code was.
void CheckCodeLeftOut(const std::string& url) {
    const auto code = ZBDLoginController::getParam(url, "code");
    const std::string logged = ZBDLoginController::WithoutCode(url);
    if (!code || code->empty()) return;
    if (ZBDLoginController::getParam(logged, "code") != "(removed)") std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckLaunchLink(text);
    for (const char* name : {"code", "state", "error", ""}) (void)ZBDLoginController::getParam(text, name);
    CheckCodeLeftOut(text);
    return 0;
}
