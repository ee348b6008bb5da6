#pragma once
// The account screens' navigation: one panel at a time (log in, create an
// account, forgotten password, account, messages). Open hides the others and
// shows the named child; Close hides it.
#include <string>

#include "engine/Component.h"

class AccountPanels : public engine::Component {
public:
    void Open(std::string panel);
    void Close(std::string panel);
};
