/*
 * Opens popups by name, picks the one the back key reaches, drives the dimming layer with its
 * highlight and chooses the first popup of the home screen. A popup name is turned into a template
 * path through one table of member pointers, and the path goes to Popup::Show. Open popups are not
 * kept in a list of their own: the searches walk the manager's transform children each time and
 * have to tell living popups from those on their way out. lastPopup, filled from Popup's show
 * event, gives the back key its first candidate.
 */
#include "screens/PopupManager.h"

#include <array>
#include <utility>

#include "clock/DateTime.h"
#include "clock/ServerTime.h"
#include "engine/ComponentRegistry.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/TweenManager.h"
#include "engine/World.h"
#include "level/LevelManager.h"
#include "platform/Preferences.h"
#include "screens/FaderCutout.h"
#include "screens/Popup.h"

namespace Zephrane::Scripts::Popups {

namespace {

// The fixed children: the fader and the highlight.
constexpr int kFixedChildren = 2;
constexpr double kSecondsPerDay = 86400.0;

using Field = std::string PopupManager::*;
// Registration and TemplateOf both read this table, so a popup field missing here can neither be
// loaded from content nor shown by name. The 18 has to match the entries: a larger number would
// add entries with an empty name and a null member pointer. The tutorial field is a vector, not a
// string, and is therefore registered separately.
constexpr std::array<std::pair<std::string_view, Field>, 18> kPopupFields{{
    {"win", &PopupManager::win},
    {"lose", &PopupManager::lose},
    {"coins_shop", &PopupManager::coins_shop},
    {"exit", &PopupManager::exit},
    {"info", &PopupManager::info},
    {"leadboard_menu", &PopupManager::leadboard_menu},
    {"life_shop", &PopupManager::life_shop},
    {"outOfMoves", &PopupManager::outOfMoves},
    {"play1", &PopupManager::play1},
    {"play2", &PopupManager::play2},
    {"boostShop", &PopupManager::boostShop},
    {"rewardPopup", &PopupManager::rewardPopup},
    {"mainMenu", &PopupManager::mainMenu},
    {"preComplete", &PopupManager::preComplete},
    {"bonusSpin", &PopupManager::bonusSpin},
    {"dailyReward", &PopupManager::dailyReward},
    {"endOfLevels", &PopupManager::endOfLevels},
    {"settings", &PopupManager::settings},
}};

// A popup that is hiding or marked for destruction can still be among the children, so both count
// as closed here. A child without a Popup component gives null too.
Popup* OpenPopupOn(engine::GameObject& object) {
    if (object.destroyRequested()) return nullptr;
    Popup* popup = object.GetComponent<Popup>();
    return popup && !popup->hiding() ? popup : nullptr;
}

} // namespace

BW_REGISTER_COMPONENT(PopupManager, "PopupManager") {
    for (const auto& [name, member] : kPopupFields) r.Field(std::string(name), member);
    r.Field("tutorial", &PopupManager::tutorial);
    r.Field("noFade", &PopupManager::noFade);
    r.Field("fader", &PopupManager::fader);
    r.Field("unmask", &PopupManager::unmask);
    r.Operation("Show", &PopupManager::ShowMenu);
    r.Operation("SetUnMask", &PopupManager::SetUnMask);
    r.Operation("HideMask", &PopupManager::HideMask);
}

PopupManager* PopupManager::Instance() {
    engine::World* world = engine::World::CurrentOrNull();
    return world ? world->Instance<PopupManager>() : nullptr;
}

void PopupManager::Awake() {
    // The second interface is registered only when the first registration succeeds, so
    // PopupManager and PopupRequests lead to the same object.
    if (!world().RegisterInstance(*this)) engine::Log::Warning("a second popup manager on this screen is not used");
    else world().RegisterInstanceAs<PopupRequests>(*this);
    // When loading fails, debugSettings keeps its default values and the screen goes on.
    if (auto loaded = DebugSettings::Load(world().content())) debugSettings = std::move(loaded).value();
    else engine::Log::Error(loaded.error());
}

void PopupManager::OnEnable() {
    // Only the name is kept, not a pointer, so it may outlast the popup; BackTarget looks it up
    // again among the children.
    Popup::OnShowPopup.Subscribe(*this, [this](const std::string& name) { lastPopup = name; });
}

// A clock read on an earlier screen has only counted on locally since, and the
// server's clock may have moved meanwhile: the day is decided again on a fresh reading.
void PopupManager::Start() {
    auto* clock = ServerTime::THIS();
    if (clock && clock->dateReceived) {
        // Subscribed before the request is made, so an answer given during the call would not be
        // missed. Detaching inside the callback makes it fire once.
        waitForServerDate_ = ServerTime::OnDateReceived.Subscribe([this] {
            waitForServerDate_.Detach();
            ShowDailyReward();
        });
        clock->GetServerTime();
    }
    // The first decision does not wait for the answer. When the fresh date arrives and leads to
    // the same popup, the open checks keep a second copy from appearing.
    ShowDailyReward();
}

void PopupManager::OnDestroy() {
    world().ClearInstance(*this);
    world().ClearInstanceAs<PopupRequests>(*this);
}

engine::Ref<engine::Component> PopupManager::ShowPopup(std::string_view menuName, std::function<void()> onHide) {
    Popup* shown = Show(menuName, std::move(onHide));
    return shown ? shown->ref<engine::Component>() : engine::Ref<engine::Component>{};
}

void PopupManager::HidePopup(const engine::Ref<engine::Component>& popup) {
    // The cast of a null pointer is null, so an empty reference is ignored, as are a component
    // that is no Popup and a popup already hiding.
    auto* shown = dynamic_cast<Popup*>(popup.get());
    if (shown && !shown->hiding()) shown->Hide();
}

// --- showing

Popup* PopupManager::Show(std::string_view menuName, std::function<void()> onHide) {
    const std::string* path = TemplateOf(menuName);
    // A null path means no field has that name, an empty one that this screen leaves the popup
    // unset. In both cases onHide is dropped without being called.
    if (!path || path->empty()) {
        engine::Log::Warning("no popup " + std::string(menuName) + " on this screen");
        return nullptr;
    }
    return Popup::Show(*this, *path, false, std::move(onHide));
}

// The comparison uses the name Popup::TemplateName makes from the path, since FindOpen knows
// popups by object name. An unknown or unset popup falls through to Show, which logs the warning.
void PopupManager::ShowUnlessOpen(std::string_view menuName) {
    const std::string* path = TemplateOf(menuName);
    if (path && !path->empty() && FindOpen(Popup::TemplateName(*path))) return;
    Show(menuName);
}

// The result points into this manager's own field, so it must not be kept beyond the manager's
// life.
const std::string* PopupManager::TemplateOf(std::string_view fieldName) const {
    for (const auto& [name, member] : kPopupFields)
        if (name == fieldName) return &(this->*member);
    return nullptr;
}

Popup* PopupManager::FindOpen(std::string_view popupName) const {
    for (engine::Transform* child : transform().children())
        if (child->gameObject().name == popupName)
            if (Popup* popup = OpenPopupOn(child->gameObject())) return popup;
    return nullptr;
}

// Unlike AnyOtherPopupOpen this still counts a popup that is hiding: fader, highlight and one
// hiding popup make 3, which is more than 2. Once that popup is marked for destruction the count
// is 2 and the answer false. Both fixed children have to exist for this to hold.
bool PopupManager::IsAnyPopupOpen() const {
    int children = 0;
    for (engine::Transform* child : transform().children())
        if (!child->gameObject().destroyRequested()) ++children;
    return children > kFixedChildren;
}

bool PopupManager::AnyOtherPopupOpen(const Popup* except) const {
    for (engine::Transform* child : transform().children())
        if (Popup* popup = OpenPopupOn(child->gameObject()); popup && popup != except) return true;
    return false;
}

// --- dimming and the highlight

void PopupManager::FadeIn() {
    if (noFade) return;
    engine::Image* image = fader.get();
    if (!image) return;
    auto& tweens = engine::TweenManager::Of(world());
    // A fade-out may still be running; left alive it would pull the alpha the other way and switch
    // the fader off at its end.
    tweens.Kill(engine::TweenTarget(*image));
    image->gameObject().SetActive(true);
    image->raycastTarget = true; // the screen under a popup takes no taps
    tweens.Fade(*image, kFadeAlpha, kFadeSeconds);
}

void PopupManager::FadeOut() {
    engine::Image* image = fader.get();
    if (!image || !image->gameObject().activeSelf()) return;
    auto& tweens = engine::TweenManager::Of(world());
    tweens.Kill(engine::TweenTarget(*image));
    image->raycastTarget = false; // the screen answers again while the dimming clears
    // The callback holds a reference of its own and not the manager, because the fader or the
    // whole screen may be gone before the fade ends.
    const engine::Ref<engine::Image> faded = fader;
    tweens.Fade(*image, 0.f, kFadeSeconds).OnComplete([faded] {
        if (engine::Image* done = faded.get()) done->gameObject().SetActive(false);
    });
}

void PopupManager::SetUnMask(engine::Rect rect) {
    // The highlighted part is cut out of the dimming, not just framed on it.
    if (auto* cut = fader ? fader->GetComponent<FaderCutout>() : nullptr) cut->Cut(rect);
    engine::RectTransform* highlight = unmask.get();
    if (!highlight) return;
    // With both anchors on one corner and the pivot at zero, position and sizeDelta are plain
    // canvas values: {100, 200, 50, 60} puts the corner at (100, 200) and makes it 50 by 60.
    highlight->anchorMin = highlight->anchorMax = {0, 0};
    highlight->pivot = {0, 0};
    highlight->anchoredPosition = {rect.x, rect.y};
    highlight->sizeDelta = {rect.width, rect.height};
    highlight->gameObject().SetActive(true);
}

void PopupManager::HideMask() {
    if (auto* cut = fader ? fader->GetComponent<FaderCutout>() : nullptr) cut->Clear();
    if (engine::RectTransform* highlight = unmask.get()) highlight->gameObject().SetActive(false);
}

// --- the back key

void PopupManager::Update() {
    if (BackPressed()) OnBack();
}

// Escape (and the phone's back key) arrive as a back request when pressed; the
// debug settings may name another key, which counts when it is let go.
bool PopupManager::BackPressed() const {
    const engine::Input& input = world().input();
    if (input.backRequested) return true;
    const std::string& key = debugSettings.Back;
    // Escape is left out because it already came in as a back request; otherwise one stroke would
    // count on press and again on release, and could close two popups.
    return !key.empty() && key != "Escape" && input.KeyReleased(key);
}

// An open popup takes the key first. With none open, only a level in the Playing state offers the
// exit popup, and in other states the key does nothing.
void PopupManager::OnBack() {
    if (Popup* popup = BackTarget()) {
        popup->BackButton();
        return;
    }
    auto* level = LevelHandle::LevelManager::Instance();
    if (level && level->gameState() == LevelHandle::GameState::Playing) Show("exit");
}

Popup* PopupManager::BackTarget() const {
    if (Popup* last = FindOpen(lastPopup)) return last;
    const auto& children = transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Popup* popup = OpenPopupOn((*it)->gameObject())) return popup;
    return nullptr;
}

