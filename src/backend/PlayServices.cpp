/*
 * Signs the player in to Google in two rounds and hands the identity token on. The first answer is
 * stored, and three seconds later AuthenticateAgain asks once more; the second answer starts the
 * vendor's sign-ins, while the backend login starts from the e-mail and token held at that moment.
 * The steps share idToken_, and an empty one makes the later steps return early. Service callbacks
 * that need the component hold a ref to it, so an answer that arrives after its destruction is
 * dropped.
 */
#include "backend/PlayServices.h"

#include "backend/RestAPI.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "platform/Preferences.h"
#include "platform/ProtectedStorage.h"
#include "platform/SignIn.h"

namespace {

void Show(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

} // namespace

PlayServices* PlayServices::Instance() { return engine::World::Current().Instance<PlayServices>(); }

void PlayServices::Awake() {
    // Only one instance can be registered; a further one destroys itself, and Instance keeps
    // returning the first.
    if (!world().RegisterInstance(*this)) world().Destroy(*this);
}

void PlayServices::OnDestroy() { world().ClearInstance(*this); }

void PlayServices::signInWithGoogle() {
    auto* signIn = world().Service<platform::SignIn>();
    if (!signIn) {
        engine::Log::Warning("no games sign-in service on this platform");
        return;
    }
    signIn->Configure({webClientId, true, true});
    auto self = ref<PlayServices>();
    signIn->Authenticate([self](const platform::GamesSignInResult& result) {
        auto* services = self.get();
        if (!services) return;
        // An error does not end the sequence: the e-mail step still runs and the second round is
        // still scheduled.
        if (!result.error.empty()) engine::Log::Info("games sign-in: " + result.error);
        Show(services->debugText, result.email);
        services->StoreEmail(result);
        services->Invoke([services] { services->AuthenticateAgain(); }, kSecondAuthenticationDelay);
    });
}

void PlayServices::StoreEmail(const platform::GamesSignInResult& result) {
    // Only a successful result replaces the token, so a failed second round leaves the first
    // round's token usable.
    if (result.status == platform::SignInStatus::Success) idToken_ = result.idToken;
    auto* preferences = world().Service<platform::Preferences>();
    if (!preferences) return;
    if (!result.email.empty()) preferences->SetString("userGoogleAccountEmail", result.email);
    // Written after the Google address so that it wins when both are set. When both are empty the
    // stored address stays as it was.
    if (!userEmail.empty()) preferences->SetString("userGoogleAccountEmail", userEmail);
    preferences->Save();
}

void PlayServices::AuthenticateAgain() {
    auto* signIn = world().Service<platform::SignIn>();
    auto* preferences = world().Service<platform::Preferences>();
    if (!signIn || !preferences) return;
    auto self = ref<PlayServices>();
    // The service answers at once now: it is already signed in (or has already failed).
    signIn->Authenticate([self](const platform::GamesSignInResult& result) {
        auto* services = self.get();
        if (!services) return;
        services->StoreEmail(result);
        services->SignInToVendor();
    });
    // If the service answered within the call above, this already sees the second round's token
    // and e-mail; otherwise it goes by what the first round stored.
    if (preferences->GetString("userGoogleAccountEmail", "").empty() || idToken_.empty()) return;
    if (auto* api = RestAPI::Instance()) api->loginWithGoogle();
}

// The vendor's sign-ins, each logging its outcome; the link waits for the
// anonymous player it links.
void PlayServices::SignInToVendor() {
    auto* signIn = world().Service<platform::SignIn>();
    if (!signIn || idToken_.empty()) return;
    auto self = ref<PlayServices>();
    // Builds an error callback that carries the name of its step. The names are string literals,
    // so the captured pointer stays valid however late the callback runs.
    auto failed = [](const char* step) {
        return [step](const platform::AuthError& error) {
            engine::Log::Info(std::string(step) + " failed: " + error.message);
        };
    };
    signIn->SignInAnonymously(
        [self](const std::string&) {
            engine::Log::Info("Sign in anonymously succeeded!");
            if (auto* services = self.get()) services->LinkToGoogle();
        },
        failed("anonymous sign-in"));
    // Started without waiting for the anonymous sign-in, so neither one's failure holds back the
    // other.
    signIn->SignInWithGoogle(
        idToken_,
        [self](const std::string& playerId) {
            auto* services = self.get();
            if (!services) return;
            Show(services->debugText2, "PlayerID: " + playerId);
            // The services are looked up again because this runs later than the request. The
            // access token is read only here, once the sign-in has succeeded.
            auto* storage = services->world().Service<platform::ProtectedStorage>();
            auto* service = services->world().Service<platform::SignIn>();
            if (storage && service) storage->Set("userGoogleAccountAccessCode", service->AccessToken());
        },
        failed("sign-in with Google"));
}

void PlayServices::LinkToGoogle() {
    auto* signIn = world().Service<platform::SignIn>();
    // Checked again because SignOutUser may have cleared the token while the anonymous sign-in was
    // under way.
    if (!signIn || idToken_.empty()) return;
    signIn->LinkWithGoogle(
        idToken_, [](const std::string&) { engine::Log::Info("Link is successful."); },
        [](const platform::AuthError& error) {
            engine::Log::Info(error.code == platform::AuthError::kAlreadyLinked
                                  ? "This user is already linked with another account. Log in instead."
                                  : "link with Google failed: " + error.message);
        });
}

void PlayServices::SignOutUser() {
    // The token is cleared even without a sign-in service, so steps that are still to come find it
    // empty and stop.
    idToken_.clear();
    if (auto* signIn = world().Service<platform::SignIn>()) {
        signIn->SignOut();
        signIn->SignOutOfGames();
    }
}

BW_REGISTER_COMPONENT(PlayServices, "PlayServices") {
    r.Field("debugText", &PlayServices::debugText);
    r.Field("debugText1", &PlayServices::debugText1);
    r.Field("debugText2", &PlayServices::debugText2);
    r.Field("userEmail", &PlayServices::userEmail);
    r.Field("webClientId", &PlayServices::webClientId);
    r.Operation("signInWithGoogle", &PlayServices::signInWithGoogle);
    r.Operation("SignOutUser", &PlayServices::SignOutUser);
}
