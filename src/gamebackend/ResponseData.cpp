/*
 * Turns a cloud function's JSON answer into plain members and reads its text as a number. A member
 * of the wrong type is passed over, so its default stays.
 */
#include "gamebackend/ResponseData.h"

#include <charconv>

ResponseData ResponseData::From(const nlohmann::json& result) {
    // The result arrives as JSON; read it back through its text, as the record reader does.
    const nlohmann::json record = nlohmann::json::parse(result.dump(), nullptr, false);
    ResponseData response;
    if (!record.is_object()) return response;
    if (auto type = record.find("type"); type != record.end() && type->is_string()) response.type = *type;
    if (auto success = record.find("success"); success != record.end() && success->is_boolean())
        response.success = *success;
    // Null becomes empty and other non-text values keep their JSON text, so a bare 250 and "250"
    // both give Number 250.
    if (auto data = record.find("data"); data != record.end())
        response.data = data->is_string() ? data->get<std::string>() : (data->is_null() ? "" : data->dump());
    return response;
}

std::optional<int> ResponseData::Number() const {
    int value = 0;
    const char* end = data.data() + data.size();
    auto [stop, error] = std::from_chars(data.data(), end, value);
    // The whole text must be used up: "12a" stops at the a and gives nothing, while "-5" is
    // accepted.
    if (data.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}
