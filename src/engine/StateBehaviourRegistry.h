#pragma once
// The state behaviour classes by name, with the content fields each reads:
//
//   BW_REGISTER_STATE_BEHAVIOUR(AutomaticBlinkerBehaviour, "AutomaticBlinkerBehaviour") {
//       r.Field("blinkMaxTime", &AutomaticBlinkerBehaviour::blinkMaxTime);
//   }
//
// A controller attaches one to a state as {"type": "AutomaticBlinkerBehaviour", "blinkMaxTime": 3}.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/FieldCodec.h"
#include "engine/Result.h"
#include "engine/StateBehaviour.h"

namespace engine {

class StateBehaviourRegistry {
public:
    using FieldReader = std::function<FieldError(StateBehaviour&, const Json&)>;
    struct Class {
        std::function<std::unique_ptr<StateBehaviour>()> create;
        std::map<std::string, FieldReader, std::less<>> fields;
    };

    static StateBehaviourRegistry& Get();
    Class& Add(const std::string& name);
    const Class* Find(std::string_view name) const;

    // Makes the behaviour a description names and sets its fields. The error
    // starts with the field it is about, to follow the description's own place:
    // ".type: unknown state behaviour \"X\"", ".blinkMaxTime: expected a number".
    Result<std::unique_ptr<StateBehaviour>> Create(const Json& description) const;

    template <class T>
    class Builder {
    public:
        explicit Builder(Class& table) : table_(table) {
            table_.create = [] { return std::make_unique<T>(); };
        }
        template <class F>
        Builder& Field(const std::string& name, F T::*member) {
            table_.fields[name] = [member](StateBehaviour& b, const Json& j) {
                FieldContext ctx;
                return FieldCodec<F>::Read(j, static_cast<T&>(b).*member, ctx);
            };
            return *this;
        }

    private:
        Class& table_;
    };

    template <class T>
    struct Registration {
        Registration(const char* name, void (*fill)(Builder<T>&)) {
            Builder<T> builder(Get().Add(name));
            fill(builder);
        }
    };

private:
    std::map<std::string, Class, std::less<>> classes_;
};

} // namespace engine

#define BW_REGISTER_STATE_BEHAVIOUR(Type, Name)                                                                \
    static void BW_SB_CONCAT(bwFillBehaviour_, __LINE__)(::engine::StateBehaviourRegistry::Builder<Type> & r); \
    static const ::engine::StateBehaviourRegistry::Registration<Type> BW_SB_CONCAT(bwBehaviour_, __LINE__)(    \
        Name, &BW_SB_CONCAT(bwFillBehaviour_, __LINE__));                                                      \
    static void BW_SB_CONCAT(bwFillBehaviour_,                                                                 \
                             __LINE__)([[maybe_unused]] ::engine::StateBehaviourRegistry::Builder<Type> & r)
#define BW_SB_CONCAT2(a, b) a##b
#define BW_SB_CONCAT(a, b) BW_SB_CONCAT2(a, b)
