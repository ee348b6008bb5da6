/*
 * Changes the size of rows found by the "history" tag across the world, not just among this row's
 * siblings.
 */
#include "shell/NotificationExpand.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/World.h"

namespace {

// Writes the whole size, so the width component becomes 100 along with the new height.
void Resize(engine::GameObject& row, float height) {
    if (auto* rect = row.GetComponent<engine::RectTransform>()) rect->sizeDelta = {100, height};
}

} // namespace

void NotificationExpand::Expand() {
    // The list is rebuilt on each call, so expanding twice does not enter a row twice.
    belowObjects.clear();
    for (auto* row : world().FindGameObjectsWithTag("history")) {
        if (row == &gameObject()) continue;
        belowObjects.push_back(row);
        Resize(*row, topValue);
    }
}

// Searches by tag again instead of using belowObjects, so this row and rows added since Expand are
// reset too.
void NotificationExpand::Collapse() {
    for (auto* row : world().FindGameObjectsWithTag("history")) Resize(*row, defaultHeight);
}

BW_REGISTER_COMPONENT(NotificationExpand, "NotificationExpand") {
    r.Field("expandHeight", &NotificationExpand::expandHeight);
    r.Field("defaultHeight", &NotificationExpand::defaultHeight);
    r.Field("topValue", &NotificationExpand::topValue);
    r.Operation("Expand", &NotificationExpand::Expand);
    r.Operation("Collapse", &NotificationExpand::Collapse);
}
