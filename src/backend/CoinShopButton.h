#pragma once
// The "+" beside the coin counter: opens the screen's coin shop popup.
#include "engine/Component.h"

class CoinShopButton : public engine::Component {
public:
    void OpenShop();
};
