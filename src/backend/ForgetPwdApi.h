#pragma once
// The forgotten-password form: one e-mail field and a send button; the
// backend mails the reset (the local services only acknowledge it).
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "platform/Http.h"

namespace engine {
class InputField;
class Text;
} // namespace engine

class ForgetPwdApi : public engine::Component {
public:
    engine::Ref<engine::InputField> emailForForgetIF;
    engine::Ref<engine::Text> EmptyFieldforForget1;
    engine::Ref<engine::Text> apiErrorResponse;
    engine::Ref<engine::GameObject> nonResponsiveButton;
    engine::Ref<engine::GameObject> successfullySentToServerToast;
    // Empty: the game's backend settings.
    std::string basePath;
    platform::HttpRequest currentRequest;

    void Awake() override;
    void forgetPwd();
    void clearallInputsforForget();
    void hideSuccess();

private:
    void OnFailed(const platform::HttpError& failure);
};
