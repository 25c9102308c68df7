/*
 * Connects the game to the memory-card library: the constructor points the shared task parameters
 * at buffers this object holds, and the load, save and boot-up overrides fill in texts or the
 * header image before the base class takes over. Texts and chapter come through one set of
 * services shared by every instance, so SetServices has to run before the first task that needs
 * them.
 */
#include "storage/VrelmcGame.h"

#include "foundation/language/SystemLanguage.h"

namespace NStorage
{

using namespace VrelmcIface;

namespace
{
VrelmcGameServices s_Services;
} // namespace

void VrelmcGame::SetServices(const VrelmcGameServices& services)
{
    s_Services = services;
}

VrelmcGame::VrelmcGame()
{
    m_pBody = new char[kBodyBytes]();
    m_TaskParams.m_pFileBody = m_pBody;
    m_TaskParams.m_pFileHeader = reinterpret_cast<char*>(m_HeaderImage);
    m_TaskParams.m_ActiveProfileIndex = 0;
    m_TaskParams.SetEntryName(kEntryStem);
    m_HeaderCapacity = SProfileHeader::kBytes;
    m_BodyCapacity = kBodyBytes;
    profileHeader.Flush();
}

VrelmcGame::~VrelmcGame()
{
    // Shutdown comes before the delete because the task parameters still point at the body buffer.
    Shutdown();
    delete[] m_pBody;
}

const char16_t* VrelmcGame::FindText(const char* textId)
{
    return s_Services.findText != nullptr ? s_Services.findText(textId) : nullptr;
}

void VrelmcGame::ShowMessage(const char16_t* text, u32 numOptions, const char16_t** options)
{
    if (m_TaskSetAutosave.m_bAutosaveEnabled && numOptions == 0)
        return;
    GameInterface::ShowMessage(text, numOptions, options);
    if (m_OnUpdateGuidelineCallback != nullptr)
        m_OnUpdateGuidelineCallback();
}

void VrelmcGame::SetMessageClasses(MessageState state, u32 mask)
{
    if (m_Memcard != nullptr)
        m_Memcard->SetMessage(state, mask);
}

void VrelmcGame::ShowSaveGameWarningMessage(bool force)
{
    // The class goes back to its default first, so a force asked for earlier does not outlast a
    // call without force.
    SetMessageClasses(MESSAGE_DEFAULT, kSaveWarningClass);
    if (force)
        SetMessageClasses(MESSAGE_FORCE, kSaveWarningClass);
}

void VrelmcGame::HideSaveGameWarningMessage()
{
    SetMessageClasses(MESSAGE_HIDE, kSaveWarningClass);
}

void VrelmcGame::ShowLoadMessages()
{
    SetMessageClasses(MESSAGE_DEFAULT, kLoadMessageClasses);
}

void VrelmcGame::TASK_FindEntries()
{
    GameInterface::TASK_FindEntries();
}

void VrelmcGame::SetContentName()
{
    const char16_t* content = FindText("ENTRYTYPE");
    // The fallback keeps the content name from being null when no text is found.
    m_TaskParams.m_ContentName = content != nullptr ? content : u"@@@SaveGame@@@";
}

void VrelmcGame::TASK_Load(bool header, bool body)
{
    SetContentName();
    GameInterfaceCommon::TASK_Load(header, body);
}

void VrelmcGame::TASK_Save()
{
    const KESTRA::System::ETime now = KESTRA::System::GetTime(false);
    const int chapter = s_Services.currentChapter != nullptr ? s_Services.currentChapter() : 0;
    profileHeader.Set(now, 0, chapter, 0);
    // m_pFileHeader points at this image, so it has to be filled before the base class starts the
    // save.
    profileHeader.Write(m_HeaderImage);
    GameInterfaceCommon::TASK_Save();
}

void VrelmcGame::TASK_BootupCheck()
{
    m_TaskParams.SetEntryName(kEntryStem);
    SetContentName();
    const char16_t* screen = FindText("CONSOLE_DATA_MANAGEMENT_SCREEN");
    m_TaskParams.mDeleteScreen = screen != nullptr ? screen : u"";
    // This picks the inherited overload that takes a bool, so the call does not recurse.
    TASK_BootupCheck(false);
}

} // namespace NStorage
