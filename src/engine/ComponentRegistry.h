#pragma once
// One registration table per component class: its name in content, the fields
// content may set, the operations buttons and animation events may bind to, and
// the named messages it answers. Each class fills its table once, in its own
// source file:
//
//   BW_REGISTER_COMPONENT(Spinner, "Spinner") {
//       r.Field("speed", &Spinner::speed);
//       r.Operation("Spin", &Spinner::Spin);
//       r.Message("OnHit", &Spinner::OnHit);
//   }
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <typeindex>
#include <vector>

#include "engine/DenseStore.h"
#include "engine/FieldCodec.h"

namespace engine {

class ComponentClass {
public:
    using FieldReader = std::function<FieldError(Component&, const Json&, FieldContext&)>;
    using FieldGetter = std::function<Json(const Component&)>;
    using Invoker = std::function<void(Component&, const Json& argument)>;

    ComponentClass(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}

    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    std::shared_ptr<Component> Create() const { return create_ ? create_() : nullptr; }
    bool creatable() const { return static_cast<bool>(create_); }

    // Looks in this table, then in the tables of the base classes.
    const FieldReader* FindField(std::string_view field) const;
    // The current value of a field, for fields whose type can be written as JSON.
    const FieldGetter* FindGetter(std::string_view field) const;
    const Invoker* FindOperation(std::string_view op) const;
    const Invoker* FindMessage(std::string_view message) const;
    std::vector<std::string> FieldNames() const;

private:
    template <class T>
    friend class ClassBuilder;
    const ComponentClass* Base() const;

    std::string name_;
    std::type_index type_;
    std::function<std::shared_ptr<Component>()> create_;
    std::vector<std::type_index> bases_;
    std::map<std::string, FieldReader, std::less<>> fields_;
    std::map<std::string, FieldGetter, std::less<>> getters_;
    std::map<std::string, Invoker, std::less<>> operations_;
    std::map<std::string, Invoker, std::less<>> messages_;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Get();

    ComponentClass& Add(std::string name, std::type_index type);
    const ComponentClass* Find(std::string_view name) const;
    const ComponentClass* Find(std::type_index type) const;
    const ComponentClass* ClassOf(const Component& component) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, std::unique_ptr<ComponentClass>, std::less<>> byName_;
    std::map<std::type_index, ComponentClass*> byType_;
};

namespace detail {
template <class A>
bool ArgumentFromJson(const Json& j, A& out) {
    if (j.is_null()) return false;
    FieldContext ctx;
    return !FieldCodec<A>::Read(j, out, ctx).has_value();
}

template <class T, class R, class... Args>
ComponentClass::Invoker MakeInvoker(R (T::*fn)(Args...)) {
    static_assert(sizeof...(Args) <= 1, "bindable operations take at most one argument");
    if constexpr (sizeof...(Args) == 0) {
        return [fn](Component& c, const Json&) { (static_cast<T&>(c).*fn)(); };
    } else {
        return [fn](Component& c, const Json& argument) {
            using A = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<Args...>>>;
            A value{};
            ArgumentFromJson(argument, value); // a missing argument passes the default value
            (static_cast<T&>(c).*fn)(value);
        };
    }
}
} // namespace detail

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ComponentClass& table) : table_(table) {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            table_.create_ = [] { return MakeComponent<T>(); };
    }

    // Fields and operations of a registered base class apply to this class too.
    template <class B>
    ClassBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        table_.bases_.push_back(std::type_index(typeid(B)));
        return *this;
    }

    template <class F>
    ClassBuilder& Field(const std::string& name, F T::*member) {
        table_.fields_[name] = [member](Component& c, const Json& j, FieldContext& ctx) {
            return FieldCodec<F>::Read(j, static_cast<T&>(c).*member, ctx);
        };
        if constexpr (std::is_same_v<F, Json> || nlohmann::detail::has_to_json<Json, F>::value)
            table_.getters_[name] = [member](const Component& c) { return Json(static_cast<const T&>(c).*member); };
        return *this;
    }

    // A field with its own reader, for values that need a conversion.
    ClassBuilder& Field(const std::string& name, std::function<FieldError(T&, const Json&, FieldContext&)> read) {
        table_.fields_[name] = [read](Component& c, const Json& j, FieldContext& ctx) {
            return read(static_cast<T&>(c), j, ctx);
        };
        return *this;
    }

    template <class M>
    ClassBuilder& Operation(const std::string& name, M fn) {
        table_.operations_[name] = detail::MakeInvoker(fn);
        return *this;
    }

    template <class M>
    ClassBuilder& Message(const std::string& name, M fn) {
        table_.messages_[name] = detail::MakeInvoker(fn);
        return *this;
    }

private:
    ComponentClass& table_;
};

template <class T>
class Registration {
public:
    Registration(const char* name, void (*fill)(ClassBuilder<T>&)) {
        ClassBuilder<T> builder(ComponentRegistry::Get().Add(name, std::type_index(typeid(T))));
        fill(builder);
    }
};

// A call set up in content: "on click, call Spin(3) on the Spinner of Panel/Wheel".
struct PersistentCall {
    Ref<GameObject> target;
    std::string targetPath;
    std::string component; // class name; empty: every component that has the method
    std::string method;
    Json argument; // null: pass the event's own value, if any

    // Calls the operation (or message) on the target; false if nothing answered.
    bool Invoke(const Json* eventValue = nullptr) const;
    // Why nothing would answer this call now (no target, no such component on it,
    // no such operation on the component); nothing when it would be answered.
    std::optional<std::string> Problem() const;
};

template <>
struct FieldCodec<PersistentCall> {
    static FieldError Read(const Json& j, PersistentCall& out, FieldContext& ctx);
};

// The value of a registered field of a component, if its type reads as JSON.
std::optional<Json> ReadField(const Component& component, std::string_view field);

// Sends a named message to every component of the object that registered it
// as a message or an operation. Returns whether any component answered.
bool SendMessageTo(GameObject& object, std::string_view message, const Json& argument = {});

} // namespace engine

#define BW_REGISTRATION_CONCAT2(a, b) a##b
#define BW_REGISTRATION_CONCAT(a, b) BW_REGISTRATION_CONCAT2(a, b)
#define BW_REGISTER_COMPONENT(Type, Name)                                                         \
    static void BW_REGISTRATION_CONCAT(bwFillTable_, __LINE__)(::engine::ClassBuilder<Type> & r); \
    static const ::engine::Registration<Type> BW_REGISTRATION_CONCAT(bwRegistration_, __LINE__)(  \
        Name, &BW_REGISTRATION_CONCAT(bwFillTable_, __LINE__));                                   \
    static void BW_REGISTRATION_CONCAT(bwFillTable_, __LINE__)([[maybe_unused]] ::engine::ClassBuilder<Type> & r)
