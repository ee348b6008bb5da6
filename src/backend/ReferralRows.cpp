/*
 * Builds the rows of three lists by copying templates. The public methods choose the template, the
 * container, the child that holds the text and the wording, and AddRow does the rest. No row count
 * is kept here: the caller supplies the index, which decides both the row's name and its place.
 */
#include "backend/ReferralRows.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/World.h"

ReferralRows* ReferralRows::Instance() { return engine::World::Current().Instance<ReferralRows>(); }

void ReferralRows::Awake() {
    // The first instance stays registered; a later one removes itself.
    if (!world().RegisterInstance(*this)) world().Destroy(*this);
}

void ReferralRows::OnDestroy() { world().ClearInstance(*this); }

void ReferralRows::InviteEntriesInTable(std::string email, int i) {
    AddRow(templateForInvites.get(), containerForInvites.get(), "emailText", InviteText(email), i);
}

void ReferralRows::InviteEntriesInTableNoti(std::string email, int i) {
    AddRow(templateForReferralHistoryNoti.get(), containerForReferralHistoryNoti.get(), "emailText", InviteText(email),
           i);
}

void ReferralRows::ReferralHistoryEntriesInTable(std::string email, int amount, int i) {
    // The label in this template has a child name of its own, unlike the two invite lists, which
    // share "emailText".
    AddRow(templateForReferralHistory.get(), containerForReferralHistory.get(), "referralHistoryText",
           RewardText(email, amount), i);
}

// Hide the template, copy it under the container as "Row<i>" at row i, set its text, show it.
void ReferralRows::AddRow(engine::GameObject* rowTemplate, engine::GameObject* container, const char* child,
                          const std::string& text, int i) {
    if (!rowTemplate) return;
    // The template is hidden before it is copied, and the copy is shown last, after its name,
    // place and text are set.
    rowTemplate->SetActive(false);
    auto copy = world().Clone(*rowTemplate, container);
    if (!copy.ok()) return engine::Log::Error(copy.error());
    engine::GameObject& row = *copy.value();
    row.name = "Row" + std::to_string(i);
    // Rows run downwards from the anchor: row 0 stays at 0 and row 3 sits at -510.
    if (auto* rect = row.GetComponent<engine::RectTransform>())
        rect->anchoredPosition = {0, -kRowSpacing * static_cast<float>(i)};
    // When the child or its Text is missing, the row still appears, with the template's own text.
    if (auto* found = row.transform().Find(child))
        if (auto* label = found->gameObject().GetComponent<engine::Text>()) label->text = text;
    row.SetActive(true);
}

BW_REGISTER_COMPONENT(ReferralRows, "ReferralRows") {
    r.Field("templateForInvites", &ReferralRows::templateForInvites);
    r.Field("containerForInvites", &ReferralRows::containerForInvites);
    r.Field("templateForReferralHistory", &ReferralRows::templateForReferralHistory);
    r.Field("containerForReferralHistory", &ReferralRows::containerForReferralHistory);
    r.Field("templateForReferralHistoryNoti", &ReferralRows::templateForReferralHistoryNoti);
    r.Field("containerForReferralHistoryNoti", &ReferralRows::containerForReferralHistoryNoti);
}
