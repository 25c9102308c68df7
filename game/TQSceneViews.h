// What the board's scene objects (dice, tokens, tiles) need of the entities
// that draw them, in the scene's own words. The scene never reaches an
// entity's modules itself: a board world hands it these views (start-up
// installs one over the entity manager's entities, the table its fixture).
// Main thread only.
#pragma once

#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

namespace Tenz
{

// The modules of a scene entity the scene objects start and stop.
enum class eTQSceneModule : u8
{
    DieLocomotor, // the die's physics, activated when the die is shown
    Emitter,      // the die's trail, started when shown and stopped when hidden
    Render,       // the token's model
    Avatar,       // the token's character
};

// One entity of the board as a scene object uses it.
class iTQSceneEntity
{
public:
    [[nodiscard]] virtual u32 GetId() const = 0;
    [[nodiscard]] virtual bool IsInWorld() const = 0;
    // Adds the entity to the world at once; removes it without destroying it.
    virtual void AddToWorld() = 0;
    virtual void RemoveFromWorld() = 0;
    [[nodiscard]] virtual cMatrix GetWorldMatrix() const = 0;
    virtual void SetWorldMatrix(const cMatrix& matrix) = 0;
    [[nodiscard]] virtual bool HasModule(eTQSceneModule module) const = 0;
    // Activates (on) or stops (off) a module the entity has; none: nothing.
    virtual void SetModuleActive(eTQSceneModule module, bool on) = 0;
    // Applies the effect blueprint of that name (a missing one does nothing).
    virtual void ApplyEffect(const char* blueprintName) = 0;
    // The entity's integer variables (0 for one it lacks).
    [[nodiscard]] virtual s32 GetVariable(const char* name) const = 0;
    virtual void SetVariable(const char* name, s32 value) = 0;

protected:
    ~iTQSceneEntity() = default;
};

// The board world's entities by name and by id (null: none), and the state of
// the dice module the throws read.
class iTQBoardEntities
{
public:
    [[nodiscard]] virtual iTQSceneEntity* FindEntity(const char* name) = 0;
    [[nodiscard]] virtual iTQSceneEntity* FindEntityById(u32 id) = 0;
    // Whether the board has its dice module, and whether the thrower's
    // character holds the dice (the throw then starts from its hand).
    [[nodiscard]] virtual bool HasDiceModule() const = 0;
    [[nodiscard]] virtual bool DiceHeldByCharacter() const = 0;

protected:
    ~iTQBoardEntities() = default;
};

// The camera of a render view as the dice use it: where it is, its axes, its
// near distance, the tangents of its fields of view and the display's aspect.
// Until the board has rendered a view, the dice use the default camera: at
// (0, 40, -40) looking at the board's centre, fields of view of 45 and 34
// degrees, a 4:3 display.
struct sTQSceneView
{
    cVector mPosition{0.0f, 40.0f, -40.0f, 1.0f};
    cVector mDirection{0.0f, -0.70710678f, 0.70710678f};
    cVector mUp{0.0f, 0.70710678f, 0.70710678f};
    cVector mSide{1.0f, 0.0f, 0.0f};
    f32 mNear = 0.1f;
    f32 mTanFovX = 0.41421356f;
    f32 mTanFovY = 0.30573068f;
    f32 mAspect = 4.0f / 3.0f;
};

} // namespace Tenz
