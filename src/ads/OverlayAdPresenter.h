#pragma once
// Puts ads on screen in the game's own world: a full-screen AdOverlay
// ("Prefabs/AdOverlay") above every canvas, and banners and medium
// rectangles at the bottom centre ("Prefabs/AdView"). Both survive screen
// changes, as the ad does.
#include <map>

#include "engine/Ref.h"
#include "platform/AdPresenter.h"

namespace engine {
class GameObject;
class World;
} // namespace engine

class OverlayAdPresenter : public platform::AdPresenter {
public:
    static constexpr const char* kFullScreenSprite = "ad/fullscreen";

    explicit OverlayAdPresenter(engine::World& world) : world_(world) {}

    bool PresentFullScreen(const platform::AdCreative& creative,
                           std::function<void(platform::AdPlayback)> onPlayback) override;
    bool PresentingFullScreen() const override;
    void PresentView(platform::AdViewFormat format, const platform::AdCreative& creative,
                     platform::AdColor background) override;
    void DismissView(platform::AdViewFormat format) override;

private:
    engine::World& world_;
    engine::Ref<engine::GameObject> fullScreen_;
    std::map<platform::AdViewFormat, engine::Ref<engine::GameObject>> views_;
};
