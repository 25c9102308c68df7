// The module-type registry: turns the name hash of a blueprint module type (or of
// an array-element record type) into its factory and its attribute table.
//
// An attribute table is an array of MetaBlueprintModuleVar rows describing where
// each attribute lives in the host object (offsetof) and how big the host field
// is, closed by an end row whose hash is 0; every search stops there. A record
// type's table starts with a header row (its own name, offset 0xFFFFFFFF, size =
// the record's size). Type records link themselves at the head of
// g_InfoBlueprintModule when constructed, so the newest of two records with one
// hash answers. Registration runs before the program's threads start; the
// registry (tables included) is read-only afterwards, and BuildIndex, called at
// the end of registration, makes look-ups constant-time. Misses answer null or -1 and write a line on
// the trace channel "names".
#pragma once

#include <cstring>
#include <new>

#include "foundation/memory/GlobalAllocator.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class BlueprintModuleBase;

struct MetaBlueprintModuleVar
{
    const char* m_VarName; // the attribute's name; data files carry its hash
    u32 m_HashName;        // name hash of m_VarName, written at registration; 0 ends the table
    u32 m_Offset;          // byte offset in the host object; 0xFFFFFFFF in a header or end row
    u32 m_Size;            // host size of the field (of the record, in a header row)
    const char* m_TypeName;
};

inline constexpr u32 kNoOffset = 0xFFFFFFFFu;

using BlueprintModuleConstructor = BlueprintModuleBase* (*)();
using StructConstructor = void (*)(void* memory);

class InfoBlueprintModule
{
public:
    constexpr InfoBlueprintModule() = default;
    // Stores the four values and links the record at the head of g_InfoBlueprintModule.
    InfoBlueprintModule(u32 hash, BlueprintModuleConstructor constructor, StructConstructor structConstructor,
                        MetaBlueprintModuleVar* metaVars);

    BlueprintModuleConstructor GetConstructor() const { return m_fpConstructor; }
    StructConstructor GetStructConstructor() const { return m_fpStructConstructor; }

    // The offset (size) of the first row whose hash is attributeHash, or -1 when
    // no row before the end row matches. A header row answers offset -1 and the
    // record's size.
    [[nodiscard]] s32 GetVarOffset(u32 attributeHash) const;
    [[nodiscard]] s32 GetTypeSize(u32 attributeHash) const;
    // The first row whose hash is attributeHash, or null.
    [[nodiscard]] const MetaBlueprintModuleVar* GetVar(u32 attributeHash) const
    {
        return FindRow(attributeHash);
    }

    // Copies every attribute of the table from source to destination (two objects
    // of this type): strings are assigned, arrays and "cVector*" buffers cloned,
    // splines, ribbons and splatter points copied deep (each node and point),
    // "EntityRef" rows registered as a further reference to the source's entity
    // (through the installed copier), plain values and enumerations copied byte
    // for byte. A row of any other type, or an "EntityRef" row while no copier is
    // installed, is left unchanged and traced; the answer is then false.
    [[nodiscard]] bool DoClone(void* destination, const void* source) const;

    // Builds the read-only look-up index over the registry as it stands (types
    // and attribute rows) and traces every type hash that two records share. A
    // later change of the list makes look-ups walk again until the next build.
    static void BuildIndex();
    static void DropIndex();

    u32 m_HashName = 0;
    BlueprintModuleConstructor m_fpConstructor = nullptr;
    StructConstructor m_fpStructConstructor = nullptr;
    MetaBlueprintModuleVar* m_pMetaVars = nullptr;
    InfoBlueprintModule* m_pNext = nullptr;

private:
    [[nodiscard]] const MetaBlueprintModuleVar* FindRow(u32 attributeHash) const;
};

extern constinit InfoBlueprintModule* g_InfoBlueprintModule;

// Copies one "EntityRef" attribute (destination and source are entity
// references); installed by the entity manager while it exists (null: none).
using EntityRefCopier = void (*)(void* destination, const void* source);
void SetEntityRefCopier(EntityRefCopier copier);

class ManagerBlueprintModule
{
public:
    // The newest record with that hash, or null.
    [[nodiscard]] static const InfoBlueprintModule* GetModuleInfo(u32 typeHash);
};

extern ManagerBlueprintModule g_ManagerBlueprintModule;

// The body of every module type's Construct(): a zero-filled, 16-byte aligned
// block of the class's size from the global allocator under allocationName
// ("Generated" + the class name), with T constructed in it; null when the
// allocation fails. The object is destroyed with delete through the base.
template <typename T> BlueprintModuleBase* ConstructBlueprintModule(const char* allocationName)
{
    static_assert(alignof(T) <= 16);
    void* memory =
        KESTRA::GlobalAllocator::GetSingleton().Alloc(static_cast<u32>(sizeof(T)), allocationName, 0, 16, 0);
    if (memory == nullptr)
        return nullptr;
    std::memset(memory, 0, sizeof(T));
    return ::new (memory) T();
}

// The body of every record type's Construct(void*): T constructed in memory.
template <typename T> void ConstructStruct(void* memory)
{
    ::new (memory) T();
}

} // namespace Entities
