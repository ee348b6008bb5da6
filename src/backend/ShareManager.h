#pragma once
// Sharing an invitation and the invitation milestones. The invitation text
// names the game and links its page in the app store; the milestones unlock
// as "TotalInvited" (the accepted invites) reaches each count.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Text;
}

class ShareManager : public engine::Component {
public:
    static constexpr const char* kChooserTitle = "Share via";

    std::vector<engine::Ref<engine::GameObject>> Locks;
    std::vector<int> RewardSats; // invitation counts of the milestones
    engine::Ref<engine::Text> TotalInvitedTxt;
    int currentTarget = 0;
    // The app's product name and package identifier, and the store's page address before the identifier.
    std::string productName = "Brindlewick";
    std::string packageIdentifier = "com.brindlewick.game";
    std::string storePageAddress = "https://play.google.com/store/apps/details?id=";

    static ShareManager* Instance();

    void Awake() override;
    void Start() override { UpdateStatus(); }
    void OnDestroy() override;

    void ShareBtn();
    void ShareTextAndURL(std::string text, std::string url);
    void UpdateStatus();

    // "Hello, This is " + the product name.
    std::string InvitationText() const { return "Hello, This is " + productName; }
    std::string StorePage() const { return storePageAddress + packageIdentifier; }
};
