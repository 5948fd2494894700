/*
 * Turns the state of a room's valve wheels into movements of its water. RunPuzzle works out
 * whether the needed wheels are solved through Solved, IsWheelSatisfied and KeysMeet, then the
 * branch for the controller's id moves volumes, drains, emitters or doors one step toward the
 * solved or the unsolved state. No solved flag is kept, so turning a wheel away again reverses the
 * water on the next call. The order of the wheel list matters, since Solved picks wheels by index,
 * and the room's children are looked up afresh on each run.
 */
#include "puzzles/ValvePuzzleController.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "app/GameIO.h"
#include "app/Log.h"
#include "audio/AudioManager.h"
#include "nature/Drain.h"
#include "nature/WaterVolume.h"
#include "nature/Waterfall.h"
#include "puzzles/BlastDoor.h"
#include "puzzles/GuardedDoor.h"
#include "puzzles/ValveWheel.h"
#include "scene/ParticleEmitter.h"
#include "scene/PointLight.h"

namespace {

const double kPi = 3.14159265358979323846;

bool IsTag(const Entity* e, const char* tag) { return e && e->GetTypeName() == tag; }

// An entity without a 3D position counts as x = 0, which puts it in the right-hand band of
// controller 5 and in the first basin of controller 6.
float X(const Entity* e) {
    auto* e3 = dynamic_cast<const Entity3D*>(e);
    return e3 ? e3->position.x : 0.0f;
}

// What one rule drives, found among the parent's children.
struct Water {
    WaterVolume* volume = nullptr;
    Drain* first = nullptr;
    Drain* second = nullptr;
};

// The last volume, the first drain and the last later drain among the
// children that pass the filter.
Water FindWater(const Entity* parent, const std::function<bool(float)>& inBand) {
    Water water;
    for (Entity* child : parent->children) {
        if (!inBand(X(child))) continue;
        if (IsTag(child, "WATERVOLUME")) {
            if (auto* v = dynamic_cast<WaterVolume*>(child)) water.volume = v;
        } else if (IsTag(child, "DRAIN")) {
            auto* d = dynamic_cast<Drain*>(child);
            if (!d) continue;
            // The first slot is never overwritten while the second is, so of three drains the
            // middle one is left alone, and with one drain the second slot stays null.
            if (!water.first)
                water.first = d;
            else
                water.second = d;
        }
    }
    return water;
}

// The first and the last other emitter of the parent with one of the names.
std::pair<ParticleEmitter*, ParticleEmitter*> FindEmitters(const Entity* parent, const char* name,
                                                           const char* other = nullptr) {
    // With a single match the second pointer stays null; RunPuzzle uses that to detect an
    // incomplete pair.
    ParticleEmitter *first = nullptr, *last = nullptr;
    for (ParticleEmitter* e : parent->particleEmitters) {
        if (!e || (e->definitionName != name && (!other || e->definitionName != other))) continue;
        if (!first)
            first = e;
        else
            last = e;
    }
    return {first, last};
}

// The emitting switch: the one that emission reads.
void Stream(ParticleEmitter* e, bool on) {
    if (e) e->emitting = on;
}

// When several doors share the id, the last child wins; null when none matches, so callers test
// the result.
GuardedDoor* FindDoor(const Entity* parent, int doorId) {
    GuardedDoor* found = nullptr;
    for (Entity* child : parent->children)
        if (IsTag(child, "DOOR"))
            if (auto* door = dynamic_cast<GuardedDoor*>(child))
                if (door->GetDoorID() == doorId) found = door;
    return found;
}

// Needs both the type name and the cast to agree, and returns null when no child passes.
template <typename T>
T* Last(const Entity* parent, const char* tag) {
    T* found = nullptr;
    for (Entity* child : parent->children)
        if (IsTag(child, tag))
            if (auto* t = dynamic_cast<T*>(child)) found = t;
    return found;
}

}  // namespace

ValvePuzzleController::SoundPlayer ValvePuzzleController::playSound = &AudioManager::PlaySound;

// The ids are only kept for GetWheelIDs; the wheels that get judged arrive through AddWheel. An id
// outside 1 to 7 is accepted with a log line, and RunPuzzle then falls through to its empty
// default.
ValvePuzzleController::ValvePuzzleController(int controllerId, std::vector<int> ids)
    : id(controllerId), wheelIDs(std::move(ids)) {
    typeName = "VALVE_PUZZLE_CONTROLLER";
    if (id < 1 || id > 7) Log::Write("A VALVE_PUZZLE_CONTROLLER with id " + std::to_string(id) + " drives nothing.");
}

