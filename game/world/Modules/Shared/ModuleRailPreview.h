// The two camera movers that fly along the board on a matrix rail whose nodes
// name the squares (each node's script entity parameter is a square entity):
//
// ModuleLocomotorRailMatrixPreview (kind rail-matrix preview) lets the player
// on turn look around the board square by square instead of rolling, showing
// each square's title deed, until the decline button is pressed again (a
// computer's preview ends at once).
//
// ModuleLocomotorRailMatrixPreviewBusChoice (kind bus-choice preview) moves
// between the squares a speed-die bus may stop at (or any square) after a bus
// result and confirms one with the accept button.
//
// Both read the controller of the token named by the script global
// "globalToken" (through the game launcher): slot 0 the stick, 9 and 11 the
// pad's up and down, 14 accept, 15 decline. They move the rail by its
// continue/stop transition (+1 forwards, -1 backwards, 0 stopped) and end by
// running the kill script their blueprint names, with the entity's id. Script
// access is the matrix rail's. Main thread only.
#pragma once

#include <string>

#include "entities/modules/Locomotor/ModuleLocomotorRail.h"
#include "entities/modules/ModuleDeclare.h"
#include "game/world/BoardModuleViews.h"

namespace Jx::Input
{
struct ControllerState;
}

namespace Entities
{

class BlueprintModuleLocomotorRailMatrixPreview final : public BlueprintModuleLocomotorRailMatrix
{
public:
    BlueprintModuleLocomotorRailMatrixPreview() { SetKindOf(KindOf::KINDOF_LOCOMOTORRAILMATRIXPREVIEW); }
    KILNOR_MODULE_FACTORY_DECL;

    std::string m_KillScript;
};

class BlueprintModuleLocomotorRailMatrixPreviewBusChoice final : public BlueprintModuleLocomotorRailMatrix
{
public:
    BlueprintModuleLocomotorRailMatrixPreviewBusChoice()
    {
        SetKindOf(KindOf::KINDOF_LOCOMOTORRAILMATRIXPREVIEWBUSCHOICE);
    }
    KILNOR_MODULE_FACTORY_DECL;

    std::string m_KillScript;
    u32 m_ValidTile1 = 0xFFFFFFFFu;
    u32 m_ValidTile2 = 0xFFFFFFFFu;
    u32 m_ValidTile3 = 0xFFFFFFFFu;
};

// The controller the previews read: that of the token in "globalToken".
struct PreviewController
{
    static constexpr u32 kStick = 0;
    static constexpr u32 kPadUp = 9;
    static constexpr u32 kPadDown = 11;
    static constexpr u32 kAccept = 14;
    static constexpr u32 kDecline = 15;

    // Null without the input manager or for a controller outside 0-3.
    [[nodiscard]] static const Jx::Input::ControllerState* Read();
};

class ModuleLocomotorRailMatrixPreview final : public ModuleLocomotorRailMatrix, public IBoardPreviewView
{
public:
    enum Direction : s32
    {
        Forward = 0,
        Backward = 1,
    };

    ModuleLocomotorRailMatrixPreview(BlueprintModuleLocomotorRailMatrixPreview* blueprint, Entity& entity);

    void OnStreamLoadFinished() override;
    void LoadPostProcess() override;
    void Activate(bool deactivateOthers) override;
    bool HandleMessage(const Message& message, u32 senderId) override;
    void DoUpdateLocomotor(const cTime& now) override;
    void SetInitialProperty(u32 tokenEntityId) override;

    s32 m_KillScriptId = -1;
    bool m_DeclineButtonCleared = false;
    f32 m_OldT = 0.0f;
    s32 m_OldDirection = 0;
    s32 m_LastNode = -1;
    s32 m_TargetNode = -1;
    Direction m_LastDirection = Forward;
    f32 m_LastSentT = 0.0f;
    bool m_NewMovement = true;
    bool m_Quitting = false;

private:
    void RunKillScript();
    void StopAtOnce();
    // The rail's node count less one, the span target nodes wrap over (0
    // without a spline).
    [[nodiscard]] s32 WrapSpan() const;
};

class ModuleLocomotorRailMatrixPreviewBusChoice final : public ModuleLocomotorRailMatrix,
                                                        public IBusChoicePreviewView
{
public:
    ModuleLocomotorRailMatrixPreviewBusChoice(BlueprintModuleLocomotorRailMatrixPreviewBusChoice* blueprint,
                                              Entity& entity);

    void OnStreamLoadFinished() override;
    void DoUpdateLocomotor(const cTime& now) override;

    [[nodiscard]] u32 GetTileChoice() const override { return m_TileChoice; }
    void ResetCamera(bool stopAtAllTiles) override;
    [[nodiscard]] bool IsAValidStopTile(u32 entity) const;
    [[nodiscard]] bool CanMoveLeft() const;
    [[nodiscard]] bool CanMoveRight() const;

    s32 m_KillScriptId = -1;
    bool m_AcceptButtonCleared = false;
    u32 m_TileChoice = 0xFFFFFFFFu;
    bool m_CameraReset = false;
    bool m_StopAtAllTiles = true;
    std::string m_KillScript;
    u32 m_ValidTile1;
    u32 m_ValidTile2;
    u32 m_ValidTile3;
};

} // namespace Entities
