#include "combat/throwing_script.h"

#include "platform/anim/animation.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "platform/ui/image.h"

namespace convoy {

void ThrowingScript::Start() {
    anim = GetComponent<Animation>();
}

void ThrowingScript::Update() {
    if (!isThrowing) return;
    if (Animation* a = anim.get())
        a->PlayQueued("Fire");
    else
        Debug::LogWarning("ThrowingScript on \"" + gameObject().Path() + "\": no Animation");
    isThrowing = false;
}

void ThrowingScript::SetThrowButton(bool val) {
    isThrowing = val;
}

void ThrowingScript::SetCastingImage() {
    if (Image* aim = aimImage.get()) aim->SetEnabled(true);
}

void ThrowingScript::Throw() {
    Transform* from = objectStartPosition.get();
    Transform* to = objectTargetPosition.get();
    GameObject* original = throwObjectTemplate.get();
    if (!from || !to || !original) {
        Debug::LogWarning("ThrowingScript on \"" + gameObject().Path() +
                          "\": template, start or target not set");
        return;
    }
    GameObject* thrown = Instantiate(original, from->position(), Quaternion::identity());
    if (auto* body = thrown->GetComponent<Rigidbody>())
        body->AddForce((to->position() - from->position()) * throwForce);
    else
        Debug::LogWarning("ThrowingScript: the thrown \"" + thrown->name + "\" has no Rigidbody");
    StartCoroutine(WaitALittle(thrown), "WaitALittle");
    if (Image* aim = aimImage.get()) aim->SetEnabled(false);
}

Routine ThrowingScript::WaitALittle(ObjectRef objectThrown) {
    if (GameObject* hand = objectInHand.get()) hand->SetActive(false);
    co_await Wait(kColliderDelay);
    if (GameObject* thrown = objectThrown.get())
        if (auto* collider = thrown->GetComponent<Collider>()) collider->SetEnabled(true);
    co_await Wait(kHandEmpty);
    if (GameObject* hand = objectInHand.get()) hand->SetActive(true);
}

CONVOY_COMPONENT(ThrowingScript) {
    t.field("aimImage", &ThrowingScript::aimImage, "the aim shown while casting");
    t.field("objectInHand", &ThrowingScript::objectInHand, "the object shown in the hand");
    t.field("throwObjectTemplate", &ThrowingScript::throwObjectTemplate,
            "what is thrown (Rigidbody, a Collider that starts disabled)");
    t.field("objectStartPosition", &ThrowingScript::objectStartPosition, "where throws leave");
    t.field("objectTargetPosition", &ThrowingScript::objectTargetPosition,
            "where throws are aimed");
    t.field("throwForce", &ThrowingScript::throwForce,
            "force per metre from start to target, over one physics step");
    t.field("isThrowing", &ThrowingScript::isThrowing,
            "the throw clip is asked for (queued on the next frame)");
    t.field("anim", &ThrowingScript::anim, "the clip animation, found at start");
    t.op("SetThrowButton", &ThrowingScript::SetThrowButton,
         "asks for the throw clip (true) or withdraws the request");
    t.op("SetCastingImage", &ThrowingScript::SetCastingImage, "shows the aim");
    t.op("Throw", &ThrowingScript::Throw, "releases a copy of the thrown object toward the target");
}

}  // namespace convoy
