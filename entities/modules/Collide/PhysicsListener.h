// What a rigid-body layer tells a collision module about contacts. There is no
// rigid-body layer on this system: nothing calls these, and each answers
// "accept" (true) or does nothing. The parts and contact records are opaque
// handles of that absent layer.
#pragma once

#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

class Hybrid;

namespace Entities
{

class Entity;

// Only forward-declared here, so these types can be passed around as pointers but not
// dereferenced, copied or sized through this header.
struct PhysicsPart;
struct PhysicsContactPointEvent;
struct PhysicsContactInfo;

// Each hook has a body, so a deriving class overrides just the contacts it cares about and
// inherits the accepting answer for the rest. An override must repeat the parameter list exactly;
// a changed one declares a new function and the base version keeps answering.
class PhysicsListener
{
public:
    virtual bool OnHybridImpact(Hybrid* hybrid, const cVector& point, const cVector& normal, f32 force,
                                f32 velocity, u32 material)
    {
        (void)hybrid, (void)point, (void)normal, (void)force, (void)velocity, (void)material;
        return true;
    }
    virtual bool OnSceneryImpact(const cVector& point, const cVector& normal, f32 force, u32 material,
                                 const PhysicsContactPointEvent* event)
    {
        (void)point, (void)normal, (void)force, (void)material, (void)event;
        return true;
    }
    // Differs from the previous overload only in the type of the last argument. A bare nullptr
    // there is ambiguous, so a caller needs a typed pointer, and a class that overrides one
    // overload hides the other unless it adds a using declaration.
    virtual bool OnSceneryImpact(const cVector& point, const cVector& normal, f32 force, u32 material,
                                 const PhysicsContactInfo* info)
    {
        (void)point, (void)normal, (void)force, (void)material, (void)info;
        return true;
    }
    virtual void OnHybridSeparate(Hybrid* hybrid) { (void)hybrid; }
    // Velocity is a vector here, while OnHybridImpact takes a scalar.
    virtual bool OnEntityImpact(Entity* other, const cVector& point, const cVector& normal,
                                const cVector& velocity, PhysicsPart* ownPart, PhysicsPart* otherPart)
    {
        (void)other, (void)point, (void)normal, (void)velocity, (void)ownPart, (void)otherPart;
        return true;
    }
    virtual bool OnEntitySceneryImpact(Entity* other, const cVector& point, const cVector& normal,
                                       const cVector& velocity, PhysicsPart* ownPart, PhysicsPart* otherPart)
    {
        (void)other, (void)point, (void)normal, (void)velocity, (void)ownPart, (void)otherPart;
        return true;
    }
    virtual bool OnPotentialEntityImpact(Entity* other, const cVector& point, const cVector& normal)
    {
        (void)other, (void)point, (void)normal;
        return true;
    }
    virtual bool OnPotentialSceneryImpact(Entity* other, const cVector& point, const cVector& normal)
    {
        (void)other, (void)point, (void)normal;
        return true;
    }
    virtual bool OnContinuedSceneryImpact(Entity* other, const cVector& point, const cVector& normal,
                                          const cVector& velocity, PhysicsPart* ownPart,
                                          PhysicsPart* otherPart)
    {
        (void)other, (void)point, (void)normal, (void)velocity, (void)ownPart, (void)otherPart;
        return true;
    }
    virtual bool OnContinuedEntityImpact(Entity* other, const cVector& point, const cVector& normal,
                                         const cVector& velocity, PhysicsPart* ownPart,
                                         PhysicsPart* otherPart)
    {
        (void)other, (void)point, (void)normal, (void)velocity, (void)ownPart, (void)otherPart;
        return true;
    }

    // Untyped, so whoever reads it must already know what kind of object was stored. It starts
    // null, and no method of this class sets it.
    void* m_lastCollidedWithObject = nullptr;

protected:
    // Protected and non-virtual: deleting through a PhysicsListener pointer does not compile, so
    // the lifetime stays with the deriving class.
    ~PhysicsListener() = default;
};

} // namespace Entities
