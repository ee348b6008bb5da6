#pragma once
// How a sign-in hands the backend's stored notification switch to the push
// switch on screen without knowing it: the shell, a layer above, installs the
// handler when the game is linked; without one the state is simply not shown.
#include <functional>

namespace engine {
class World;
}

class LoginPushSwitch {
public:
    // isNotification: the login reply's switch; uploadAgain: the forms that upload the token a second time.
    using Handler = std::function<void(engine::World&, bool isNotification, bool uploadAgain)>;

    static void Handle(engine::World& world, bool isNotification, bool uploadAgain);
    static void Install(Handler handler);

private:
    static Handler& Installed();
};
