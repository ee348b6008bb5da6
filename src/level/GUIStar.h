#pragma once
// One star mark on the progress bar: its lit picture shows once the score has
// reached the mark's threshold and the flying star has landed on it.
#include "engine/Component.h"
#include "engine/Ref.h"

namespace Zephrane::Scripts::GameGUI {

class GUIStar : public engine::Component {
public:
    engine::Ref<engine::GameObject> star;

    // Lights the mark, with a little pop, unless it is lit already.
    void Show();
    void Hide();
    bool isShown() const;
};

} // namespace Zephrane::Scripts::GameGUI
