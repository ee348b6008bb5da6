#pragma once
// One target on screen: the picture of what to destroy and how many are left.
// While it is visible every destroyed piece is offered to it; a piece that
// matches flies to the picture and counts when it lands.
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "leveldata/TargetSprite.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class SpriteRenderer;
class Text;
} // namespace engine
namespace Zephrane::Scripts::Items {
class Item;
}

namespace Zephrane::Scripts::GameGUI {

class TargetObject : public engine::Component {
public:
    // How long a destroyed piece takes to reach the picture.
    static constexpr float kFlightSeconds = 0.5f;

    engine::Ref<engine::Text> countUI;
    int32_t count = 0;
    engine::Ref<engine::GameObject> check;
    LevelHandle::TargetSprite targetBind;
    engine::Ref<engine::Image> image;
    bool done = false;
    bool updatable = true;

    int Count() const { return count; }
    void SetCount(int value);
    const LevelHandle::TargetSprite& TargetBind() const { return targetBind; }
    void SetTargetBind(LevelHandle::TargetSprite bind);

    void OnEnable() override;

    // Shows the count and the check mark.
    void UpdateTarget();
    // Targets counted from the board take the number of matching pieces left.
    void UpdateTargetFromField();
    int CountFromField(const std::vector<std::string>& sprites) const;
    bool IsDone() const { return done; }

    // A destroyed piece: counts (after its flight) when it is one of this target's pictures.
    void OnCheck(const std::string& sprite, engine::Vec2 position, Items::Item* item,
                 std::function<void(bool)> callback);

private:
    bool MatchesTemplate(const Items::Item& item) const;
    // A flight from the board to this target: canvas points and sizes at both ends.
    struct FlightPath {
        engine::Vec2 start, end, startSize, endSize;
    };
    void Fly(const std::string& sprite, engine::Vec2 from, Items::Item* item, std::function<void()> onArrival);
    void AddChildPicture(engine::GameObject& moving, const Items::Item& item, const engine::SpriteRenderer& child,
                         engine::Vec2 startSize);
    engine::Vec2 FlightEnd(engine::Vec2 start, engine::Vec2& endSize);
    void LaunchFlight(engine::GameObject& flight, engine::RectTransform& rect, FlightPath way,
                      std::function<void()> onArrival);
    void Arrive(const std::function<void(bool)>& callback);
};

} // namespace Zephrane::Scripts::GameGUI
