// What the board's scene objects (dice, tokens, tiles) need of the entities
// that draw them, in the scene's own words. The scene never reaches an
// entity's modules itself: a board world hands it these views (start-up
// installs one over the entity manager's entities, the table its fixture).
// Main thread only.
#pragma once

#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"
#include "rules/state/TQTileData.h"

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
    // Sets the value of the entity's first active animated-material module
    // (an ownership tag's dimming); one without does nothing.
    virtual void SetVranerValue(u32 value) = 0;

protected:
    ~iTQSceneEntity() = default;
};

// A placed object of the board that plays an animation of its own (the
// jail's door): its matrix, its animation plug-in (none: it plays nothing),
// an animation started from its beginning, the plug-in stepped, the object's
// own update and whether the animation has ended.
class iTQPlacedAnimation
{
public:
    virtual void SetMatrix(const cMatrix& matrix) = 0;
    [[nodiscard]] virtual bool HasAnimationPlugin() const = 0;
    virtual void StartAnimation(const char* name, bool loop) = 0;
    virtual void StepAnimation(f32 seconds) = 0;
    virtual void Update(f32 seconds) = 0;
    [[nodiscard]] virtual bool IsAnimationComplete() const = 0;
    // The fewest further updates after which the animation can have ended: 0
    // once it has; 1 (the next update may end it) by default, for an object
    // that cannot tell.
    [[nodiscard]] virtual u32 UpdatesUntilComplete() const { return IsAnimationComplete() ? 0u : 1u; }
    virtual void StopAnimation() = 0;

protected:
    ~iTQPlacedAnimation() = default;
};

struct sTQSceneView;

// The board world's entities by name and by id (null: none), the state of
// the dice module the throws read, and what the tiles and tokens ask of the
// tile, token and rail modules, by entity id (0xFFFFFFFF: none).
class iTQBoardEntities
{
public:
    static constexpr u32 kNone = 0xFFFFFFFFu;

    [[nodiscard]] virtual iTQSceneEntity* FindEntity(const char* name) = 0;
    [[nodiscard]] virtual iTQSceneEntity* FindEntityById(u32 id) = 0;
    // Whether the board has its dice module, and whether the thrower's
    // character holds the dice (the throw then starts from its hand).
    [[nodiscard]] virtual bool HasDiceModule() const = 0;
    [[nodiscard]] virtual bool DiceHeldByCharacter() const = 0;
    // Whether the thrower's character animates the throw and raises its
    // throw event; without one a throw need not wait for that event.
    [[nodiscard]] virtual bool ThrowIsAnimated() const = 0;
    // The square data of a tile entity's tile module (null: it has none).
    [[nodiscard]] virtual const sTQTileData* GetTileData(u32 tileEntity) const = 0;
    // A token entity's token module: the tag blueprint it shows (the gold
    // one for a completed group; kNone without a module), a new tag entity
    // of a blueprint (kNone: none made) and the classic board's colouring.
    [[nodiscard]] virtual u32 GetOwnershipTagBlueprint(u32 tokenEntity, bool gold) const = 0;
    virtual u32 CreateOwnershipTag(u32 tokenEntity, u32 blueprint) = 0;
    virtual void ColourOwnershipTagClassic(u32 tokenEntity, u32 tagEntity, s32 player, bool gold) = 0;
    // Flags an entity for deletion.
    virtual void DestroyEntity(u32 entity) = 0;
    // Registers a token entity as an inactive token of the jail's tile.
    virtual void AddInactiveToken(u32 tileEntity, u32 tokenEntity) = 0;
    // Puts a token's rail locomotor on the rail node closest to a point.
    virtual void SetRailNodeClosestTo(u32 tokenEntity, const cVector& point) = 0;
    // Hands a token's locomotor a new matrix.
    virtual void SetLocomotorMatrix(u32 tokenEntity, const cMatrix& matrix) = 0;
    // Tells an entity's non-skinned model that the entity jumped to its
    // matrix (no blending from where it was); a world without such models
    // does nothing.
    virtual void TellModelTeleported(u32 entity) { (void)entity; }
    // One frame of the entities' own scripts at game time now where the board
    // steps them (a world whose entity manager runs them does nothing), and
    // whether a script is still carrying a token.
    virtual void StepScripts(const cTime& now) { (void)now; }
    [[nodiscard]] virtual bool ScriptsBusy() const { return false; }
    // The earliest game time at which a step of the scripts could change
    // anything the board reads while one carries a token (at now: every
    // frame, as a world answers that cannot tell); false while none does.
    [[nodiscard]] virtual bool NextScriptsDue(const cTime& now, cTime& due) const
    {
        if (!ScriptsBusy())
            return false;
        due = now;
        return true;
    }
    // Whether the scripts the board steps carry every token that moves, so a
    // token on its way waits only for their answer (NextScriptsDue).
    [[nodiscard]] virtual bool ScriptsCarryTokens() const { return false; }
    // The board's step has ended: what it changed this frame (the squares'
    // buildings) can be shown.
    virtual void SceneStepped() {}
    // The view the board is shown through now, for the dice thrown and
    // stepped through it (false: none known, the board keeps its own).
    [[nodiscard]] virtual bool GetShownView(sTQSceneView& view) const
    {
        (void)view;
        return false;
    }
    // The placed object of that name with an animation (null: none).
    [[nodiscard]] virtual iTQPlacedAnimation* FindPlacedAnimation(const char* name)
    {
        (void)name;
        return nullptr;
    }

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
