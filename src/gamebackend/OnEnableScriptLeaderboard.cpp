/*
 * Fires layout-bound events when the component is enabled, disabled or told to through its
 * operations, and runs a separate finale. RigidBodyOn waits half a second, WaitFor starts the
 * Finale coroutine, and that frees the body, turns on the animator and sends "GameOver" five
 * seconds later.
 */
#include "gamebackend/OnEnableScriptLeaderboard.h"

#include "engine/Animator.h"
#include "engine/ComponentRegistry.h"
#include "engine/Rigidbody2D.h"
#include "engine/World.h"

BW_REGISTER_COMPONENT(OnEnableScriptLeaderboard, "OnEnableScriptLeaderboard") {
    r.Field("DelayTime", &OnEnableScriptLeaderboard::DelayTime);
    r.Field("InvokeFunc", &OnEnableScriptLeaderboard::InvokeFunc);
    r.Field("InvokeDisFunc", &OnEnableScriptLeaderboard::InvokeDisFunc);
    r.Field("OnAnimCompleteEvent", &OnEnableScriptLeaderboard::OnAnimCompleteEvent);
    r.Operation("InvokeStart", &OnEnableScriptLeaderboard::InvokeStart);
    r.Operation("OnCompleteScene", &OnEnableScriptLeaderboard::OnCompleteScene);
    r.Operation("RigidBodyOn", &OnEnableScriptLeaderboard::RigidBodyOn);
    r.Operation("WaitFor", &OnEnableScriptLeaderboard::WaitFor);
    r.Operation("DestroyObject", &OnEnableScriptLeaderboard::DestroyObject);
}

void OnEnableScriptLeaderboard::OnEnable() {
    Invoke([this] { InvokeStart(); }, DelayTime);
}
void OnEnableScriptLeaderboard::OnDisable() { InvokeDisFunc.Invoke(); }
void OnEnableScriptLeaderboard::InvokeStart() { InvokeFunc.Invoke(); }
void OnEnableScriptLeaderboard::OnCompleteScene() { OnAnimCompleteEvent.Invoke(); }
void OnEnableScriptLeaderboard::RigidBodyOn() {
    Invoke([this] { WaitFor(); }, 0.5f);
}
void OnEnableScriptLeaderboard::WaitFor() { StartCoroutine(Finale()); }
// Turns off this component only; the object itself is not destroyed.
void OnEnableScriptLeaderboard::DestroyObject() { SetEnabled(false); }

engine::Routine OnEnableScriptLeaderboard::Finale() {
    // Either component may be absent: its step is then skipped, and the wait and the message still
    // follow.
    if (auto* body = gameObject().GetComponent<engine::Rigidbody2D>()) body->SetKinematic(false);
    if (auto* animator = gameObject().GetComponent<engine::Animator>()) animator->SetEnabled(true);
    co_await engine::WaitForSeconds(5.0f);
    engine::SendMessageTo(gameObject(), "GameOver");
}
