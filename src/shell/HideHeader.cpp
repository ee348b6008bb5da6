/*
 * Hides the header on enable and again on each update while the flag is set, and shows it on
 * disable, whatever its state was before.
 */
#include "shell/HideHeader.h"

#include "engine/ComponentRegistry.h"

BW_REGISTER_COMPONENT(HideHeader, "HideHeader") { r.Field("headerBG", &HideHeader::headerBG); }

void HideHeader::OnEnable() {
    ShowHeader(false);
    thisEnabled = true;
}

void HideHeader::OnDisable() {
    ShowHeader(true);
    thisEnabled = false;
}

void HideHeader::Update() {
    if (thisEnabled) ShowHeader(false);
}

void HideHeader::ShowHeader(bool shown) {
    if (engine::GameObject* header = headerBG.get()) header->SetActive(shown);
}
