#include "game/TQBoardFixture.h"

#include <cstdio>
#include <cstring>

#include "foundation/core/ElfHash.h"

namespace Tenz
{

namespace
{
// Copies text into a fixed array, cut to fit and always terminated.
template <u32 N> void CopyText(char (&to)[N], const char* text)
{
    std::snprintf(to, N, "%s", text != nullptr ? text : "");
}
} // namespace

void cTQBoardFixture::Record::SetModuleActive(eTQSceneModule module, bool on)
{
    if (!HasModule(module))
        return;
    m_Active = on ? (m_Active | Bit(module)) : (m_Active & ~Bit(module));
}

void cTQBoardFixture::Record::ApplyEffect(const char* blueprintName)
{
    ++m_Effects;
    CopyText(m_LastEffect, blueprintName);
}

s32 cTQBoardFixture::Record::GetVariable(const char* name) const
{
    for (const sVariable& v : m_Variables)
        if (name != nullptr && v.m_Name[0] != 0 && std::strncmp(v.m_Name, name, sizeof(v.m_Name)) == 0)
            return v.m_Value;
    return 0;
}

void cTQBoardFixture::Record::SetVariable(const char* name, s32 value)
{
    if (name == nullptr)
        return;
    sVariable* free = nullptr;
    for (sVariable& v : m_Variables)
    {
        if (v.m_Name[0] != 0 && std::strncmp(v.m_Name, name, sizeof(v.m_Name)) == 0)
        {
            v.m_Value = value;
            return;
        }
        if (v.m_Name[0] == 0 && free == nullptr)
            free = &v;
    }
    if (free == nullptr)
        return;
    CopyText(free->m_Name, name);
    free->m_Value = value;
}

void cTQBoardFixture::Reset()
{
    for (u32 i = 0; i < kNumDice; ++i)
    {
        Record& die = m_Dice[i];
        die = Record();
        std::snprintf(die.m_Name, sizeof(die.m_Name), "Tenura_Die%u_Rev", static_cast<unsigned>(i + 1));
        die.m_Id = ELFHASH::BuildHash(die.m_Name);
        die.m_Modules = Record::Bit(eTQSceneModule::DieLocomotor) | Record::Bit(eTQSceneModule::Emitter) |
                        Record::Bit(eTQSceneModule::Render);
        die.m_Matrix.BuildIdentity();
    }
    m_bDicePresent = true;
    m_bDiceHeld = false;
}

iTQSceneEntity* cTQBoardFixture::FindEntity(const char* name)
{
    if (name == nullptr || !m_bDicePresent)
        return nullptr;
    for (Record& die : m_Dice)
        if (std::strcmp(die.m_Name, name) == 0)
            return &die;
    return nullptr;
}

iTQSceneEntity* cTQBoardFixture::FindEntityById(u32 id)
{
    if (!m_bDicePresent)
        return nullptr;
    for (Record& die : m_Dice)
        if (die.m_Id == id)
            return &die;
    return nullptr;
}

} // namespace Tenz
