/*
 * Opens the popup named "coins_shop" through the popup manager; while there is no manager, a press
 * does nothing.
 */
#include "backend/CoinShopButton.h"

#include "engine/ComponentRegistry.h"
#include "screens/PopupManager.h"

void CoinShopButton::OpenShop() {
    if (auto* popups = Zephrane::Scripts::Popups::PopupManager::Instance()) popups->Show("coins_shop");
}

BW_REGISTER_COMPONENT(CoinShopButton, "CoinShopButton") { r.Operation("OpenShop", &CoinShopButton::OpenShop); }
