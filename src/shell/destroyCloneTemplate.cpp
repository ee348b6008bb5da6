/*
 * Destroys its own object after a short delay along two paths: OnDisable spares an object named
 * "template", while DestroyTemplate checks no name and so removes the template as well.
 */
#include "shell/destroyCloneTemplate.h"

#include "engine/ComponentRegistry.h"
#include "engine/World.h"

BW_REGISTER_COMPONENT(destroyCloneTemplate, "destroyCloneTemplate") {
    r.Operation("DestroyTemplate", &destroyCloneTemplate::DestroyTemplate);
}

destroyCloneTemplate* destroyCloneTemplate::Instance() {
    return engine::World::Current().FindObjectOfType<destroyCloneTemplate>(true);
}

void destroyCloneTemplate::OnDisable() {
    if (gameObject().name != "template") world().Destroy(gameObject(), kDelaySeconds);
}

void destroyCloneTemplate::DestroyTemplate() { world().Destroy(gameObject(), kDelaySeconds); }