// --- the home screen's first popup

void PopupManager::ShowDailyReward() {
    auto* clock = ServerTime::THIS();
    // The Attached check keeps the subscription made in Start from being replaced. The code below
    // still decides at once with the time it has, and the callback decides again when the date
    // comes.
    if ((!clock || !clock->dateReceived) && !waitForServerDate_.Attached())
        waitForServerDate_ = ServerTime::OnDateReceived.Subscribe([this] {
            waitForServerDate_.Detach();
            ShowDailyReward();
        });
    if (world().activeSceneName() != "main") return;

    const std::string never = DateTime::MinValue().Text();
    auto* prefs = world().Service<platform::Preferences>();
    const std::string stored = prefs ? prefs->GetString("DateReward", never) : never;
    const DateTime now = clock ? clock->serverTime : DateTime::LocalNow(world().clock());
    bool due = stored.empty() || stored == never;
    if (!due) {
        auto last = DateTime::ParseText(stored);
        // The rule is a full 24 hours, not a new calendar day: 82800 seconds after the last reward
        // is too early, exactly 86400 is due. Text that cannot be parsed counts as due.
        due = !last || now.SecondsSince(last.value()) >= kSecondsPerDay;
    }
    // The main menu follows the daily reward once it has closed.
    if (due && !dailyReward.empty()) {
        if (!FindOpen(Popup::TemplateName(dailyReward)))
            Show("dailyReward", [self = ref<PopupManager>()] {
                if (auto* manager = self.get()) manager->ShowUnlessOpen("mainMenu");
            });
    } else {
        ShowUnlessOpen("mainMenu");
    }
}

} // namespace Zephrane::Scripts::Popups
