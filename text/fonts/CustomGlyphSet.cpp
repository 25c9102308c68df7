/*
 * Keeps a fixed table of named inline images, each pairing a texture with a material built from
 * it. Adding a name takes over its present slot or claims a free one, and text finds entries
 * through the lookups. Slots below m_GlyphCount have been handed out at some time, and an empty
 * name marks one as free again.
 */
#include "text/fonts/CustomGlyphSet.h"

#include <cstring>

#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "text/fonts/FontMaterial.h"

namespace KESTRA::RFW
{

cCustomGlyphSet gCustomGlyphSet;

bool cCustomGlyphSet::AddGlyph(const char* name, const char* textureName)
{
    // 63 bytes is the longest name that fits m_Code with its terminator, so the strcpy below
    // depends on this test.
    if (textureName == nullptr || textureName[0] == '\0' || name == nullptr || name[0] == '\0' ||
        std::strlen(name) > kMaxName)
    {
        return false;
    }
    SGlyph* slot = const_cast<SGlyph*>(GetGlyph(name));
    if (slot != nullptr)
    {
        // The slot's earlier texture and material are not needed any more.
        Release(*slot);
    }
    else
    {
        slot = FindEmptyGlyphSlot();
    }
    if (slot == nullptr)
    {
        return false;
    }
    std::strcpy(slot->m_Code, name);
    slot->m_texture_id = EngineTextureManager::Register_Texture(textureName, 0x000C0000);
    slot->m_material_id = RegisterFontMaterial(slot->m_texture_id);
    return true;
}

// The material goes before the texture it was made from. Resetting each id makes a second call on
// the same slot do nothing.
void cCustomGlyphSet::Release(SGlyph& glyph)
{
    if (glyph.m_material_id != EngineMaterialManager::INVALID_MATERIAL_HANDLE)
    {
        LayerManager::UnRegister_Material(glyph.m_material_id);
        glyph.m_material_id = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
    }
    if (glyph.m_texture_id != kNoTexture)
    {
        EngineTextureManager::UnRegister_Texture(glyph.m_texture_id);
        glyph.m_texture_id = kNoTexture;
    }
}

void cCustomGlyphSet::RemoveGlyph(const char* name)
{
    SGlyph* slot = const_cast<SGlyph*>(GetGlyph(name));
    if (slot != nullptr)
    {
        Release(*slot);
        // m_GlyphCount stays as it is, leaving a hole that FindEmptyGlyphSlot can hand out later.
        slot->m_Code[0] = '\0';
    }
}

void cCustomGlyphSet::Clear()
{
    for (u32 i = 0; i < m_GlyphCount; ++i)
    {
        if (m_Glyph[i].m_Code[0] != '\0')
        {
            Release(m_Glyph[i]);
            m_Glyph[i].m_Code[0] = '\0';
        }
    }
    m_GlyphCount = 0;
}

// Untouched slots go first; holes are searched for only once the count reaches 32. With slot 5
// removed from a full table, the scan returns slot 5.
cCustomGlyphSet::SGlyph* cCustomGlyphSet::FindEmptyGlyphSlot()
{
    if (m_GlyphCount < kMaxGlyphs)
    {
        return &m_Glyph[m_GlyphCount++];
    }
    for (SGlyph& g : m_Glyph)
    {
        if (g.m_Code[0] == '\0')
        {
            return &g;
        }
    }
    return nullptr;
}

const cCustomGlyphSet::SGlyph* cCustomGlyphSet::GetGlyph(const char* name) const
{
    if (name == nullptr || name[0] == '\0')
    {
        return nullptr;
    }
    for (u32 i = 0; i < m_GlyphCount; ++i)
    {
        if (std::strcmp(m_Glyph[i].m_Code, name) == 0)
        {
            return &m_Glyph[i];
        }
    }
    return nullptr;
}

const cCustomGlyphSet::SGlyph* cCustomGlyphSet::GetGlyph(const u16* text, u32 length) const
{
    char name[kMaxName + 1] = {};
    for (u32 i = 0; i < length && i < kMaxName && text[i] != 0; ++i)
    {
        // Keeping the low byte turns 0x0141 into 0x41; the zeroed buffer supplies the terminator.
        name[i] = static_cast<char>(text[i] & 0xFF);
    }
    // A null or empty result from the remap function finds no glyph.
    const char* lookUp = m_GlyphRemapCB != nullptr ? m_GlyphRemapCB(name) : name;
    return GetGlyph(lookUp);
}

} // namespace KESTRA::RFW
