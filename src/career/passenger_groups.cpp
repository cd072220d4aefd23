#include "career/passenger_groups.h"

#include "navigation/check_point_nav.h"
#include "navigation/player_stats.h"
#include "platform/anim/animator.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/ui/text.h"

namespace convoy {

namespace {
constexpr float kArrive = 1.0f;
constexpr float kCheckInSpeed = 1.0f;
constexpr float kScale = 0.4f;
constexpr double kGap = 1.0;

PlayerStats* StatsOf(const ObjectRef& player) {
    GameObject* go = player.get();
    return go ? go->GetComponent<PlayerStats>() : nullptr;
}

void PointArrow(const ObjectRef& player, GameObject* target) {
    if (CheckPointNav* nav = CheckPointNav::Of(player.get()))
        if (nav->CheckPointToTarget.get() != target) nav->CheckPointToTarget = target;
}

void Write(Text* label, const std::string& text) {
    if (label) label->SetText(text);
}

bool Within(GameObject* person, const Transform* point, float distance) {
    return person && point &&
           Vector3::Distance(person->transform().position(), point->position()) < distance;
}
}  // namespace

std::vector<ObjectRef> SpawnHiddenGroup(const std::vector<ObjectRef>& templates, const Vector3& at,
                                        const std::string& owner) {
    std::vector<ObjectRef> people;
    for (size_t i = 0; i < templates.size(); ++i) {
        GameObject* tmpl = templates[i].get();
        if (!tmpl) {
            Debug::LogWarning(owner + ": person template " + std::to_string(i) + " missing");
            people.emplace_back();
            continue;
        }
        GameObject* p = Instantiate(tmpl, at, Quaternion::identity());
        p->name = tmpl->name + " " + std::to_string(i + 1);
        p->transform().SetLocalScale(Vector3::one() * kScale);
        p->SetActive(false);
        people.emplace_back(p);
    }
    return people;
}

void WalkPersonTo(GameObject* person, const Transform* to) {
    if (!person || !to) return;
    if (!person->activeSelf()) person->SetActive(true);
    Vector3 d = to->position() - person->transform().position();
    d.y = 0;
    if (d.sqrMagnitude() > 1e-6f) person->transform().SetRotation(Quaternion::LookRotation(d));
    if (auto* agent = person->GetComponent<NavMeshAgent>()) {
        agent->isStopped = false;
        agent->SetDestination(to->position());
    } else {
        Debug::LogWarning("\"" + person->Path() + "\" has no NavMeshAgent to walk with");
    }
    if (auto* a = person->GetComponent<Animator>()) a->SetTrigger("IsWalking");
}

// ---- Passenger -------------------------------------------------------------------------------

void Passenger::Start() {
    Transform* start = StartPoint.get();
    All_AI_Passenger =
        SpawnHiddenGroup(All_AI_Passenger, start ? start->position() : transform().position(),
                         "Passenger \"" + gameObject().Path() + "\"");
    PointArrow(PlayerCharacter, &gameObject());
}

void Passenger::OnTriggerStay(Collider& other) {
    if (!other.CompareTag("Player") || checkedIN) return;
    GameObject* player = PlayerCharacter.get();
    auto* body = player ? player->GetComponent<Rigidbody>() : nullptr;
    if (!body || body->velocity.magnitude() > kCheckInSpeed) return;
    // The bus itself must stand in the stop's box, not only touch the volume.
    auto* box = gameObject().GetComponent<Collider>();
    if (!box || !box->bounds().Contains(player->transform().position())) return;
    Debug::Log("Passenger: " + other.tag());
    Debug::Log("big rig slow enough");
    Debug::Log("big rig sending passengeres");
    StartCoroutine(SendPassengers(), "SendPassengers");
    checkedIN = true;
    const int group = int(All_AI_Passenger.size());
    if (PlayerStats* stats = StatsOf(PlayerCharacter)) {
        stats->TotalPassangers += group;
        stats->SCORE += 100 * group;
        Write(Passanger.get(), std::to_string(stats->TotalPassangers));
    }
}

Routine Passenger::SendPassengers() {
    IsAIAlive = true;
    std::vector<ObjectRef> people = All_AI_Passenger;
    for (ObjectRef& p : people) {
        WalkPersonTo(p.get(), BusEntryPoint.get());
        co_await Wait(kGap);
    }
}

void Passenger::FixedUpdate() {
    for (ObjectRef& p : All_AI_Passenger) {
        if (!p || !p->activeInHierarchy() || !Within(p.get(), BusEntryPoint.get(), kArrive))
            continue;
        Destroy(p.get());
        p = nullptr;
        passangers_in += 1;
    }
    if (checkedIN && !boarded_ && passangers_in >= int(All_AI_Passenger.size())) {
        boarded_ = true;
        Debug::Log("Passenger: the group at \"" + gameObject().Path() + "\" is on board");
        BoardedEvents.Invoke();
    }
}

// ---- PassangerDropLocation -------------------------------------------------------------------

void PassangerDropLocation::Start() {
    Transform* entry = BusEntryPoint.get();
    All_AI_Passangers =
        SpawnHiddenGroup(All_AI_Passangers, entry ? entry->position() : transform().position(),
                         "PassangerDropLocation \"" + gameObject().Path() + "\"");
}

void PassangerDropLocation::OnTriggerStay(Collider& other) {
    if (checkedIN || other.gameObject().name != "Big Rig") return;
    auto* body = other.gameObject().GetComponent<Rigidbody>();
    if (!body || body->velocity.magnitude() > kCheckInSpeed) return;
    body->isKinematic = true;
    heldBody_ = &other.gameObject();
    StartCoroutine(LetPassengersOff(), "LetPassengersOff");
    checkedIN = true;
    Debug::Log("PassangerDropLocation: the bus stops at \"" + gameObject().Path() + "\"");
}

Routine PassangerDropLocation::LetPassengersOff() {
    co_await Wait(kGap);
    IsAIAlive = true;
    std::vector<ObjectRef> people = All_AI_Passangers;
    for (ObjectRef& p : people) {
        if (GameObject* person = p.get()) {
            if (Transform* entry = BusEntryPoint.get())
                person->transform().SetPosition(entry->position());
            WalkPersonTo(person, StartPoint.get());
        }
        co_await Wait(kGap);
    }
}

void PassangerDropLocation::FixedUpdate() {
    PointArrow(PlayerCharacter, &gameObject());
    const int group = int(All_AI_Passangers.size());
    bool arrived = false;
    for (ObjectRef& p : All_AI_Passangers) {
        if (!p || !p->activeInHierarchy() || !Within(p.get(), StartPoint.get(), kArrive)) continue;
        Destroy(p.get());
        p = nullptr;
        passangers_in += 1;
        arrived = true;
        PlayerStats* stats = StatsOf(PlayerCharacter);
        if (!groupOff_) {
            // The group leaves the bus together, with the first of them.
            groupOff_ = true;
            Time::SetTimeScale(0);
            if (stats) stats->TotalPassangers -= group;
            Debug::Log("PassangerDropLocation: the group is off at \"" + gameObject().Path() +
                       "\"");
            ArrivalEvents.Invoke();
        }
        if (stats) {
            stats->SCORE += 50 * group;
            Write(Passanger.get(), "Passangers " + std::to_string(stats->TotalPassangers));
        }
    }
    if (arrived)
        if (GameObject* held = heldBody_.get())
            if (auto* body = held->GetComponent<Rigidbody>()) body->isKinematic = false;
}

// ---- registrations ---------------------------------------------------------------------------

CONVOY_COMPONENT(Passenger) {
    t.field("All_AI_Passenger", &Passenger::All_AI_Passenger,
            "the group's templates (replaced by the people made from them)");
    t.field("AICharacter", &Passenger::AICharacter, "not used");
    t.field("StartPoint", &Passenger::StartPoint, "where the people wait, hidden");
    t.field("EndPoint", &Passenger::EndPoint, "not used");
    t.field("PassengerCotainer", &Passenger::PassengerCotainer, "not used");
    t.field("BusEntryPoint", &Passenger::BusEntryPoint,
            "where the people walk to and disappear (within 1 m)");
    t.field("checkedIN", &Passenger::checkedIN, "the bus has checked in here");
    t.field("IsAIAlive", &Passenger::IsAIAlive, "set when the group starts walking");
    t.field("Passanger", &Passenger::Passanger, "passengers on board read-out");
    t.field("passangers_in", &Passenger::passangers_in, "people that have reached the bus");
    t.field("controller", &Passenger::controller, "not used");
    t.field("PlayerCharacter", &Passenger::PlayerCharacter,
            "the bus's root (Rigidbody, PlayerStats, its arrow)");
    t.field("BoardedEvents", &Passenger::BoardedEvents,
            "calls made once the whole group has reached the bus");
    t.op("SendPassengers", &Passenger::SendPassengers,
         "sends the group to the bus one second apart");
}

CONVOY_COMPONENT(PassangerDropLocation) {
    t.field("NumberOfPassangers", &PassangerDropLocation::NumberOfPassangers, "not used");
    t.field("checkedIN", &PassangerDropLocation::checkedIN, "the bus has checked in here");
    t.field("IsAIAlive", &PassangerDropLocation::IsAIAlive, "set when the group gets off");
    t.field("All_AI_Passangers", &PassangerDropLocation::All_AI_Passangers,
            "the group's templates (replaced by the people made from them)");
    t.field("PickUpPoint", &PassangerDropLocation::PickUpPoint, "not used");
    t.field("StartPoint", &PassangerDropLocation::StartPoint,
            "where the people walk to (arriving within 1 m)");
    t.field("EndPoint", &PassangerDropLocation::EndPoint, "not used");
    t.field("BusEntryPoint", &PassangerDropLocation::BusEntryPoint, "where the people appear");
    t.field("Passanger", &PassangerDropLocation::Passanger, "passengers on board read-out");
    t.field("passangers_in", &PassangerDropLocation::passangers_in,
            "people that have arrived at StartPoint");
    t.field("PlayerCharacter", &PassangerDropLocation::PlayerCharacter,
            "the bus's root (PlayerStats, its arrow)");
    t.field("ArrivalEvents", &PassangerDropLocation::ArrivalEvents,
            "calls made when the first person arrives and the game stops");
    t.op("LetPassengersOff", &PassangerDropLocation::LetPassengersOff,
         "lets the group off one second apart");
}

}  // namespace convoy
