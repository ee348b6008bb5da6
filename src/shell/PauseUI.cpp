/*
 * Loads the scene named "map" when the Home operation is called.
 */
#include "shell/PauseUI.h"

#include "engine/ComponentRegistry.h"
#include "engine/World.h"

BW_REGISTER_COMPONENT(PauseUI, "PauseUI") { r.Operation("Home", &PauseUI::Home); }

void PauseUI::Home() { world().LoadScene(std::string("map")); }
