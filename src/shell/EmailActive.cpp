/*
 * Sets its own object active again on each Update call.
 */
#include "shell/EmailActive.h"

#include "engine/ComponentRegistry.h"

BW_REGISTER_COMPONENT(EmailActive, "EmailActive") {}

void EmailActive::Update() { gameObject().SetActive(true); }
