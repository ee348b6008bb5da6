/*
 * Switches between the account panels, which are direct lookups by name under this object's
 * transform. Open hides the other listed panels before showing the requested one; a name outside
 * kPanels can still be shown, but a later Open won't hide it.
 */
#include "backend/AccountPanels.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"

namespace {

constexpr const char* kPanels[] = {"LoginPanel", "RegisterPanel", "ForgotPanel", "AccountPanel", "InboxPanel"};

} // namespace

void AccountPanels::Open(std::string panel) {
    for (const char* name : kPanels)
        if (name != panel)
            if (auto* other = transform().Find(name)) other->gameObject().SetActive(false);
    if (auto* shown = transform().Find(panel)) shown->gameObject().SetActive(true);
}

void AccountPanels::Close(std::string panel) {
    if (auto* hidden = transform().Find(panel)) hidden->gameObject().SetActive(false);
}

BW_REGISTER_COMPONENT(AccountPanels, "AccountPanels") {
    r.Operation("Open", &AccountPanels::Open);
    r.Operation("Close", &AccountPanels::Close);
}
