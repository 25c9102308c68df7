// Post-process plugins: each applies one full-screen pass (a tint, a bloom, a
// camera shake ...) whose parameters are a behaviour record. A plugin makes
// its behaviours (BehaviourCreate: neutral values, then the authoring
// defaults), blends them (Lerp, and FadeOut towards its neutral behaviour)
// and renders one. The registry (cTarskPostProPluginManager) numbers its
// plugins from the newest and gives each a neutral and three work
// behaviours that mixing uses, so that a frame's mixing never allocates.
//
// Behaviour records are host-order copies with the layout of the effect
// image: 32-bit fields at the offsets the plugin gives, a next field first.
// On the host the next field stays 0 (a descriptor holds its keys in order)
// and a material-set field holds the slot number of a set in the plugin's
// pool (1 to 16, 0 for none). Main thread only.
#pragma once

#include "effects/TarskPluginRegistry.h"
#include "effects/Vraners/TarskTokenTable.h"
#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

class cTarskBindings;
class cTarskPostProDescriptor;

class cTarskPostProBehaviour
{
public:
    u32 mpNext = 0;
};

class cTarskPostProPlugin
{
public:
    // Keeps the allocator behaviours come from.
    virtual void AppInit(Jx::Allocator::ITaggedAllocator* allocator) { mpAllocator = allocator; }
    virtual void AppDeInit() { mpAllocator = nullptr; }
    [[nodiscard]] virtual const cTarskTokenTable* GetpTokenTable() const = 0;
    [[nodiscard]] virtual const char* GetpName() const = 0;
    // Bytes of one behaviour, its next field included.
    [[nodiscard]] virtual u32 GetBehaviourSize() const = 0;
    [[nodiscard]] virtual bool IsMixable() const { return true; }
    // The neutral values: what the plugin shows when it is not there at all.
    virtual void BehaviourInit(cTarskPostProBehaviour*) {}
    virtual void BehaviourDeInit(cTarskPostProBehaviour*) {}
    virtual void BehaviourSetDefaults(cTarskPostProBehaviour* behaviour) = 0;
    // out := src faded towards the neutral behaviour (fade 0: neutral).
    virtual void FadeOut(cTarskPostProBehaviour* out, const cTarskPostProBehaviour& src, f32 fade);
    // out := every member of a and b interpolated at t (out may be a or b).
    virtual void Lerp(cTarskPostProBehaviour* out, const cTarskPostProBehaviour& a,
                      const cTarskPostProBehaviour& b, f32 t);
    // Render resources of a behaviour; the descriptor is null for the
    // registry's own behaviours.
    virtual void RenderInit(cTarskPostProBehaviour*, cTarskPostProDescriptor*) {}
    virtual void RenderDeInit(cTarskPostProBehaviour*, cTarskPostProDescriptor*) {}
    virtual void Render(cTarskPostProBehaviour*, cTarskPostProDescriptor*, cTarskBindings*, f32) {}

    // A behaviour with neutral values overwritten by the defaults; null when
    // the plugin has no behaviour size or the allocator has no room.
    [[nodiscard]] cTarskPostProBehaviour* BehaviourCreate();
    void BehaviourDestroy(cTarskPostProBehaviour* behaviour);

    cTarskPostProBehaviour* mpBehZero = nullptr;
    cTarskPostProBehaviour* mpBehTemp0 = nullptr;
    cTarskPostProBehaviour* mpBehTemp1 = nullptr;
    cTarskPostProBehaviour* mpBehTemp2 = nullptr;
    u32 mID = 0;
    cTarskPostProPlugin* mpNext = nullptr;
    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;

protected:
    ~cTarskPostProPlugin() = default;
};

class cTarskPostProPluginManager final : public TarskPluginRegistry<cTarskPostProPlugin>
{
public:
    // Starts the plugin and gives it its neutral and work behaviours; null
    // is ignored, as is a plugin already registered.
    void PluginRegister(cTarskPostProPlugin* plugin);
    void PluginUnRegister(cTarskPostProPlugin* plugin);
    void IDsAssign();

    static cTarskPostProPluginManager mSingleton;
};

// Typed access to a behaviour record of a plugin.
template <class T> T& BehaviourAs(cTarskPostProBehaviour* behaviour)
{
    return *static_cast<T*>(behaviour);
}
template <class T> const T& BehaviourAs(const cTarskPostProBehaviour& behaviour)
{
    return static_cast<const T&>(behaviour);
}
