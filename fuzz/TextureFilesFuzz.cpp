// Reads arbitrary bytes as a shape file and as a targa file, then hands them
// to the texture manager as a loaded texture asset of either type, relocates
// and unloads it.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/memory/GlobalAllocator.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/ShapeFile.h"
#include "shadercore/TargaFile.h"

namespace
{
// Texture memory from the global heap, refusing blocks over 8 MB with null as a
// heap that has no room does (the global heap itself stops the program).
class BoundedAllocator final : public Jx::Allocator::ITaggedAllocator
{
public:
    static constexpr u32 kLimit = 8u << 20;
    void* Alloc(u32 size, const char* name, u32 flags) override { return Alloc(size, name, flags, 32, 0); }
    void* Alloc(u32 size, const char* name, u32 flags, u32 align, u32 offset) override
    {
        return size > kLimit ? nullptr : Heap().Alloc(size, name, flags, align, offset);
    }
    void Free(void* block, u32 size) override { Heap().Free(block, size); }
    void* Alloc(u32 size, const Jx::TagValuePair&) override { return Alloc(size, "", 0); }
    int AddRef() override { return 1; }
    int Release() override { return 1; }

private:
    static KESTRA::GlobalAllocator& Heap() { return KESTRA::GlobalAllocator::GetSingleton(); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    static BoundedAllocator s_Texels;
    KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
    if (!EngineTextureManager::IsInitialised() && !EngineTextureManager::Init(&s_Texels, &s_Texels))
        return 0;
    // Loaded assets lie in console memory; the manager may tile them in place.
    // A block of exactly the input, so a read past it is caught.
    const u32 n = static_cast<u32>(size);
    u8* file = static_cast<u8*>(heap.Alloc(n != 0 ? n : 1, "fuzz", 0, 32, 0));
    if (file == nullptr)
        return 0;
    if (n != 0)
        std::memcpy(file, data, n);

    cSHAPE_FILE* shape = new cSHAPE_FILE;
    (void)shape->Load(file, n);
    delete shape;
    cTARGA_FILE targa;
    if (targa.Load(file, n, &s_Texels))
        targa.FreePixels();

    for (eTextureFileType type : {SHAPEFILETYPE, TARGAFILETYPE})
    {
        EngineTextureManager::mTextureFileType = type;
        long handle = EngineTextureManager::Register_Texture("fuzzed", TEXFLAG_REGISTER_ONLY);
        EngineTexture* tex = EngineTextureManager::FromHandle(handle);
        if (tex == nullptr)
            continue;
        ++tex->refcount;
        if (n != 0)
            std::memcpy(file, data, n);
        (void)tex->OnLoad(file, n, nullptr);
        (void)tex->OnRelocate(file, n, nullptr);
        (void)tex->OnUnLoad(nullptr, 0, nullptr);
        (void)EngineTextureManager::UnRegister_Texture(handle);
        EngineTextureManager::GarbageCollect();
    }
    heap.Free(file, n != 0 ? n : 1);
    return 0;
}
