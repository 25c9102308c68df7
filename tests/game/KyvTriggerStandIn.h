// The UI trigger entity and its popup as the message box sees them, for tests
// that drive the box without an entity manager: installed as the box's view
// while it lives, it keeps the last screen launched, counts a popup's buttons
// as the trigger does (1 + the second and third texts not "UNUSED") and answers
// a press as the trigger and popup do (the dialog flag lowered and the choice
// result set for a button the popup has; the popup closed either way).
#pragma once

#include <cstring>

#include "game/TQGameSceneMessageBox.h"
#include "game/TenuraUIMessage.h"

namespace GameTest
{

class KyvTriggerStandIn final : public Tenz::iTQKyvTriggerView
{
public:
    KyvTriggerStandIn() { Tenz::gTQGameSceneMessageBox.SetKyvTrigger(this); }
    ~KyvTriggerStandIn()
    {
        if (Tenz::gTQGameSceneMessageBox.GetKyvTrigger() == this)
            Tenz::gTQGameSceneMessageBox.SetKyvTrigger(nullptr);
    }
    KyvTriggerStandIn(const KyvTriggerStandIn&) = delete;
    KyvTriggerStandIn& operator=(const KyvTriggerStandIn&) = delete;

    [[nodiscard]] bool IsKyvScreenActive() const override { return m_bUp; }
    void LaunchScreen(const Entities::TenuraUIMessage& message) override
    {
        ++m_Launched;
        m_Type = message.messageBox;
        const auto used = [](const char* text)
        { return text != nullptr && std::strcmp(text, "UNUSED") != 0; };
        m_NumButtons = 1 + (used(message.button1text) ? 1 : 0) + (used(message.button2text) ? 1 : 0);
        m_bUp = m_Type == Entities::TENURAGAMEMESSAGEBOXTYPE_POPUP ||
                m_Type == Entities::TENURAGAMEMESSAGEBOXTYPE_CHOICE_POPUP;
    }
    void StartTRCPopup(const Entities::KyvStartPopupData&) override {}
    void CloseTRCPopup() override {}

    // The popup's button with this index is pressed; false when none is up.
    bool Press(s32 index)
    {
        if (!m_bUp)
            return false;
        m_bUp = false;
        if (index >= 0 && index < m_NumButtons)
        {
            Tenz::gTQGameSceneMessageBox.ShowingDialog(false);
            Tenz::gTQGameSceneMessageBox.SetChoiceResult(index, m_NumButtons);
        }
        return true;
    }
    [[nodiscard]] bool IsUp() const { return m_bUp; }
    [[nodiscard]] s32 NumButtons() const { return m_NumButtons; }
    [[nodiscard]] s32 Launched() const { return m_Launched; }
    [[nodiscard]] Entities::TenuraGameMessageBoxType Type() const { return m_Type; }

private:
    bool m_bUp = false;
    s32 m_NumButtons = 0;
    s32 m_Launched = 0;
    Entities::TenuraGameMessageBoxType m_Type = Entities::TENURAGAMEMESSAGEBOXTYPE_NOSCREEN;
};

} // namespace GameTest
