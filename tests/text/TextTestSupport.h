// Test doubles for the text services: a tagged allocator over host memory
// that counts its blocks and can be told to fail, and a graphics back end that
// records what the font services ask of it.
#pragma once

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "foundation/memory/Allocator.h"
#include "text/FontGraphics.h"

namespace TextTest
{

// The five-argument Alloc does the work and the other overloads forward to it, so names, forced
// failures and live blocks are recorded in one place.
class HostAllocator final : public Jx::Allocator::ITaggedAllocator
{
public:
    void* Alloc(u32 size, const char* name, u32 flags) override { return Alloc(size, name, flags, 0, 0); }
    void* Alloc(u32 size, const char* name, u32 /*flags*/, u32 /*align*/, u32 /*offset*/) override
    {
        // Recorded before the failure check, so m_Names lists refused requests as well; a null
        // name is kept as an empty string.
        m_Names.push_back(name != nullptr ? name : "");
        if (m_FailNext > 0)
        {
            --m_FailNext;
            return nullptr;
        }
        // malloc(0) may return null, which would look like a failure, so at least one byte is
        // asked for. Alignment and offset are ignored: blocks have malloc's alignment.
        void* block = std::malloc(size == 0 ? 1 : size);
        m_Live.insert(block);
        return block;
    }
    void* Alloc(u32 size, const Jx::TagValuePair& /*options*/) override { return Alloc(size, nullptr, 0); }
    void Free(void* block, u32 /*size*/) override
    {
        // A block that is not live, such as one freed twice, one from another allocator or null,
        // is counted and not passed to free, where it could corrupt the heap before the test
        // reports it.
        if (m_Live.erase(block) == 0)
        {
            ++m_BadFrees;
            return;
        }
        std::free(block);
    }
    // Reference counts are not kept: the test owns the object, and Release does not destroy it.
    int AddRef() override { return 1; }
    int Release() override { return 1; }
    ~HostAllocator() override
    {
        // Gives back what the tested code leaked; tests must look at m_Live before this point.
        for (void* block : m_Live)
            std::free(block);
    }

    std::set<void*> m_Live;
    std::vector<std::string> m_Names;
    // How many of the next requests return null; each refusal counts it down.
    int m_FailNext = 0;
    int m_BadFrees = 0;
};

// Every call as one line of text; handles count up from 100 (textures) and 10
// (materials).
class RecordingGraphics final : public KESTRA::iFontGraphics
{
public:
    // The name and group are joined into a std::string, so neither may be null; data and size are
    // left out of the log.
    void LoadVrelFont(s32 slot, const char* name, void* /*data*/, u32 /*size*/, const char* group) override
    {
        Log("LoadVrelFont " + std::to_string(slot) + " " + name + " " + group);
    }
    void UnLoadVrelFont(s32 slot) override { Log("UnLoadVrelFont " + std::to_string(slot)); }
    void AddGlyph(char* code, char* resource) override
    {
        Log(std::string("AddGlyph ") + code + " " + resource);
    }
    void RemoveGlyph(char* code) override { Log(std::string("RemoveGlyph ") + code); }
    // Only tags with the top byte 0x18 are known here, as format 8 with 4 bits a texel; others
    // give 0.
    u32 GetPSM(u32 tag) override { return (tag >> 24) == 0x18 ? 8 : 0; }
    u32 GetBitsPerTexel(u32 tag) override { return (tag >> 24) == 0x18 ? 4 : 0; }
    u64 GetTextureBytes(u32 tag, u16 width, u16 height, u32, const u8*, u64) override
    {
        // Rounds up to whole bytes: 3 x 1 texels of 4 bits are 12 bits, (12 + 7) / 8 = 2 bytes.
        // The u64 keeps the product from overflowing 32 bits.
        return (u64{width} * height * GetBitsPerTexel(tag) + 7) / 8;
    }
    u32 GetPaletteEntries(u32) override { return 16; }
    s32 RegisterTexture(const char* name, u16 width, u16 height, const u8* pixels, const u8* palette,
                        u32 pixelFormat, u32 paletteFormat, u32 flags, u32 mipLevels) override
    {
        char line[200];
        // The palette is logged as yes or no, since an address would differ between runs.
        std::snprintf(line, sizeof(line), "RegisterTexture %s %ux%u psm %u pal %s/%u flags 0x%X levels %u",
                      name, width, height, pixelFormat, palette != nullptr ? "yes" : "no", paletteFormat,
                      flags, mipLevels);
        Log(line);
        m_LastPixels = pixels;
        // A failed registration uses up no handle, so the next success still gets the expected
        // number.
        return m_TextureFails ? KESTRA::kInvalidTextureHandle : m_NextTexture++;
    }
    void UnRegisterTexture(s32& handle) override
    {
        // Logged before the caller's handle is overwritten through the reference.
        Log("UnRegisterTexture " + std::to_string(handle));
        handle = KESTRA::kInvalidTextureHandle;
    }
    s16 RegisterMaterial(s32 texture, const char* group, s16 layer) override
    {
        Log("RegisterMaterial " + std::to_string(texture) + " " + group + " " + std::to_string(layer));
        return m_NextMaterial++;
    }
    void UnRegisterMaterial(s16& handle) override
    {
        Log("UnRegisterMaterial " + std::to_string(handle));
        handle = KESTRA::kInvalidMaterialHandle;
    }
    void SetAlphaMode(s16 m, u32 mode) override { Log(Set("SetAlphaMode", m, mode)); }
    void SetZCompareEnable(s16 m, bool on) override { Log(Set("SetZCompareEnable", m, on)); }
    void SetZWriteEnable(s16 m, bool on) override { Log(Set("SetZWriteEnable", m, on)); }
    void SetZTestMode(s16 m, s32 test) override { Log(Set("SetZTestMode", m, test)); }
    void SetIsWrapping(s16 m, u16 wrap, u32 stage) override
    {
        Log(Set("SetIsWrapping", m, wrap) + " " + std::to_string(stage));
    }

    // Swapping empties the log, so a call returns only what was recorded since the last one.
    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> log;
        log.swap(m_Log);
        return log;
    }

    std::vector<std::string> m_Log;
    const u8* m_LastPixels = nullptr;
    s32 m_NextTexture = 100;
    s16 m_NextMaterial = 10;
    // Stays in force until cleared, unlike the allocator's countdown.
    bool m_TextureFails = false;

private:
    void Log(const std::string& line) { m_Log.push_back(line); }
    static std::string Set(const char* what, s16 m, s64 value)
    {
        return std::string(what) + " " + std::to_string(m) + " " + std::to_string(value);
    }
};

// Installs a graphics back end for the life of the object.
class ScopedGraphics
{
public:
    explicit ScopedGraphics(KESTRA::iFontGraphics* graphics) { KESTRA::SetFontGraphics(graphics); }
    // Leaves no back end installed, whatever was set before, so these scopes do not nest. The
    // graphics object is not owned and must outlive this one.
    ~ScopedGraphics() { KESTRA::SetFontGraphics(nullptr); }
};

} // namespace TextTest
