// The message box and the UI text conversion from arbitrary bytes: a list of
// operations, each an op byte and its arguments. Game messages, choices and
// popups with templates, button texts and box kinds from the bytes; the UI's
// answers with arbitrary button indices and counts; platform popups and the
// wide-to-8-bit conversion into small buffers. No write may pass a payload or
// a buffer, every launched text must end within its payload, and no answer
// may fall outside the dialog results. The same operations reach the real
// trigger module and the UI's screen modules on an entity manager: launch
// messages of any box kind with arbitrary texts and buttons, and popup
// answers with arbitrary indices.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "entities/ManagerEntity.h"
#include "fuzz/EntityManagerFuzzSupport.h"
#include "game/KyvText.h"
#include "game/ModuleKyvTrigger.h"
#include "game/TQGameSceneMessageBox.h"
#include "rules/state/TQBasePlayer.h"
#include "tests/game/world/BoardEntities.h"
#include "ui/KyvScreenModules.h"
#include "ui/ModuleHud.h"
#include "ui/ModuleSkellanCard.h"
#include "ui/ModuleSystemPopups.h"

using namespace Tenz;

namespace
{

struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t pos = 0;

    bool More() const { return pos < size; }
    uint8_t Byte() { return pos < size ? data[pos++] : 0; }
    s32 Word()
    {
        u32 v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | Byte();
        return static_cast<s32>(v);
    }
    // Up to 300 units of wide text, terminated.
    void Wide(char16_t* out, u32 capacity)
    {
        const u32 n = Byte() * 2u % capacity;
        u32 i = 0;
        for (; i < n && pos + 2 <= size; ++i, pos += 2)
            out[i] = static_cast<char16_t>(data[pos] << 8 | data[pos + 1]);
        out[i] = 0;
    }
    std::string Narrow()
    {
        const u32 n = Byte() % 24;
        std::string s;
        for (u32 i = 0; i < n && More(); ++i)
            s.push_back(static_cast<char>(Byte()));
        return s;
    }
};

char16_t g_Template[600];

const char16_t* LookUp(const char* id)
{
    return id[0] == 'T' ? g_Template : nullptr;
}

class Trigger final : public iTQKyvTriggerView
{
public:
    bool active = true;
    [[nodiscard]] bool IsKyvScreenActive() const override { return active; }
    void LaunchScreen(const Entities::TenuraUIMessage& m) override
    {
        bool ended = false;
        for (char16_t c : m.messageString)
            ended = ended || c == 0;
        if (!ended || static_cast<u32>(m.messageBox) > 3)
            std::abort();
    }
    void StartTRCPopup(const Entities::KyvStartPopupData& popup) override
    {
        if (popup.mNumButtons > 2)
            std::abort();
    }
    void CloseTRCPopup() override {}
};

class Player final : public cTQBasePlayer
{
public:
    eTQPlayerType type = ePT_Human;
    char16_t name[80] = {};
    const char16_t* GetName() const override { return name; }
    s32 GetPlayerID() const override { return 0; }
    cTQTile* GetCurrentTile() const override { return nullptr; }
    s32 GetMoney() const override { return 0; }
    sPropertyChoiceInfo& GetPropertyChoiceInfo() override { return info; }
    ePlayerStatus GetPlayerStatus() const override { return ePS_OnBoard; }
    s32 GetTurnsInJail() const override { return 0; }
    s32 GetTimesSentToJail() const override { return 0; }
    s32 GetNumGetOutOfJailCards() const override { return 0; }
    s32 GetNumOwnedProperties() const override { return 0; }
    cTQPropertyTile* const* GetOwnedProperties() const override { return nullptr; }
    s32 GetTokenID() const override { return 0; }
    s32 GetTotalWorth() const override { return 0; }
    bool OwnsProperty(const cTQPropertyTile*) const override { return false; }
    eTQPlayerType GetPlayerType() const override { return type; }
    bool IsBanker() const override { return false; }
    void SetCurrentTile(cTQTile*) override {}
    void SetMoney(s32) override {}
    bool BuyProperty(cTQPropertyTile*, bool, bool, bool) override { return false; }
    void SetPlayerType(eTQPlayerType t) override { type = t; }
    void Create(cTQGameState*) override {}
    void Init(const char16_t*, s32, s32) override {}
    void Deinit() override {}

private:
    sPropertyChoiceInfo info;
};

