// The game's memory-card interface: the one object the storage module makes.
// Its save is the entry "VORLAINE0" holding the 56-byte profile header and the
// 24,576-byte profile image; the boot-up check looks for it and loads it.
//
// What it asks of the game goes through the services start-up gives it: the
// localised texts (by text id; none gives null) and the script's current
// chapter for the save header. Unset, there are no texts and the chapter is 0.
#pragma once

#include "storage/MemcardGameInterface.h"
#include "storage/ProfileHeader.h"

namespace NStorage
{

struct VrelmcGameServices
{
    const char16_t* (*findText)(const char* textId) = nullptr;
    int (*currentChapter)() = nullptr;
};

class VrelmcGame : public KESTRA::MEMCARD::GameInterfaceCommon
{
public:
    static constexpr u32 kBodyBytes = 0x6000;
    static constexpr const char* kEntryStem = "VORLAINE";

    VrelmcGame();
    ~VrelmcGame() override;

    // Messages without options are not shown while autosave is on; the rest
    // are stored, then the notification hook is called.
    void ShowMessage(const char16_t* text, u32 numOptions, const char16_t** options) override;
    void TASK_FindEntries() override;
    void TASK_Load(bool header, bool body) override;
    // The header filled for this save (the clock, chapter), then the save.
    void TASK_Save() override;
    // The game's texts, then the boot-up check.
    void TASK_BootupCheck() override;
    using KESTRA::MEMCARD::GameInterfaceCommon::TASK_BootupCheck;

    // The library's message classes: the save warning back to its default
    // (and forced when asked), the save warning hidden, the load messages
    // back to their default.
    void ShowSaveGameWarningMessage(bool force);
    void HideSaveGameWarningMessage();
    void ShowLoadMessages();

    void SetOnUpdateGuidelineCallback(void (*callback)()) { m_OnUpdateGuidelineCallback = callback; }
    static void SetServices(const VrelmcGameServices& services);
    // The localised text of a text id through the services, or null.
    [[nodiscard]] static const char16_t* FindText(const char* textId);

    // The profile header's 56-byte image as saved and loaded.
    [[nodiscard]] const u8* HeaderImage() const { return m_HeaderImage; }

    void (*m_OnUpdateGuidelineCallback)() = nullptr;

private:
    // The save warning's class, and the load messages' classes.
    static constexpr u32 kSaveWarningClass = 0x200;
    static constexpr u32 kLoadMessageClasses = 0xF00C;

    void SetMessageClasses(VrelmcIface::MessageState state, u32 mask);
    // The content text the load and a later delete pass: the localised
    // "ENTRYTYPE", or "@@@SaveGame@@@" without one.
    void SetContentName();

    char* m_pBody = nullptr;
    u8 m_HeaderImage[SProfileHeader::kBytes] = {};
};

} // namespace NStorage
