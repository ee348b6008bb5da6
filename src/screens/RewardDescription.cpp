/*
 * Reads one reward entry key by key, giving each value to the codec of its type and stopping at
 * the first error.
 */
#include "screens/RewardDescription.h"

namespace engine {

FieldError FieldCodec<Zephrane::Scripts::Popups::RewardDescription>::Read(
    const Json& j, Zephrane::Scripts::Popups::RewardDescription& out, FieldContext& ctx) {
    if (!j.is_object()) return detail::Expected("an object", j);
    // Keys that are absent leave their fields in out unchanged.
    for (const auto& [key, value] : j.items()) {
        FieldError error;
        if (key == "rewardType")
            error = ReadNamedEnum(value, out.rewardType, Zephrane::Scripts::Popups::kRewardTypeNames);
        else if (key == "icon") error = FieldCodec<Ref<GameObject>>::Read(value, out.icon, ctx);
        else if (key == "description") error = FieldCodec<std::string>::Read(value, out.description, ctx);
        else error = "unknown field";
        // The key goes in front, as in "title: unknown field".
        if (error) return key + ": " + *error;
    }
    return {};
}

} // namespace engine