void CheckAscii(Reader& in)
{
    char16_t wide[300];
    in.Wide(wide, 300);
    const u32 size = in.Byte() % 40;
    char out[48];
    std::memset(out, 0x7F, sizeof(out));
    static_cast<void>(Entities::ConvertWideToAscii(wide, out, size));
    if (size == 0)
        return;
    const char* end = static_cast<const char*>(std::memchr(out, 0, size));
    if (end == nullptr || out[size] != 0x7F)
        std::abort();
    // The text is the whole conversion cut at the last character that fits.
    static char full[300 * 6 + 1];
    static_cast<void>(Entities::ConvertWideToAscii(wide, full, sizeof(full)));
    size_t fits = 0;
    for (const char16_t* c = wide; *c != 0; ++c)
    {
        const size_t next = fits + (*c > 126 ? 6 : 1);
        if (next >= size)
            break;
        fits = next;
    }
    if (static_cast<size_t>(end - out) != fits || std::memcmp(out, full, fits) != 0)
        std::abort();
}

// The trigger entity and the three screens on one entity manager, built once.
struct World
{
    std::unique_ptr<Entities::ManagerEntity> manager;
    u32 trigger = Entities::kNoEntity;

    template <class Print> u32 Make(const char* name)
    {
        return BoardEntities::PlaceOne(*manager, name, new Print());
    }
    World() : manager(StartEntityManager())
    {
        trigger = Make<Entities::BlueprintModuleKyvTrigger>("UITrigger");
        Make<Entities::BlueprintModuleMenuPopup>("MenuPopup");
        Make<Entities::BlueprintModuleHud>("Hud");
        Make<Entities::BlueprintModuleSkellanCard>("CardScreen");
        Make<Entities::BlueprintModuleTRCPopup>("SystemPopups");
    }
};

// One operation on the system popups: a popup of any button count and return
// values opened, a button pressed, the movie ready or closed, an update.
void DriveSystemPopup(Reader& in, Entities::ManagerEntity& manager)
{
    Entities::ModuleTRCPopup* popup = Entities::ModuleTRCPopup::GetModule();
    if (popup == nullptr)
        std::abort();
    switch (in.Byte() % 5)
    {
    case 0:
    {
        Entities::MessageGeneric<Entities::KyvStartPopupData,
                                 Entities::KilnorMessage::MESSAGE_TRC_POPUP_STARTSCREEN>
            start;
        start.m_Data.mParentEntityId = static_cast<u32>(in.Word());
        start.m_Data.mNumButtons = static_cast<u32>(in.Word());
        start.m_Data.mMessage = in.Narrow();
        start.m_Data.mButton0ReturnValue = in.Word();
        start.m_Data.mButton1ReturnValue = in.Word();
        start.m_Data.mButton2ReturnValue = in.Word();
        static_cast<void>(manager.BroadcastMessage(start, Entities::kNoEntity));
        break;
    }
    case 1:
        popup->PopupButtonPressed(in.Word());
        break;
    case 2:
        popup->ScreenIsReady();
        break;
    case 3:
        popup->ScreenIsClosed();
        break;
    default:
        static_cast<void>(popup->Update(cTime::FromMs(static_cast<u32>(in.Word()))));
        break;
    }
    if (popup->m_buttonID != Entities::ModuleTRCPopup::kNoButton && popup->m_buttonID >= popup->m_NumButtons)
        std::abort();
}

