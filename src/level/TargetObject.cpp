#include "level/TargetObject.h"

#include <algorithm>

#include "board/Field.h"
#include "board/Item.h"
#include "board/OverlapItem.h"
#include "engine/Canvas.h"
#include "engine/ComponentRegistry.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/TweenManager.h"
#include "engine/World.h"
#include "level/CanvasPoint.h"
#include "level/LevelManager.h"

namespace Zephrane::Scripts::GameGUI {

using Items::Item;
using LevelHandle::Field;
using LevelHandle::LevelManager;

namespace {
// The flight is drawn above the HUD: the level screen's canvas has order 0.
constexpr int kFlightCanvasOrder = 10;
constexpr float kSpinDegrees = 360;

bool Lists(const std::vector<std::string>& sprites, const std::string& sprite) {
    return !sprite.empty() && std::find(sprites.begin(), sprites.end(), sprite) != sprites.end();
}

// Pooled pieces carry their template's name; a target may name it with its folder.
std::string TemplateName(const std::string& prefab) {
    const auto slash = prefab.rfind('/');
    return slash == std::string::npos ? prefab : prefab.substr(slash + 1);
}

bool Shown(const engine::SpriteRenderer& r) { return r.enabled() && r.gameObject().activeInHierarchy(); }

// A sprite's drawn size in canvas units.
engine::Vec2 CanvasSize(const engine::SpriteRenderer& r) {
    engine::Vec2 size = r.LocalSize();
    if (size.x <= 0 || size.y <= 0) size = {1, 1};
    const engine::Vec3 scale = r.transform().lossyScale();
    const float units = CanvasPoint::UnitsPerWorldUnit();
    return {size.x * std::abs(scale.x) * units, size.y * std::abs(scale.y) * units};
}

// The first picture on one of the piece's children, drawn over its own picture.
const engine::SpriteRenderer* ChildPicture(const Item& item) {
    for (const engine::SpriteRenderer* r : item.sr)
        if (&r->gameObject() != &item.gameObject() && Shown(*r) && !r->sprite.empty()) return r;
    return nullptr;
}

engine::Image& AddPicture(engine::GameObject& object, const std::string& sprite, engine::Color colour) {
    auto& picture = object.AddComponent<engine::Image>();
    picture.sprite = sprite;
    picture.color = colour;
    picture.preserveAspect = true;
    picture.raycastTarget = false;
    return picture;
}
} // namespace

void TargetObject::SetCount(int value) {
    count = value;
    UpdateTarget();
}

void TargetObject::SetTargetBind(LevelHandle::TargetSprite bind) {
    targetBind = std::move(bind);
    count = targetBind.count;
    UpdateTarget();
    UpdateTargetFromField();
    UpdateTarget();
    if (check) check->SetActive(false);
}

void TargetObject::OnEnable() {
    LevelManager::OnDestroySprite.Subscribe(
        *this, [this](std::string sprite, engine::Vec2 position, Item* item, std::function<void(bool)> callback) {
            OnCheck(sprite, position, item, std::move(callback));
        });
}

void TargetObject::UpdateTarget() {
    if (engine::Text* label = countUI.get()) {
        label->text = std::to_string(count);
        // The check mark takes the number's place once nothing is left to do.
        if (check) label->gameObject().SetActive(count >= 1);
    }
    done = count < 1;
    if (check) check->SetActive(done);
}

void TargetObject::UpdateTargetFromField() {
    if (!targetBind.countFromField || !updatable) return;
    if (!world().Instance<Field>()) return; // on the map there is no board to count
    count = CountFromField(targetBind.sprites);
    UpdateTarget();
}

int TargetObject::CountFromField(const std::vector<std::string>& sprites) const {
    const Field* field = world().Instance<Field>();
    if (!field) return 0;
    std::vector<const Item*> overlays;
    for (const Item* overlay : field->overlapItems)
        if (overlay && overlay->gameObject().activeInHierarchy()) overlays.push_back(overlay);
    int found = 0;
    if (targetBind.prefab.empty()) {
        for (const Item* piece : field->GetAllItems())
            for (const engine::SpriteRenderer* r : piece->sr)
                if (Shown(*r) && Lists(sprites, r->sprite)) ++found;
        if (found == 0)
            for (const Item* overlay : overlays)
                if (!overlay->sr.empty() && Lists(sprites, overlay->sr[0]->sprite)) ++found;
        return found;
    }
    for (const Item* piece : field->GetAllItems())
        if (MatchesTemplate(*piece)) ++found;
    if (found == 0)
        for (const Item* overlay : overlays)
            if (MatchesTemplate(*overlay)) ++found;
    return found;
}

bool TargetObject::MatchesTemplate(const Item& item) const {
    return !targetBind.prefab.empty() && item.gameObject().name == TemplateName(targetBind.prefab);
}

void TargetObject::OnCheck(const std::string& sprite, engine::Vec2 position, Item* item,
                           std::function<void(bool)> callback) {
    // An obstacle shows a different picture with every layer it loses; a piece of
    // the target's own kind counts as the target's picture whatever it shows.
    std::string picture = sprite;
    if (item && !targetBind.sprites.empty() && MatchesTemplate(*item)) picture = targetBind.sprites.front();
    if (Lists(targetBind.sprites, picture)) {
        if (count < 1) return;
        if (item) item->fallAnimated = true;
        engine::Ref<TargetObject> self = ref<TargetObject>();
        Fly(picture, position, item, [self, callback = std::move(callback)] {
            if (TargetObject* target = self.get()) target->Arrive(callback);
        });
        return;
    }
    if (item && item->fallAfter && !item->fallAnimated) {
        item->fallAnimated = true;
        Fly(sprite, position, item, {});
    }
}

// The flying copy lives on a canvas of its own, so it passes over the HUD on its
// way; its tag tells the level manager that a move is not over yet.
void TargetObject::Fly(const std::string& sprite, engine::Vec2 from, Item* item, std::function<void()> onArrival) {
    engine::World& w = world();
    engine::GameObject& flight = w.CreateGameObject("target_sprite");
    flight.tag = "AnimatedTarget";
    flight.AddComponent<engine::RectTransform>();
    flight.AddComponent<engine::Canvas>().sortingOrder = kFlightCanvasOrder;

    const float units = CanvasPoint::UnitsPerWorldUnit();
    const engine::SpriteRenderer* own = item && !item->sr.empty() ? item->sr[0] : nullptr;
    const engine::Vec2 startSize = own ? CanvasSize(*own) : engine::Vec2{units, units};
    const engine::Vec2 start = CanvasPoint::FromWorld(from);

    engine::GameObject& moving = w.CreateGameObject(sprite, &flight);
    auto& rect = moving.AddComponent<engine::RectTransform>();
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.anchoredPosition = start;
    rect.sizeDelta = startSize;
    AddPicture(moving, sprite, engine::Color::White());
    if (const engine::SpriteRenderer* child = item ? ChildPicture(*item) : nullptr)
        AddChildPicture(moving, *item, *child, startSize);

    engine::Vec2 endSize = startSize;
    const engine::Vec2 end = FlightEnd(start, endSize);
    LaunchFlight(flight, rect, {start, end, startSize, endSize}, std::move(onArrival));
}

// The piece's top picture rides along, anchored as a share of the piece so it shrinks with it.
void TargetObject::AddChildPicture(engine::GameObject& moving, const Item& item, const engine::SpriteRenderer& child,
                                   engine::Vec2 startSize) {
    engine::GameObject& top = world().CreateGameObject(child.sprite, &moving);
    auto& topRect = top.AddComponent<engine::RectTransform>();
    const engine::Vec2 offset =
        CanvasPoint::FromWorld(child.transform().position()) - CanvasPoint::FromWorld(item.transform().position());
    const engine::Vec2 childSize = CanvasSize(child);
    const engine::Vec2 centre{0.5f + offset.x / startSize.x, 0.5f + offset.y / startSize.y};
    const engine::Vec2 half{childSize.x / startSize.x / 2, childSize.y / startSize.y / 2};
    topRect.anchorMin = centre - half;
    topRect.anchorMax = centre + half;
    topRect.sizeDelta = {0, 0};
    AddPicture(top, child.sprite, child.color);
}

// Where the flight lands: this target's picture (taking its size), a little off its centre.
engine::Vec2 TargetObject::FlightEnd(engine::Vec2 start, engine::Vec2& endSize) {
    engine::Vec2 end = start;
    if (const engine::Image* shown = image.get(); shown && shown->rectTransform()) {
        end = CanvasPoint::CentreOf(*shown->rectTransform());
        const engine::Rect box = shown->rectTransform()->WorldRect();
        endSize = {box.width, box.height};
    } else if (const auto* ownRect = GetComponent<engine::RectTransform>()) {
        end = CanvasPoint::CentreOf(*ownRect);
    }
    engine::Random& random = world().effectsRandom();
    return end + engine::Vec2{random.Range(-0.5f, 0.5f), random.Range(-0.5f, 0.5f)} * CanvasPoint::UnitsPerWorldUnit();
}

void TargetObject::LaunchFlight(engine::GameObject& flight, engine::RectTransform& rect, FlightPath way,
                                std::function<void()> onArrival) {
    auto& tweens = engine::TweenManager::Of(world());
    engine::Ref<engine::RectTransform> path = rect.ref<engine::RectTransform>();
    engine::Ref<engine::GameObject> flying = flight.ref();
    tweens
        .Value(
            0, 1, kFlightSeconds,
            [path, way](float t) {
                if (engine::RectTransform* r = path.get()) {
                    r->anchoredPosition = way.start + (way.end - way.start) * t;
                    r->sizeDelta = way.startSize + (way.endSize - way.startSize) * t;
                }
            },
            rect.gameObject())
        .SetEase(engine::Ease::InQuart)
        .OnComplete([flying, onArrival = std::move(onArrival)] {
            if (engine::GameObject* landed = flying.get()) {
                landed->SetActive(false); // no longer holds the move back, though it goes at the end of the frame
                landed->world().Destroy(*landed);
            }
            if (onArrival) onArrival();
        });
    tweens.Rotate(rect.gameObject().transform(), kSpinDegrees, kFlightSeconds).SetEase(engine::Ease::Linear);
}

void TargetObject::Arrive(const std::function<void(bool)>& callback) {
    if (targetBind.countFromField) {
        if (world().Instance<Field>()) count = CountFromField(targetBind.sprites);
    } else {
        // Pieces already on their way when the last one was needed land on a done target.
        count = std::max(count - 1, 0);
    }
    UpdateTarget();
    if (auto* manager = world().Instance<LevelManager>()) manager->CheckMovesAndTargets();
    if (callback) callback(false);
}

BW_REGISTER_COMPONENT(TargetObject, "TargetObject") {
    r.Field("countUI", &TargetObject::countUI);
    r.Field("count", &TargetObject::count);
    r.Field("check", &TargetObject::check);
    r.Field("image", &TargetObject::image);
    r.Field("updatable", &TargetObject::updatable);
}

} // namespace Zephrane::Scripts::GameGUI
