#pragma once
// Shows a delivered push message for a few seconds at the top of the screen
// and has the inbox load again, so the new message is listed.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Text;
}

class PushToaster : public engine::Component {
public:
    static constexpr float kShowSeconds = 5.f;

    engine::Ref<engine::GameObject> toast;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> bodyText;

    void Show(const std::string& title, const std::string& body);

private:
    engine::RoutineHandle hide_;
};
