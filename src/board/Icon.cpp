/*
 * Shows on a piece the picture chosen by two numbers: the set told by the piece's match event and
 * the colour told by its colour part. Listeners keep the last value of each, and every change they
 * take draws again from the pair.
 */
#include "board/Icon.h"

#include "board/ColorComponent.h"
#include "board/Item.h"
#include "engine/ComponentRegistry.h"
#include "engine/SpriteRenderer.h"

namespace Zephrane::Scripts::Items {

void Icon::Awake() {
    spriteRenderer = GetComponent<engine::SpriteRenderer>();
    colorComponent = GetComponent<ColorComponent>();
    item = gameObject().GetComponentInParent<Item>();
}

// Listeners end when the piece goes back to the pool, so they are made anew each time it comes out.
void Icon::OnEnable() {
    if (item) {
        item->OnMatch.Subscribe(*this, [this](int n) {
            if (n == iconNum) return;
            iconNum = n;
            Show();
        });
        item->OnSetLayer.Subscribe(*this, [this](int order) {
            if (spriteRenderer && spriteRenderer->GetComponent<Item>() == nullptr) spriteRenderer->sortingOrder = order;
        });
    }
    if (colorComponent)
        colorComponent->OnColorChanged.Subscribe(*this, [this](int c) {
            color = c;
            Show();
        });
    // A piece that comes back starts from set 0 and the part's present colour, since no event need
    // come to tell either.
    iconNum = 0;
    color = colorComponent ? colorComponent->color : 0;
    Show();
}

void Icon::Show() {
    // A set or colour outside the loaded lists leaves the last picture standing.
    if (!spriteRenderer || iconNum < 0 || iconNum >= static_cast<int>(sprites.size())) return;
    const auto& set = sprites[static_cast<std::size_t>(iconNum)]._sprites;
    if (color < 0 || color >= static_cast<int>(set.size())) return;
    spriteRenderer->sprite = set[static_cast<std::size_t>(color)];
}

BW_REGISTER_COMPONENT(Icon, "Icon") {
    r.Field("sprites", [](Icon& icon, const engine::Json& j, engine::FieldContext& ctx) -> engine::FieldError {
        // Read into a local list first, so a bad field leaves the old sets whole.
        std::vector<std::vector<std::string>> sets;
        if (auto e = engine::FieldCodec<std::vector<std::vector<std::string>>>::Read(j, sets, ctx)) return e;
        icon.sprites.clear();
        for (auto& s : sets) icon.sprites.push_back(SpriteIcon{std::move(s)});
        return {};
    });
}

} // namespace Zephrane::Scripts::Items