// One operation on the trigger entity: a launch message or a popup answer.
void DriveTrigger(Reader& in, std::string (&buttons)[3])
{
    static World world;
    cTQGameSceneMessageBox& box = gTQGameSceneMessageBox;
    if (in.Byte() % 2 == 0)
    {
        Entities::TenuraUIMessage message;
        // The whole text, possibly without a terminator.
        for (char16_t& c : message.messageString)
            c = in.More() ? static_cast<char16_t>(in.Byte() << 8 | in.Byte()) : u'\u00e9';
        message.messageBox = static_cast<Entities::TenuraGameMessageBoxType>(static_cast<s8>(in.Byte()));
        for (std::string& b : buttons)
            b = in.Byte() % 3 == 0 ? std::string("UNUSED") : in.Narrow();
        const u8 nulls = in.Byte();
        message.button0text = nulls & 1 ? nullptr : buttons[0].c_str();
        message.button1text = nulls & 2 ? nullptr : buttons[1].c_str();
        message.button2text = nulls & 4 ? nullptr : buttons[2].c_str();
        message.autoDismissTime = static_cast<u32>(in.Word());
        box.SetupCard(static_cast<u32>(in.Word()), static_cast<DrawCardType>(in.Byte() % 3),
                      static_cast<SkellanCard_PlayerType>(in.Byte() % 4));
        static_cast<void>(world.manager->SendMessageToEntity(
            world.trigger,
            Entities::MessageGeneric<Entities::TenuraUIMessage,
                                     Entities::KilnorMessage::MESSAGE_LAUNCH_SCREEN>(message),
            Entities::kNoEntity));
        if (const Entities::ModuleHud* hud = Entities::ModuleHud::GetModule())
            for (const Entities::MessagePopupEntry& popup : hud->m_MessagePopupQueue)
                if (popup.message.size() >= Entities::kKyvScreenTextBytes)
                    std::abort();
    }
    else if (in.Byte() % 2 == 0)
        DriveSystemPopup(in, *world.manager);
    else if (Entities::ModuleMenuPopup* popup = Entities::ModuleMenuPopup::GetModule())
    {
        popup->PopUpButtonPressed(in.Word());
    }
    if (box.m_ChoiceResult < OKBUTTON || box.m_ChoiceResult > DialogResult_TOTAL)
        std::abort();
    const DialogResult result = box.GetChoicePopupResult();
    if (result < OKBUTTON || result > DialogResult_TOTAL)
        std::abort();
    if (in.Byte() % 4 == 0)
        Entities::CardScreenPresenter::GetSingleton()->HideCard();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in{data, size};
    Trigger trigger;
    cTQGameSceneMessageBox box;
    box.SetKyvTrigger(&trigger);
    box.SetTextLookup(&LookUp);
    static_cast<void>(box.Init(in.Byte() % 2 == 0 ? eTQGM_Classic : eTQGM_Quickplay));
    Player player;
    std::string buttons[3];
    // The display starts every input with no popup showing or waiting (and,
    // with no game here, no players).
    if (Entities::ModuleHud* hud = Entities::ModuleHud::GetModule())
        hud->ResetForNewGame(0);
    for (int op = 0; op < 64 && in.More(); ++op)
    {
        switch (in.Byte() % 8)
        {
        case 0:
        {
            in.Wide(g_Template, 600);
            in.Wide(player.name, 80);
            player.type = static_cast<eTQPlayerType>(in.Byte() % 3);
            const s32 id = static_cast<s8>(in.Byte());
            const u8 who = in.Byte();
            box.DisplayGameMessage(eTQGMPos_ZOOMED_OUT_BOARD_SCREEN, who % 2 == 0 ? &player : nullptr, id,
                                   {Locale::StringParam(player.name), Locale::IntParam(in.Word())});
            break;
        }
        case 1:
        {
            in.Wide(g_Template, 600);
            for (std::string& b : buttons)
                b = in.Narrow();
            const u8 form = in.Byte();
            const s32 id = static_cast<s8>(in.Byte());
            if (form % 2 == 0)
                box.DisplayChoicePopup(&player, id, buttons[0].c_str(),
                                       form & 2 ? nullptr : buttons[1].c_str(),
                                       {Locale::StringParam(player.name)});
            else
                box.DisplayChoicePopup(0, &player, id, buttons[0].c_str(), buttons[1].c_str(),
                                       form & 2 ? nullptr : buttons[2].c_str(), {});
            break;
        }
        case 2:
        {
            const s32 index = in.Word();
            const s32 count = static_cast<s8>(in.Byte());
            box.SetChoiceResult(index, count);
            const DialogResult result = box.GetChoicePopupResult();
            if (result < OKBUTTON || result > DialogResult_TOTAL)
                std::abort();
            break;
        }
        case 3:
        {
            static char16_t message[300];
            static char16_t label[300];
            in.Wide(message, 300);
            in.Wide(label, 300);
            cTQGameSceneMessageBox::TRCPopup popup;
            popup.pMessage = in.Byte() % 4 == 0 ? nullptr : message;
            popup.pButton0Message = in.Byte() % 2 == 0 ? label : nullptr;
            box.DisplayTRCPopup(popup);
            box.OnButtonPress(in.Word());
            if (in.Byte() % 2 == 0)
                box.ClearTRC();
            break;
        }
        case 4:
            CheckAscii(in);
            break;
        case 5:
            trigger.active = in.Byte() % 2 == 0;
            box.Update();
            break;
        case 6:
            static_cast<void>(box.DisplayGamePopup(static_cast<s8>(in.Byte()), &player, -1));
            box.SetupCard(static_cast<u32>(in.Word()), static_cast<DrawCardType>(in.Byte() % 3),
                          static_cast<SkellanCard_PlayerType>(in.Byte() % 4));
            in.Wide(g_Template, 600);
            box.DisplayMessagePopupById("T_Any", {Locale::StringParam(g_Template)});
            break;
        case 7:
            DriveTrigger(in, buttons);
            break;
        }
    }
    return 0;
}
