// The game's screens, their flows and the overlays around them.
#include "input/frontend_screen_implementation/ConsoleHomeMenuController.h"
#include "input/frontend_screen_implementation/IScreenImplementation.h"
#include "input/frontend_screen_implementation/ScreenFlowController.h"
#include "input/frontend_screen_implementation/SharedObjects.h"
#include "input/frontend_screen_implementation/SharedScreenObjects.h"
#include "input/frontend_screen_implementation/SystemScreens.h"

namespace FE
{

namespace
{
// Both tables below point to this one object, as the first entry of the implementation list and as
// the implementation assigned to gpScreenName_Default.
DefaultScreenImplementation gDefaultScreenImp;

// Screen names fill the second and third columns of gScreenFlowData, the screen a flow leaves and
// the one it leads to.
constexpr const char* kLanguageSelect = "1.0_Language_Select";
constexpr const char* kFrontEnd = "0.1_VQZFrontEnd";
constexpr const char* kTrcConfirm = "3.1_TRC_Confirm";
constexpr const char* kTrcAutoSave = "3.2_TRCAutoSave";
constexpr const char* kConfirmOptions = "3.3_Confirm_Options";
constexpr const char* kIntroSequence = "8.0_Intro_Sequence";
constexpr const char* kLevelLoad = "Level_Load";
constexpr const char* kDiscoveryView = "Discovery_View";
constexpr const char* kNodeView = "Node_View";
constexpr const char* kIngameOptions = "Ingame_Options";
constexpr const char* kOptions = "5.0_Options";
constexpr const char* kIngameRewards = "Ingame_Rewards";
constexpr const char* kHintsAndTips = "HintsAndTips";
constexpr const char* kHintsTipsDescription = "HintsTipsDescription";
constexpr const char* kCutScene = "9.1A_FMVCutScene";
constexpr const char* kCredits = "Credits";

// Flow names go in the first column. Two of them differ from a screen name only by an underscore:
// "DiscoveryView" is the flow and "Discovery_View" the screen, and likewise "NodeView" and
// "Node_View". All are plain strings, so a swapped pair still compiles.
constexpr const char* kPause = "Pause";
constexpr const char* kDiscovery = "DiscoveryView";
constexpr const char* kContinue = "Continue";
constexpr const char* kNodeViewFlow = "NodeView";
constexpr const char* kBack = "Back";
constexpr const char* kOptionsCommit = "OptionsCommit";

// Aliases of the shared names, so that the rows below use the same strings as the code that asks
// for a flow, such as ApplyProceed in SystemScreens.cpp.
constexpr const char* kPlay = gpScreenName_Play;
constexpr const char* kPaused = gpScreenName_Paused;
constexpr const char* kProceed = gpScreenFlowName_Proceed;

ISharedObject* const kLayer0[SharedObjects::kLayerSlots] = {nullptr};
// The order here is the order of processing and drawing. A new overlay goes before the nullptr,
// because the walks stop at the first null; the slots not written out are null as well.
ISharedObject* const kLayer1[SharedObjects::kLayerSlots] = {&gConsoleSystemNotification, &gInputPointer,
                                                            &gConsoleHomeMenuController, nullptr};
ISharedObject* const kEmbedded[SharedObjects::kEmbeddedSlots] = {nullptr};
} // namespace

// The constructor keeps only the three pointers, so the arrays must live as long as this object
// does.
SharedObjects gSharedObjects(kLayer0, kLayer1, kEmbedded);

// The array has a fixed size of kMaxScreens, and the entries after the written ones are zeroed
// like the closing null entry.
const ScreenImplementation gScreenImplementationList[ScreenFlowController::kMaxScreens] = {
    {&gDefaultScreenImp},
    {&gConsoleStrapReminderScreenImplementation},
    {&gLanguageSelectScreenImp},
    {nullptr},
};

const ScreenImplementationAssignment gScreenImplementationAssignment[ScreenFlowController::kMaxScreens] = {
    {gpScreenName_Default, &gDefaultScreenImp, ""},
    {nullptr, nullptr, nullptr},
};

// Each row reads flow, from, to, and the same flow name can lead to different places from
// different screens. Back from kHintsTipsDescription goes to kHintsAndTips, and Back from there
// goes to kPaused. Keep the row of nulls last.
const ScreenFlowData gScreenFlowData[ScreenFlowController::kMaxFlows] = {
    {kProceed, kLanguageSelect, gpScreenName_StrapReminder},
    {kProceed, gpScreenName_StrapReminder, kFrontEnd},
    {kProceed, kFrontEnd, kPlay},
    {kProceed, kTrcConfirm, kTrcAutoSave},
    {kProceed, kTrcAutoSave, kConfirmOptions},
    {kProceed, kIntroSequence, kLevelLoad},
    {kPause, kPlay, kPaused},
    {kDiscovery, kPlay, kDiscoveryView},
    {kContinue, kDiscoveryView, kPlay},
    {kContinue, kNodeView, kPlay},
    {kNodeViewFlow, kPlay, kNodeView},
    {kProceed, kLevelLoad, kPlay},
    {kContinue, kPaused, kPlay},
    {kContinue, kIngameOptions, kPlay},
    {kContinue, kOptions, kPlay},
    {kContinue, kIngameRewards, kPlay},
    {kContinue, kHintsAndTips, kPlay},
    {kContinue, kHintsTipsDescription, kPlay},
    {kProceed, kCutScene, kPlay},
    {kProceed, kCredits, kPlay},
    {kBack, kIngameOptions, kPaused},
    {kBack, kHintsAndTips, kPaused},
    {kProceed, kHintsAndTips, kHintsTipsDescription},
    {kBack, kHintsTipsDescription, kHintsAndTips},
    {kBack, kIngameRewards, kPaused},
    {kOptionsCommit, kOptions, kPaused},
    {nullptr, nullptr, nullptr},
};

} // namespace FE
