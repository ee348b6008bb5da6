/*
 * Switches a star's lit picture on with a scale tween and off again; the picture's active flag is
 * the only state kept.
 */
#include "level/GUIStar.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/TweenManager.h"

namespace Zephrane::Scripts::GameGUI {

void GUIStar::Show() {
    engine::GameObject* lit = star.get();
    if (!lit || lit->activeSelf()) return;
    lit->SetActive(true);
    engine::Transform& t = lit->transform();
    // Read before the shrink to a fifth, since it is the size the tween returns to.
    const engine::Vec3 rest = t.localScale;
    t.localScale = rest * 0.2f;
    engine::TweenManager::Of(world()).Scale(t, rest, 0.35f).SetEase(engine::Ease::OutBack);
}

void GUIStar::Hide() {
    if (engine::GameObject* lit = star.get()) {
        // Show takes the scale it finds as the full size, so a half-grown one must not be left
        // behind.
        engine::TweenManager::Of(world()).Kill(lit->transform(), true);
        lit->SetActive(false);
    }
}

bool GUIStar::isShown() const {
    const engine::GameObject* lit = star.get();
    return lit && lit->activeSelf();
}

BW_REGISTER_COMPONENT(GUIStar, "GUIStar") {
    r.Field("star", &GUIStar::star);
    r.Operation("Show", &GUIStar::Show);
    r.Operation("Hide", &GUIStar::Hide);
}

} // namespace Zephrane::Scripts::GameGUI