ValvePuzzleController::~ValvePuzzleController() = default;

void ValvePuzzleController::Update(float dt) { RunPuzzle(dt); }

// Null and repeated wheels are ignored. The order of the calls fixes the indices Solved uses, and
// a repeat would also upset the head count that IsWheelSatisfied makes for keys of kind 1.
void ValvePuzzleController::AddWheel(ValveWheel* wheel) {
    if (wheel && std::find(wheels.begin(), wheels.end(), wheel) == wheels.end()) wheels.push_back(wheel);
}

// Compares pointers only and closes the gap, so later wheels move down one index. It has to run
// before the wheel is destroyed, because judging follows these pointers.
void ValvePuzzleController::RemoveWheel(const ValveWheel* wheel) {
    wheels.erase(std::remove(wheels.begin(), wheels.end(), wheel), wheels.end());
}

// The set insert fails for a text already reported, which keeps a lack that recurs on each run
// down to one log line.
void ValvePuzzleController::Missing(const std::string& what) {
    if (!reported.insert(what).second) return;
    Log::Write("Valve puzzle " + std::to_string(id) + " finds no " + what + "; it goes on without.");
}

bool ValvePuzzleController::KeysMeet(const glm::vec3& wp, float wAngle, const KeyedAngle& k, const glm::vec3& op,
                                     float oAngle, const KeyedAngle& j) {
    const double dx = static_cast<double>(wp.x) - op.x, dy = static_cast<double>(wp.y) - op.y;
    // Being close on one axis is enough: offsets (5, 0.5) pass and (5, 2) fail. A NaN offset slips
    // through these comparisons and is caught by the finite check below.
    if (std::fabs(dx) > 1.0 && std::fabs(dy) > 1.0) return false;
    const double aW = static_cast<double>(k.angle) + wAngle;
    const double aO = static_cast<double>(j.angle) + oAngle;
    if (!std::isfinite(aW) || !std::isfinite(aO) || !std::isfinite(dx) || !std::isfinite(dy)) return false;
    // The bearing runs from the other wheel to this one, and theta2 is its opposite. With this
    // wheel at (2, 0) and the other at (0, 0), theta is 0 and theta2 is pi, so key angles of 0.5
    // and 3.0 meet: they are off by 0.5 and about 0.14, both under 0.785.
    const double theta = std::atan2(dy, dx);
    const double theta2 = theta + kPi;
    // The angle between each key and its bearing, brought into [-pi, pi] by
    // one remainder, whatever the turns wound up.
    const double quarter = 0.7853982;
    // The remainder takes out whole turns, so a wheel wound to 6.5 counts as about 0.217 away from
    // bearing 0. Both keys have to pass.
    return std::fabs(std::remainder(aW - theta, 2.0 * kPi)) < quarter &&
           std::fabs(std::remainder(aO - theta2, 2.0 * kPi)) < quarter;
}

// Counts the keys whose condition holds and wants all of them. A wheel without keys is satisfied,
// 0 of 0, while a key of a kind other than 0, 1 or 2 is never counted and keeps its wheel
// unsatisfied.
bool ValvePuzzleController::IsWheelSatisfied(const ValveWheel* w) const {
    const std::vector<KeyedAngle>& keys = w->GetKeyedAngles();
    // Wheels are told apart by unique id, not by pointer, so a wheel sharing this one's id is not
    // counted among the others.
    std::size_t othersWithKeys = 0;
    for (const ValveWheel* o : wheels)
        if (o->GetUniqueID() != w->GetUniqueID()) othersWithKeys += !o->GetKeyedAngles().empty();
    auto metByAny = [&](const KeyedAngle& k) {
        for (const ValveWheel* o : wheels) {
            if (o->GetUniqueID() == w->GetUniqueID()) continue;
            for (const KeyedAngle& j : o->GetKeyedAngles())
                if (KeysMeet(w->position, w->Angle(), k, o->position, o->Angle(), j)) return true;
        }
        return false;
    };
    std::size_t satisfied = 0;
    for (const KeyedAngle& k : keys) {
        if (k.key == 2) {
            ++satisfied;
        } else if (k.key == 0) {
            // Kind 0 needs at least one key on another wheel to meet it, whatever that key's kind.
            satisfied += metByAny(k);
        } else if (k.key == 1) {
            // Kind 1 must meet nothing, and one meeting fails the whole wheel. It also counts only
            // when the other wheels all carry keys: of three wheels, 2 + 1 == 3 passes, but with
            // one keyless neighbour 1 + 1 falls short.
            if (metByAny(k)) return false;
            satisfied += othersWithKeys + 1 == wheels.size();
        }
    }
    return satisfied == keys.size();
}

