#pragma once
// The menu of the home screen "main": Play goes where the settings' map type says.
#include "screens/Popup.h"

namespace Zephrane::Scripts::Popups {

class MainMenu : public Popup {
public:
    void StartGame();
};

} // namespace Zephrane::Scripts::Popups
