/*
 * Turns an ad creative into objects of the game world. The PNG is stored as a runtime image under
 * a fixed sprite name, then a prefab is instantiated and marked to outlive scene changes. A
 * full-screen ad is handed to its AdOverlay together with the playback callback, while banners and
 * medium rectangles are sized and coloured here. The refs kept to these objects decide what counts
 * as being on screen.
 */
#include "ads/OverlayAdPresenter.h"

#include "ads/AdOverlay.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/RuntimeImages.h"
#include "engine/Transform.h"
#include "engine/World.h"

using platform::AdViewFormat;

namespace {

// One name per format, used both to store the picture and to point the Image at it, so a banner
// and a medium rectangle never share a picture.
const char* ViewSprite(AdViewFormat format) { return format == AdViewFormat::Banner ? "ad/banner" : "ad/mrec"; }

// The network's sizes are device points; the canvas is 720 wide, so twice as large.
engine::Vec2 ViewSize(AdViewFormat format, const platform::AdCreative& creative) {
    // Each side falls back on its own when the network gives no positive size. A 320 x 50 banner
    // becomes 640 x 100, the same as the fallback.
    const float w = creative.width > 0 ? creative.width * 2.0f : (format == AdViewFormat::Banner ? 640.0f : 600.0f);
    const float h = creative.height > 0 ? creative.height * 2.0f : (format == AdViewFormat::Banner ? 100.0f : 500.0f);
    return {w, h};
}

template <class T>
T* Below(engine::GameObject& root, const char* path) {
    // A missing child or component gives null, and PresentView then skips just that piece of the
    // layout.
    engine::Transform* child = root.transform().Find(path);
    return child ? child->gameObject().GetComponent<T>() : nullptr;
}

} // namespace

bool OverlayAdPresenter::PresentingFullScreen() const { return fullScreen_.get() != nullptr; }

bool OverlayAdPresenter::PresentFullScreen(const platform::AdCreative& creative,
                                           std::function<void(platform::AdPlayback)> onPlayback) {
    // Refuse before storing the picture: every full-screen ad uses the same sprite name, so a
    // later check would put the new picture under the running ad.
    if (PresentingFullScreen()) return false;
    if (!engine::RuntimeImages::Get().Put(kFullScreenSprite, creative.png)) {
        engine::Log::Warning("ad creative: not a PNG the game can show");
        return false;
    }
    auto made = world_.Instantiate("Prefabs/AdOverlay");
    if (!made) {
        engine::Log::Error(made.error());
        return false;
    }
    engine::GameObject* overlay = made.value();
    world_.DontDestroyOnLoad(*overlay);
    auto* player = overlay->GetComponent<AdOverlay>();
    if (!player) return false;
    player->Begin(creative, kFullScreenSprite, std::move(onPlayback));
    // From here on PresentingFullScreen answers true, for as long as the ref still finds the
    // overlay.
    fullScreen_ = overlay->ref();
    return true;
}

void OverlayAdPresenter::PresentView(AdViewFormat format, const platform::AdCreative& creative,
                                     platform::AdColor background) {
    if (!engine::RuntimeImages::Get().Put(ViewSprite(format), creative.png)) return;
    // An unseen format gets an empty ref here. A view that is still there is reused, so a new
    // creative restyles it instead of stacking a second one.
    engine::GameObject* view = views_[format].get();
    if (!view) {
        auto made = world_.Instantiate("Prefabs/AdView");
        if (!made) return engine::Log::Error(made.error());
        view = made.value();
        world_.DontDestroyOnLoad(*view);
        views_[format] = view->ref();
    }
    const engine::Vec2 size = ViewSize(format, creative);
    // A banner's strip spans the screen; a medium rectangle's frame hugs it.
    const float panelWidth = format == AdViewFormat::Banner ? 720.0f : size.x + 20;
    if (auto* panel = Below<engine::RectTransform>(*view, "Background")) panel->sizeDelta = {panelWidth, size.y + 20};
    if (auto* fill = Below<engine::Image>(*view, "Background"))
        fill->color = engine::Color::FromBytes(background.r, background.g, background.b, background.a);
    // The picture's size is given as a difference from the panel's. A 640 x 100 banner has a 720 x
    // 120 panel, so -80 and -20 lead back to 640 x 100.
    if (auto* picture = Below<engine::RectTransform>(*view, "Background/Creative"))
        picture->sizeDelta = {size.x - panelWidth, -20};
    if (auto* image = Below<engine::Image>(*view, "Background/Creative")) image->sprite = ViewSprite(format);
}

void OverlayAdPresenter::DismissView(AdViewFormat format) {
    // The entry goes even when the object is already gone, and the next PresentView builds a new
    // view.
    if (engine::GameObject* view = views_[format].get()) world_.Destroy(*view);
    views_.erase(format);
}