// The argument is an index, not a count: Solved(1) tests wheels 0 and 1 and so needs two of them.
bool ValvePuzzleController::Solved(std::size_t last) {
    if (wheels.size() <= last) {
        Missing(std::to_string(last + 1) + " wheels");
        return false;
    }
    for (std::size_t i = 0; i <= last; ++i)
        if (!IsWheelSatisfied(wheels[i])) return false;
    return true;
}

void ValvePuzzleController::RunPuzzle(float dt) {
    // The loader may not have attached a parent yet, and a dt that is not finite would spoil the
    // fill levels for good.
    if (!parent || !std::isfinite(dt)) return;
    const Entity* room = parent;
    auto lower = [dt](WaterVolume* v) {
        if (!v) return false;
        // Falls by 0.1 per unit of dt, so a full volume reaches the 0.4 mark after 6 units and
        // empties after 10. The result says whether that mark is reached; a missing volume never
        // counts as drained.
        v->filledAmount = std::max(v->filledAmount - 0.1f * dt, 0.0f);
        return v->filledAmount <= 0.4f;
    };
    auto raise = [dt](WaterVolume* v) {
        if (v) v->filledAmount = std::min(v->filledAmount + 0.1f * dt, 1.0f);
    };
    auto drainOn = [](Drain* d, bool loud) {
        // The early return on an unchanged state makes this fit to call on each run: the sound
        // plays only at the switch. Of a pair, one drain is passed as loud so the sound is not
        // doubled.
        if (!d || d->active) return;
        if (loud && playSound) playSound("interior/drain_activate", 0, 1.0f, 0.0f);
        d->SetActive(true);
    };
    auto drainOff = [](Drain* d, bool loud) {
        if (!d || !d->active) return;
        if (loud && playSound) playSound("interior/drain_deactivate", 0, 0.5f, 0.0f);
        d->SetActive(false);
    };
    auto bubblesOff = [](Drain* d) {
        if (d && d->bubbles) d->bubbles->emitting = false;
    };
    auto require = [this](const void* found, const char* what) {
        if (!found) Missing(what);
    };

    // One basin with two drains: controllers 1, 4, 5 and 7.
    auto basin = [&](const Water& w, bool solved) {
        if (solved) {
            const bool drained = lower(w.volume);
            drainOn(w.first, true);
            drainOn(w.second, false);
            // Bubbles stop at the 0.4 mark while the drain stays active and the level goes on down
            // to 0.
            if (drained) {
                bubblesOff(w.first);
                bubblesOff(w.second);
            }
        } else {
            drainOff(w.first, true);
            raise(w.volume);
            drainOff(w.second, false);
        }
        // Read after this run's step, so a volume falling from 0.42 to 0.37 already reports as
        // drained.
        return w.volume && w.volume->filledAmount <= 0.4f;
    };

    switch (id) {
        case 1: {
            const Water w = FindWater(room, [](float) { return true; });
            require(w.volume, "WATERVOLUME");
            require(w.second, "second DRAIN");
            const auto drips = FindEmitters(room, "dripping");
            require(drips.second, "pair of \"dripping\" emitters");
            const bool solved = Solved(1);
            const bool drained = basin(w, solved);
            // The drips start only once the basin is drained but stop as soon as the puzzle is
            // unsolved; while the water is still falling they keep their previous state.
            if (!solved || drained) {
                Stream(drips.first, solved);
                Stream(drips.second, solved);
            }
            break;
        }
        case 2: {
            const Water w = FindWater(room, [](float) { return true; });
            require(w.volume, "WATERVOLUME");
            if (Solved(2)) {
                lower(w.volume);
                drainOn(w.first, true);
            } else {
                drainOff(w.first, true);
                raise(w.volume);
            }
            break;
        }
        case 3: {
            auto* fall = Last<Waterfall>(room, "WATERFALL");
            auto* blast = Last<BlastDoor>(room, "BLAST_DOOR");
            GuardedDoor* door = FindDoor(room, 1);
            // The light is picked by position, the fifth in the room's list, so reordering the
            // room's point lights changes which one fades.
            Light* light = room->pointLights.size() > 4 ? room->pointLights[4] : nullptr;
            const auto mist = FindEmitters(room, "waterfallMist", "waterfallMistTop");
            const bool solved = Solved(3);
            // Flowing equal to solved means the waterfall still has to switch, as it should flow
            // exactly while unsolved. The sound is tied to that moment, so this test has to come
            // before SetFlowing below.
            if (fall && fall->flowing == solved && playSound)
                playSound(solved ? "interior/drain_deactivate" : "interior/drain_activate", 0, 0.5f, 0.0f);
            if (light) {
                const float current = light->GetCurrentIntensity();
                // Closes a tenth of the gap per call, independent of dt: from -1.7 toward 0 the
                // next value is -1.53.
                light->intensity = current + 0.1f * ((solved ? 0.0f : -1.7f) - current);
            }
            if (door) door->SetEnabled(solved);
            if (blast) {
                if (solved)
                    blast->Close();
                else
                    blast->Open();
            }
            if (fall && fall->flowing == solved) fall->SetFlowing(!solved);
            Stream(mist.first, !solved);
            Stream(mist.second, !solved);
            break;
        }
        case 4:
        case 5: {
            // An object at exactly -20 belongs to neither basin.
            const bool left = id == 4;
            // Two controllers can share one room, each taking the volume and drains on its own
            // side of x = -20.
            const Water w = FindWater(room, [left](float x) { return left ? x < -20.0f : x > -20.0f; });
            basin(w, Solved(id == 4 ? 1 : 2));
            break;
        }
        case 6: {
            WaterVolume *v1 = nullptr, *v2 = nullptr, *v3 = nullptr;
            Drain *d1 = nullptr, *d2 = nullptr, *d3 = nullptr, *d4 = nullptr;
            // Sorts by x into three basins, the third with two drains split at -40. A child at -25
            // goes to v2 or d2; one at exactly -20 goes to the first basin, and the last match in
            // a band wins.
            for (Entity* child : room->children) {
                const float x = X(child);
                if (IsTag(child, "WATERVOLUME")) {
                    auto* v = dynamic_cast<WaterVolume*>(child);
                    (x < -30.0f ? v3 : x < -20.0f ? v2 : v1) = v;
                } else if (IsTag(child, "DRAIN")) {
                    auto* d = dynamic_cast<Drain*>(child);
                    (x < -40.0f ? d4 : x < -30.0f ? d3 : x < -20.0f ? d2 : d1) = d;
                }
            }
            GuardedDoor* door = FindDoor(room, 1);
            require(door, "door with id 1");
            // The three tests build on each other: Solved(2) includes the wheels of Solved(1), and
            // Solved(3) those of both. Spoiling wheel 0 therefore reverses all three basins.
            if (Solved(1)) {
                drainOn(d1, true);
                if (lower(v1)) bubblesOff(d1);
            } else {
                raise(v1);
                drainOff(d1, true);
            }
            if (Solved(2)) {
                if (lower(v2)) bubblesOff(d2);
                drainOn(d2, true);
            } else {
                raise(v2);
                drainOff(d2, true);
            }
            // The third basin runs the other way round: solving fills it, shuts its drains and
            // enables the door, while the unsolved state empties it.
            if (Solved(3)) {
                raise(v3);
                if (door) door->SetEnabled(true);
                drainOff(d3, true);
                drainOff(d4, false);
            } else {
                if (lower(v3)) {
                    bubblesOff(d3);
                    bubblesOff(d4);
                }
                if (door) door->SetEnabled(false);
                drainOn(d3, true);
                drainOn(d4, false);
            }
            break;
        }
        case 7: {
            const Water w = FindWater(room, [](float) { return true; });
            require(w.volume, "WATERVOLUME");
            require(w.second, "second DRAIN");
            bool solved = true;
            GameIO* io = GameIO::GetInstance();
            // Stops at the first flag that is not set, so all five must be true.
            for (int i = 1; i <= 5 && solved; ++i) solved = io->GetBool("CYLINDER_LOCK_SWITCH_" + std::to_string(i));
            basin(w, solved);
            break;
        }
        default:
            break;
    }
}

void ValvePuzzleController::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("VALVE_PUZZLE_CONTROLLER");
    writer.Key("id");
    writer.Int(id);
    writer.Key("ids");
    writer.StartArray();
    // Saves the ids of the attached wheels in list order, not the ids given to the constructor.
    for (const ValveWheel* wheel : wheels) writer.Int(wheel->GetUniqueID());
    writer.EndArray();
    writer.EndObject();
}
