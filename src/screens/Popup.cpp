/*
 * Carries a dialog from creation to removal. The Show calls that take a callback lead to Present,
 * which prepares the popup, starts its animation and announces it. Buttons that lead elsewhere add
 * their work to OnHide and call Hide, and OnHideEvent runs that work and destroys the object. The
 * flag hiding_ lets only the first request to leave count, and hideCompleted_ lets the ending run
 * once; neither is ever reset.
 */
#include "screens/Popup.h"

#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "platform/Audio.h"
#include "screens/PopupManager.h"

namespace Zephrane::Scripts::Popups {

thread_local engine::Ref<Popup> Popup::mypopup;
engine::WorldEvent<std::string> Popup::OnShowPopup;
engine::WorldEvent<std::string> Popup::OnHidePopup;

BW_REGISTER_COMPONENT(Popup, "Popup") {
    r.Field("animator", &Popup::animator);
    r.Field("noFade", &Popup::noFade);
    r.Field("backButton", &Popup::backButton);
    r.Operation("Hide", &Popup::Hide);
    // Show is overloaded, so the cast picks the version that takes only a popup name.
    r.Operation("Show", static_cast<void (Popup::*)(const std::string&)>(&Popup::Show));
    r.Operation("OpenScene", &Popup::OpenScene);
    r.Operation("QuitLevel", &Popup::QuitLevel);
    r.Operation("RestartLevel", &Popup::RestartLevel);
    r.Operation("SpendLife", &Popup::SpendLife);
    r.Operation("ExitGame", &Popup::ExitGame);
    r.Operation("BackButton", &Popup::BackButton);
    r.Message("OnHideEvent", &Popup::OnHideEvent);
}

void Popup::Awake() {
    // An animator set in the content is kept; only a missing one is looked up on the same object.
    if (!animator)
        if (auto* own = GetComponent<engine::Animator>()) animator = own->ref<engine::Animator>();
}

std::string Popup::TemplateName(std::string_view templatePath) {
    // A path without a slash is already the name and is returned whole.
    const auto slash = templatePath.find_last_of('/');
    return std::string(slash == std::string_view::npos ? templatePath : templatePath.substr(slash + 1));
}

// --- showing

Popup* Popup::Show(PopupManager& manager, const std::string& templatePath, bool createNewAnyway,
                   std::function<void()> onHide) {
    const std::string name = TemplateName(templatePath);
    Popup* popup = createNewAnyway ? nullptr : manager.FindOpen(name);
    if (!popup) {
        auto built = manager.world().Instantiate(templatePath, &manager.gameObject());
        if (!built) {
            engine::Log::Error("popup not shown: " + built.error());
            return nullptr;
        }
        popup = built.value()->GetComponent<Popup>();
        if (!popup) {
            engine::Log::Error("popup not shown: " + templatePath + " has no Popup component");
            // The object was already created under the manager, so it is removed again rather than
            // left there without a popup to close it.
            manager.world().Destroy(*built.value());
            return nullptr;
        }
    }
    return popup->Present(name, std::move(onHide));
}

Popup* Popup::Show(bool createNewAnyway, std::function<void()> onHide) {
    PopupManager* manager = PopupManager::Instance();
    // A copy needs the manager as its parent; without a manager this popup itself is presented,
    // even when a new one was asked for.
    if (createNewAnyway && manager) {
        auto copy = world().Clone(gameObject(), &manager->gameObject());
        if (!copy) {
            engine::Log::Error("popup not shown: " + copy.error());
            return nullptr;
        }
        if (auto* popup = copy.value()->GetComponent<Popup>())
            return popup->Present(gameObject().name, std::move(onHide));
        return nullptr;
    }
    return Present(gameObject().name, std::move(onHide));
}

Popup* Popup::Present(const std::string& name, std::function<void()> onHide) {
    PopupManager* manager = PopupManager::Instance();
    if (!noFade && manager) manager->FadeIn();
    gameObject().SetActive(true);
    // Copies take the shared name, because GetObject and the show and hide listeners identify a
    // popup by it.
    gameObject().name = name;
    // Presenting an open popup again drops the callbacks of its earlier showing. This must come
    // before ShowBeforeAnimation, which may itself add one by calling OpenScene or Show.
    OnHide.Clear();
    if (onHide) OnHide += std::move(onHide);
    mypopup = ref<Popup>();

    ShowBeforeAnimation();
    if (hiding_) return this; // it closed itself straight away (a shop with nothing to sell)
    // With a "show" trigger AfterShowAnimation comes a fixed second later, whatever the clip's
    // length; without one it runs at once, before the popup is announced.
    if (HasTrigger("show")) {
        animator->SetTrigger("show");
        Invoke([this] { AfterShowAnimation(); }, kAnimationSeconds);
    } else {
        AfterShowAnimation();
    }
    PlaySound("whoosh");
    OnShowPopup.Invoke(name);
    return this;
}

// True also proves that the animator exists, which is why Present and Hide use it without a null
// check of their own.
bool Popup::HasTrigger(const char* trigger) const {
    const engine::Animator* a = animator.get();
    return a && a->ready() && a->HasParameter(trigger);
}

void Popup::BackButton() {
    if (engine::Button* button = backButton.get()) button->Click();
}

// --- hiding

void Popup::Hide() {
    if (hiding_) return;
    // Set before the listeners are told, so one that calls Hide again returns at once.
    hiding_ = true;
    PopupManager* manager = PopupManager::Instance();
    if (manager) manager->HideMask();
    OnHidePopup.Invoke(gameObject().name);
    const bool animated = HasTrigger("hide");
    if (animated) animator->SetTrigger("hide");
    // The screen stays dimmed while another popup is open. A noFade popup did not dim it, so it
    // does not clear it either.
    if (!noFade && manager && !manager->AnyOtherPopupOpen(this)) manager->FadeOut();
    if (animated) Invoke([this] { OnHideEvent(); }, kAnimationSeconds);
    else StartCoroutine(CompleteHideNextFrame());
}

// The wait lets the code that called Hide, often a button of this popup, finish before the object
// is destroyed.
engine::Routine Popup::CompleteHideNextFrame() {
    co_await engine::NextFrame();
    OnHideEvent();
}

void Popup::OnHideEvent() {
    // The clip's event and the delayed call can both arrive; the second one stops here, so no
    // callback runs twice.
    if (hideCompleted_) return;
    hideCompleted_ = true;
    OnHide.Invoke();
    world().Destroy(gameObject());
}

// --- what popup buttons do

void Popup::Show(const std::string& popupName) {
    if (hiding_) return;
    // The name is captured by value and the popup is not captured at all, so the callback does not
    // depend on this object.
    OnHide += [popupName] {
        if (PopupManager* manager = PopupManager::Instance()) manager->Show(popupName);
    };
    Hide();
}

// Only the level needs a life; other screens open whatever the lives.
void Popup::OpenScene(const std::string& scene) {
    if (hiding_) return;
    OnHide += [scene] {
        engine::World& world = engine::World::Current();
        if (scene == "game") {
            GameManager* game = GameManager::Instance();
            // Lives are checked when the hide ends, not at the tap. If the check fails the scene
            // does not load, but this popup is still removed. With no game manager the level opens
            // unchecked.
            if (game && !game->CheckLife()) return;
        }
        world.LoadScene(scene);
    };
    Hide();
}

void Popup::QuitLevel() { OpenScene(Settings().HomeSceneName()); }

void Popup::RestartLevel() {
    if (auto* level = LevelHandle::LevelManager::Instance()) level->RestartLevel();
}

// Once the popup is on its way out a second tap on its button spends nothing more.
void Popup::SpendLife(bool checkLife) {
    if (hiding_) return;
    if (GameManager* game = GameManager::Instance()) game->SpendLife(1, checkLife);
}

void Popup::ExitGame() { world().Quit(); }

bool Popup::IsActive() const { return GetObject() != nullptr; }

engine::GameObject* Popup::GetObject() const {
    PopupManager* manager = PopupManager::Instance();
    if (!manager) return nullptr;
    for (engine::Transform* child : manager->transform().children()) {
        engine::GameObject& object = child->gameObject();
        // The match is by name, so another copy of the same popup counts too. Objects already due
        // for destruction are skipped, as they may still be listed under the manager.
        if (object.name == gameObject().name && !object.destroyRequested()) return &object;
    }
    return nullptr;
}

// --- helpers

GameSettings Popup::Settings() const {
    // Callers get their own copy, so changing it does not affect the manager's settings. If
    // loading fails, the error is logged and default settings are returned.
    if (GameManager* game = GameManager::Instance()) return game->gameSettings;
    auto loaded = GameSettings::Load(world().content());
    if (!loaded) {
        engine::Log::Error(loaded.error());
        return {};
    }
    return loaded.value();
}

void Popup::PlaySound(std::string_view clip) const {
    // Where no audio service runs, the popup simply stays silent.
    if (auto* audio = world().Service<platform::Audio>()) audio->PlayOneShot(clip);
}

} // namespace Zephrane::Scripts::Popups
