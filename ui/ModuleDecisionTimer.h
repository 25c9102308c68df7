// A decision timer: in an online game it limits how long a person may take
// over one kind of decision (the request type its blueprint names). The show
// message (66) for that type starts a countdown the display draws beside the
// deciding player's panel; the hide message (67) for that type, or a show for
// any other type, stops it. When it runs out the timer decides in the
// player's place: it offers its default answer to the waiting player client,
// answers the menu popup, closes the screen that was waiting (trade, property
// management, the turn menu), ends a board preview, or presses its default
// button in the movie that has the input.
//
// The countdown runs 5 s longer than the time shown: the display counts from
// TimeToDecision - 1 down to 0 and the decision is taken as it would pass 0.
// Offline games ignore both messages. Main thread only.
#pragma once

#include "entities/Entity.h"
#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "foundation/services/GameTimer.h"
#include "game/world/BoardModuleViews.h"
#include "uiruntime/KyvInputTypes.h"

namespace Tenz
{
class cTQCClient;
}

namespace Entities
{

// The buttons a timer may press when it runs out.
namespace ButtonPress
{
enum ButtonPress : s32
{
    BUTTONPRESS_UP = 0,
    BUTTONPRESS_DOWN = 1,
    BUTTONPRESS_LEFT = 2,
    BUTTONPRESS_RIGHT = 3,
    BUTTONPRESS_ACCEPT = 4,
    BUTTONPRESS_BACK = 5,
    BUTTONPRESS_START = 6,
    BUTTONPRESS_MAP = 7,
    BUTTONPRESS_L1 = 8,
    BUTTONPRESS_R1 = 9,
    BUTTONPRESS_INVALID = 10,
};
} // namespace ButtonPress

class BlueprintModuleDecisionTimer;

class ModuleDecisionTimer final : public ModuleBase, public IDecisionTimerView
{
public:
    // The countdown runs this much longer than the time shown.
    static constexpr f32 kMarginSeconds = 5.0f;
    // Plain seconds are shown up to this many; minutes and seconds above.
    static constexpr s32 kPlainSecondsUpTo = 90;
    static constexpr s32 kLastTickedSecond = 5;
    static constexpr u32 kExpiryPopupSeconds = 5;
    static constexpr f32 kMaxSeconds = 86400.0f;

    ModuleDecisionTimer(BlueprintModuleDecisionTimer* blueprint, Entity& entity);
    ~ModuleDecisionTimer() override;

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override;
    // "ModuleDecisionTimerGet/Set": 0 TimeToDecision (its bits), 1
    // DefaultPlayerInput, 2 TransactionNeedingInput, 3 DefaultButtonPressed,
    // 4 ChoiceDialogButtonPress.
    bool GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out) override;
    bool SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value) override;

    // Whole seconds left on the countdown (margin included) while it runs,
    // else -1.
    [[nodiscard]] s32 GetTimeLeft() const override;
    // The answer the waiting client may take: -1 while there is none or the
    // board's message box shows a dialog.
    [[nodiscard]] s32 ReturnAvailableInput() const;
    // The movie input a button press stands for (none for BUTTONPRESS_INVALID
    // or any value outside the buttons).
    [[nodiscard]] static bool InputForButton(s32 button, KyvInputType& input);

    bool m_IsActive = false;
    u32 m_PlayerIndex = 0;
    s32 m_AvailableInputValue = -1;
    u32 m_TimeLeft = 0;
    s32 m_currTimerSFXId = -1;
    f32 m_TimeToDecision = 30.0f;
    s32 m_DefaultPlayerInput = -1;
    u32 m_TransactionNeedingInput = 0;
    s32 m_DefaultButtonPressed = ButtonPress::BUTTONPRESS_INVALID;
    s32 m_ChoiceDialogButtonPress = -1;
    GameTimer m_CountDownTimer;

private:
    void Show(u32 transaction, u32 player, Tenz::cTQCClient* client);
    void Hide(u32 transaction, u32 player);
    // Stops this timer for player: inactive, no answer, the countdown reset.
    void Stop(u32 player);
    void RunOut();
    void UpdateTimer(u32 player, f32 seconds);
    void SetTimerSFX(s32 seconds);
    void PressButtonInRir() const;
};

class BlueprintModuleDecisionTimer final : public BlueprintModuleBase
{
public:
    BlueprintModuleDecisionTimer() { SetKindOf(KindOf::KINDOF_DECISIONTIMER); }
    ModuleBase* InstantiateModule(Entity& entity) override { return new ModuleDecisionTimer(this, entity); }
    static BlueprintModuleBase* Construct();

    f32 m_TimeToDecision = 30.0f;
    s32 m_DefaultPlayerInput = -1;
    u32 m_TransactionNeedingInput = 8; // C_BEGIN_ROUND
    s32 m_DefaultButtonPressed = ButtonPress::BUTTONPRESS_INVALID;
    s32 m_ChoiceDialogButtonPress = -1;
};

} // namespace Entities
