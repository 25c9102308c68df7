// The conventions every entity action native keeps: how it reads its argument
// slots, writes its out slots, finds the modules it needs and sends messages.
//
// Slot n is argument n; its value is element 0 of the register. Entity ids are
// name hashes looked up in the entity manager; texts are string-literal indices
// resolved by the script host (an index the table does not hold reads ""); an
// enum attribute is the two elements of an enum register, read through the
// register's checked accessors, so a one-element register reads type hash 0 and
// no module answers. An out slot is written only on success unless the native
// says otherwise. Module searches find the first active module of a kind with
// the any-seed 0x7FFFFFFF unless a native asks for the first of its kind.
// Messages go to one entity with no sender (0xFFFFFFFF) and answer whether a
// module handled them. No native waits. Main thread only.
#pragma once

#include <bit>

#include "entities/Entity.h"
#include "entities/Enums/KindOf.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/ModuleBase.h"
#include "entities/ScriptHost.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"
#include "script/ScriptTypes.h"

namespace Script::Args
{

using Entities::Entity;

inline constexpr s32 kSearchSeed = 0x7FFFFFFF;
inline constexpr u32 kNoSender = 0xFFFFFFFFu;

[[nodiscard]] inline s32 Int(RegisterSlot* const* args, u32 n)
{
    return args[n]->Get(0);
}
[[nodiscard]] inline u32 Id(RegisterSlot* const* args, u32 n)
{
    return static_cast<u32>(args[n]->Get(0));
}
[[nodiscard]] inline f32 Float(RegisterSlot* const* args, u32 n)
{
    return std::bit_cast<f32>(args[n]->Get(0));
}
[[nodiscard]] inline bool Bool(RegisterSlot* const* args, u32 n)
{
    return args[n]->Get(0) != 0;
}
[[nodiscard]] inline Entities::KindOf::KindOf Kind(RegisterSlot* const* args, u32 n)
{
    return static_cast<Entities::KindOf::KindOf>(args[n]->Get(0));
}
[[nodiscard]] inline const char* Text(RegisterSlot* const* args, u32 n)
{
    return Entities::GetScriptHost().GetStringLiteral(args[n]->Get(0));
}
// An enum attribute: element 0 the attribute id, element 1 the type-name hash.
struct EnumAttribute
{
    s32 id;
    s32 typeHash;
};
[[nodiscard]] inline EnumAttribute Attribute(RegisterSlot* const* args, u32 n)
{
    return {args[n]->Get(0), args[n]->Get(1)};
}

inline void SetInt(RegisterSlot* const* args, u32 n, s32 value)
{
    args[n]->Set(0, value);
}
inline void SetFloat(RegisterSlot* const* args, u32 n, f32 value)
{
    args[n]->Set(0, std::bit_cast<s32>(value));
}
inline void SetVector(RegisterSlot* const* args, u32 n, const cVector& v)
{
    SetFloat(args, n, v.x);
    SetFloat(args, n + 1, v.y);
    SetFloat(args, n + 2, v.z);
}
[[nodiscard]] inline cVector Vector(RegisterSlot* const* args, u32 n, f32 w = 0.0f)
{
    return cVector(Float(args, n), Float(args, n + 1), Float(args, n + 2), w);
}
[[nodiscard]] inline s32 FloatResult(f32 value)
{
    return std::bit_cast<s32>(value);
}
[[nodiscard]] inline s32 Answer(bool b)
{
    return b ? 1 : 0;
}

[[nodiscard]] inline Entities::ManagerEntity* Manager()
{
    return Entities::ManagerEntity::GetSingleton();
}
[[nodiscard]] inline Entity* FindEntity(u32 id)
{
    Entities::ManagerEntity* manager = Manager();
    return manager != nullptr ? manager->FindEntity(id) : nullptr;
}
[[nodiscard]] inline Entity* EntityArg(RegisterSlot* const* args, u32 n)
{
    return FindEntity(Id(args, n));
}

// The entity's first active module of the kind through its view (null when the
// entity, the module or the view is missing).
template <class View> [[nodiscard]] View* Active(Entity* entity, Entities::KindOf::KindOf kind)
{
    if (entity == nullptr)
        return nullptr;
    return dynamic_cast<View*>(
        entity->FindModuleOfType(kind, Entities::ModuleSearchType::MS_ACTIVE_ONLY, kSearchSeed));
}
// The entity's first module of the kind, active or not, through its view.
template <class View> [[nodiscard]] View* FirstOfType(Entity* entity, Entities::KindOf::KindOf kind)
{
    if (entity == nullptr)
        return nullptr;
    return dynamic_cast<View*>(
        entity->FindModuleOfType(kind, Entities::ModuleSearchType::MS_FIRST_OF_TYPE, kSearchSeed));
}
template <class View>
[[nodiscard]] View* Search(Entity* entity, Entities::KindOf::KindOf kind,
                           Entities::ModuleSearchType::ModuleSearchType type, s32 seed)
{
    if (entity == nullptr)
        return nullptr;
    return dynamic_cast<View*>(entity->FindModuleOfType(kind, type, seed));
}

// Sends message to the entity with no sender; the send result.
inline bool Send(u32 target, const Entities::Message& message)
{
    Entities::ManagerEntity* manager = Manager();
    return manager != nullptr && manager->SendMessageToEntity(target, message, kNoSender);
}
template <s32 N, typename T> bool SendData(u32 target, const T& data)
{
    return Send(target, Entities::MessageGeneric<T, N>(data));
}
template <s32 N> bool SendNoData(u32 target)
{
    return Send(target, Entities::MessageGenericNoData<N>());
}

// Colour components as bytes, held to 0-255 (a component below 0 or past the
// byte would otherwise carry into the next one): scaled by 128 (1.0 is full
// intensity), or given from 0 to 255 and scaled by 128/255 in double precision.
[[nodiscard]] u32 ColourByte(f32 component);
[[nodiscard]] u32 ColourByteFrom255(f32 component);
// Colour words: byte 3 (most significant) down to byte 0.
[[nodiscard]] inline u32 PackColour(u32 b3, u32 b2, u32 b1, u32 b0)
{
    return (b3 << 24) | (b2 << 16) | (b1 << 8) | b0;
}

} // namespace Script::Args
