/*
 * Turns a disable into a delayed destroy, decided by the object's name.
 */
#include "shell/destroyClone.h"

#include "engine/ComponentRegistry.h"
#include "engine/World.h"

BW_REGISTER_COMPONENT(destroyClone, "destroyClone") {}

void destroyClone::OnDisable() {
    if (gameObject().name != "template") world().Destroy(gameObject(), kDelaySeconds);
}
