/*
 * Sends the typed e-mail address to "user/forget" and shows the outcome on the form. An empty
 * field is marked without sending anything. A success shows the toast and hides
 * nonResponsiveButton until hideSuccess runs five seconds later; a failure goes through OnFailed,
 * whose message clearallInputsforForget removes after three seconds.
 */
#include "backend/ForgetPwdApi.h"

#include "backend/BackendRequest.h"
#include "backend/BackendSettings.h"
#include "backend/FailureClassifier.h"
#include "backend/Forget.h"
#include "backend/FormMarks.h"
#include "backend/JsonRecord.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/World.h"

void ForgetPwdApi::Awake() {
    // A path set on the component wins over the game's settings.
    if (basePath.empty()) basePath = BackendSettings::Load(world()).basePath;
}

void ForgetPwdApi::forgetPwd() {
    const std::string email = FormMarks::TextOf(emailForForgetIF);
    // Only an empty field is caught here. A malformed address still goes out, and a refusal of 77
    // units comes back as "*Incorrect Email".
    if (email.empty()) {
        FormMarks::Tint(emailForForgetIF);
        FormMarks::Say(EmptyFieldforForget1, "*required");
        Invoke([this] { clearallInputsforForget(); }, 3.f);
        return;
    }
    Forget record;
    // The description stays empty but is still sent, because the writer puts every listed member
    // into the body.
    record.email = email;
    currentRequest = BackendRequest::Build(platform::HttpMethod::Post, basePath, "user/forget", backend::ToBody(record),
                                           nullptr, false);
    auto* http = world().Service<platform::HttpClient>();
    // With no HTTP client the form takes the ordinary failure path with an empty body, which
    // classifies as "Check Your Internet", so the press still gets an answer.
    if (!http) return OnFailed({});
    // The reply can arrive after the form has been destroyed, so both handlers go through this ref
    // and do nothing when it is empty.
    auto self = ref<ForgetPwdApi>();
    http->Send(currentRequest)
        .Then([self](const platform::HttpResponse&) {
            auto* form = self.get();
            if (!form) return;
            // Removes the tint and messages of an earlier attempt, so an old error does not stand
            // beside the success toast.
            form->clearallInputsforForget();
            FormMarks::Empty(form->emailForForgetIF);
            FormMarks::Show(form->successfullySentToServerToast, true);
            FormMarks::Show(form->nonResponsiveButton, false);
            form->Invoke([form] { form->hideSuccess(); }, 5.f);
        })
        .Catch([self](const platform::HttpError& failure) {
            if (auto* form = self.get()) form->OnFailed(failure);
        });
}

void ForgetPwdApi::OnFailed(const platform::HttpError& failure) {
    engine::Log::Info(failure.body);
    // On this call a body of 93 units is classified as None, whose message is empty, so the label
    // below is set to empty text.
    const BackendFailure kind = FailureClassifier::Classify(BackendCall::Forget, failure.body);
    // An account-blocked reply shows nothing; every unlisted length is "Check Your Internet".
    if (kind != BackendFailure::AccountBlocked)
        FormMarks::Say(apiErrorResponse, std::string(FailureClassifier::Message(kind)));
    Invoke([this] { clearallInputsforForget(); }, 3.f);
}

void ForgetPwdApi::clearallInputsforForget() {
    FormMarks::Untint(emailForForgetIF);
    FormMarks::Say(EmptyFieldforForget1, "");
    FormMarks::Say(apiErrorResponse, "");
}

// Undoes the two visibility changes of a successful send, in the same pairing: toast off,
// nonResponsiveButton back on.
void ForgetPwdApi::hideSuccess() {
    FormMarks::Show(successfullySentToServerToast, false);
    FormMarks::Show(nonResponsiveButton, true);
}

BW_REGISTER_COMPONENT(ForgetPwdApi, "ForgetPwdApi") {
    r.Field("emailForForgetIF", &ForgetPwdApi::emailForForgetIF);
    r.Field("EmptyFieldforForget1", &ForgetPwdApi::EmptyFieldforForget1);
    r.Field("apiErrorResponse", &ForgetPwdApi::apiErrorResponse);
    r.Field("nonResponsiveButton", &ForgetPwdApi::nonResponsiveButton);
    r.Field("successfullySentToServerToast", &ForgetPwdApi::successfullySentToServerToast);
    r.Field("basePath", &ForgetPwdApi::basePath);
    r.Operation("forgetPwd", &ForgetPwdApi::forgetPwd);
    r.Operation("clearallInputsforForget", &ForgetPwdApi::clearallInputsforForget);
    r.Operation("hideSuccess", &ForgetPwdApi::hideSuccess);
}
