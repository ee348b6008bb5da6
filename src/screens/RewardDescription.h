#pragma once
// One entry of a reward popup: the kind of reward, the picture shown for it
// and the words under it. Content writes it as
//   { "rewardType": "Life", "icon": "Panel/Icons/Life", "description": "A full set of lives!" }
#include <string>

#include "engine/FieldCodec.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "screens/RewardTypes.h"

namespace Zephrane::Scripts::Popups {

struct RewardDescription {
    RewardTypes rewardType = RewardTypes::Life;
    engine::Ref<engine::GameObject> icon;
    std::string description;
};

} // namespace Zephrane::Scripts::Popups

namespace engine {

template <>
struct HasOwnCodec<Zephrane::Scripts::Popups::RewardDescription> : std::true_type {};

template <>
struct FieldCodec<Zephrane::Scripts::Popups::RewardDescription> {
    static FieldError Read(const Json& j, Zephrane::Scripts::Popups::RewardDescription& out, FieldContext& ctx);
};

} // namespace engine
