#pragma once
// What a component implements to hear about contact areas touching its object.
// The physics system calls every enabled listener on both objects of a pair:
// Enter on the first physics step the two areas overlap, Stay on every later
// step, Exit on the first step they no longer do, or at once when one area is
// disabled, deactivated or destroyed. A pair where either side is a trigger gets
// the Trigger calls; a pair of solid areas gets the Collision calls.
//
//   class RocketTrigger : public Component, public ContactListener {
//       void OnTriggerEnter2D(Collider2D& other) override { CheckItem(other); }
//   };
namespace engine {

class Collider2D;

class ContactListener {
public:
    virtual ~ContactListener() = default;

    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

    virtual void OnCollisionEnter2D(Collider2D& /*other*/) {}
    virtual void OnCollisionStay2D(Collider2D& /*other*/) {}
    virtual void OnCollisionExit2D(Collider2D& /*other*/) {}
};

} // namespace engine
