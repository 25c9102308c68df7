/*
 * Turns the game's tables into linked screens and flows, then drives the current screen from the
 * tick and render messages. Screens and flows live in the controller's fixed arrays, and flows and
 * the static current and previous pointers refer straight into them, so none of these may outlive
 * the controller. Each tick goes from HandleEvents through the controller's Process to the current
 * screen, its overlays and its implementation. Rendering takes the same path, with the letterbox
 * step first because it may change the active region. Only ApplyFlow moves on from the first
 * screen.
 */
#include "input/frontend_screen_implementation/ScreenFlowController.h"

#include <cstring>

#include "foundation/events/FrameworkMessages.h"
#include "input/frontend_screen_implementation/IScreenImplementation.h"
#include "input/frontend_screen_implementation/ScreenDraw.h"
#include "input/frontend_screen_implementation/SharedObjects.h"
#include "movies/MoviePlayerController.h"
#include "renderframework/LayerManager.h"
#include "renderframework/RenderFrameWork.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/RenderRegionManager.h"
#include "text/fonts/Font.h"

namespace FE
{

Screen* Screen::m_spCurrentScreen = nullptr;
Screen* Screen::m_spPreviousScreen = nullptr;
bool gForceLetterBox = false;
short gDebugFontImage = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
FONT gDebugFont;

namespace
{
constexpr u32 kLetterboxFlags = 0x8030;

IScreenNeighbours s_NeutralNeighbours;
// Never null, so ScreenNeighbours can dereference it without a test.
IScreenNeighbours* s_pNeighbours = &s_NeutralNeighbours;

const RenderRegion* ActiveRegion()
{
    return RenderRegionManager::GetRegion(RenderRegionManager::active_RenderRegion);
}

bool NamesMatch(const char* a, const char* b)
{
    // A null name matches nothing, not even another null.
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// Copies text into field only when it fits with its terminator.
template <u32 N> void CopyIfFits(char (&field)[N], const char* text)
{
    // The strict comparison leaves room for the terminator: a field of 32 takes 31 characters, and
    // a text of 32 is not copied at all.
    if (text != nullptr && std::strlen(text) < N)
        std::memcpy(field, text, std::strlen(text) + 1);
}
} // namespace

IScreenNeighbours& ScreenNeighbours()
{
    return *s_pNeighbours;
}

IScreenNeighbours* SetScreenNeighbours(IScreenNeighbours* neighbours)
{
    // The neutral answers are reported as null, so handing the result back to this function later
    // restores exactly what was installed before.
    IScreenNeighbours* previous = s_pNeighbours == &s_NeutralNeighbours ? nullptr : s_pNeighbours;
    s_pNeighbours = neighbours != nullptr ? neighbours : &s_NeutralNeighbours;
    return previous;
}

// Screens.

void Screen::TakeRegionSize()
{
    m_ScreenWidth = MapToScreenX(100.0f);
    m_ScreenHeight = MapToScreenY(100.0f);
}

void Screen::Initialise(const ScreenImplementationAssignment* row)
{
    CopyIfFits(m_Name, row->m_ScreenName);
    CopyIfFits(m_pImpTypeName, row->m_pImpTypeName);
    // Only the pointer is kept, so the implementation must outlive the screen.
    m_pImplementation = row->m_pScreenImplementation;
    TakeRegionSize();
}

void Screen::Activate()
{
    if (m_bActive)
        return;
    // Measured again at each activation, since the active region may differ from the one at
    // start-up.
    TakeRegionSize();
    // With no implementation, or one that refuses, the screen stays inactive and Process asks
    // again on the next tick that gets that far.
    if (m_pImplementation != nullptr && m_pImplementation->Activate(this))
        m_bActive = true;
}

void Screen::DeActivate()
{
    if (!m_bActive)
        return;
    if (m_pImplementation != nullptr)
        m_pImplementation->DeActivate();
    m_bActive = false;
}

void Screen::Process()
{
    Screen* screen = m_spCurrentScreen;
    if (screen == nullptr)
        return;
    // Movies are updated ahead of the overlays, so they advance even on a tick that an overlay
    // cuts short.
    if (KESTRA::FMV::CMoviePlayerController* movies = KESTRA::FMV::CMoviePlayerController::GetSingleton())
        movies->Update();
    // The test stops at the first refusal: if layer 0 holds back, layer 1 is not processed either,
    // and the screen is neither activated nor processed.
    if (!gSharedObjects.ProcessObjects(screen, 0) || !gSharedObjects.ProcessObjects(screen, 1))
        return;
    if (!screen->m_bActive)
        screen->Activate();
    if (screen->m_pImplementation != nullptr)
        (void)screen->m_pImplementation->Process(screen);
}

void Screen::Render()
{
    Screen* screen = m_spCurrentScreen;
    if (screen == nullptr)
        return;
    if (KESTRA::FMV::CMoviePlayerController* movies = KESTRA::FMV::CMoviePlayerController::GetSingleton())
        movies->RenderUpdate();
    // Drawing goes from back to front: movie, implementation layer 0, overlay layer 0,
    // implementation layer 1, overlay layer 1. The layers' results are ignored, so a false answer
    // does not stop the later ones.
    IScreenImplementation* implementation = screen->m_pImplementation;
    if (implementation != nullptr)
        (void)implementation->RenderLayer0(screen);
    gSharedObjects.RenderObjects(screen, 0);
    if (implementation != nullptr)
        (void)implementation->RenderLayer1(screen);
    gSharedObjects.RenderObjects(screen, 1);
}

ScreenFlow* Screen::GetFlow(const char* flowName) const
{
    ScreenFlowController* controller = ScreenFlowController::GetSingleton();
    return controller != nullptr ? controller->GetFlow(this, flowName) : nullptr;
}

void Screen::ApplyFlow(const ScreenFlow* flow)
{
    // A flow back to the current screen is ignored, so it does not deactivate and reactivate that
    // screen.
    if (flow == nullptr || flow->m_pDestScreen == nullptr || flow->m_pDestScreen == m_spCurrentScreen)
        return;
    // This deactivates the screen it is called on, so call it on the current one. The destination
    // becomes current before its Activate runs, so its implementation already finds it as
    // m_spCurrentScreen. If activation is refused the move still stands.
    DeActivate();
    m_spCurrentScreen = flow->m_pDestScreen;
    m_spPreviousScreen = this;
    m_spCurrentScreen->Activate();
}

bool Screen::CurrentScreenRequiresFullscreen()
{
    return m_spCurrentScreen != nullptr && m_spCurrentScreen->m_pImplementation != nullptr &&
           m_spCurrentScreen->m_pImplementation->RequiresFullscreen();
}

bool Screen::CurrentScreenIs(const char* name)
{
    return m_spCurrentScreen != nullptr && NamesMatch(m_spCurrentScreen->m_Name, name);
}

f32 Screen::MapToScreenX(f32 percent)
{
    const RenderRegion* region = ActiveRegion();
    // With a region 640 wide, 25 percent gives 160. Without an active region the result is 0.
    return region != nullptr ? percent * static_cast<f32>(region->VirtualWidth) / 100.0f : 0.0f;
}

f32 Screen::MapToScreenY(f32 percent)
{
    const RenderRegion* region = ActiveRegion();
    return region != nullptr ? percent * static_cast<f32>(region->VirtualHeight) / 100.0f : 0.0f;
}

// The controller.

ScreenFlowController::~ScreenFlowController()
{
    if (m_bLinked)
    {
        UnLinkMsg(QXS::iMsgGSCRunningTick);
        UnLinkMsg(QXS::iMsgDoRender);
    }
    if (m_LetterboxBars != EngineMaterialManager::INVALID_MATERIAL_HANDLE)
        (void)LayerManager::UnRegister_Material(m_LetterboxBars);
    // Only pointers into this controller's own array are cleared; a screen held elsewhere stays
    // current.
    if (Screen::m_spCurrentScreen >= m_Screen && Screen::m_spCurrentScreen < m_Screen + kMaxScreens)
        Screen::m_spCurrentScreen = nullptr;
    if (Screen::m_spPreviousScreen >= m_Screen && Screen::m_spPreviousScreen < m_Screen + kMaxScreens)
        Screen::m_spPreviousScreen = nullptr;
}

void ScreenFlowController::Initialise(const ScreenImplementation* implementations,
                                      const ScreenImplementationAssignment* assignments,
                                      const ScreenFlowData* flows)
{
    (void)IScreenImplementation::PreInitialise();
    for (u32 i = 0; implementations != nullptr && i < kMaxFlows; ++i)
    {
        // A null entry ends the list; without one the loop stops after kMaxFlows entries.
        if (implementations[i].m_pScreenImplementation == nullptr)
            break;
        implementations[i].m_pScreenImplementation->Initialise();
    }
    m_ScreenCount = 0;
    // The count is tested before the row is read, so a full table of 39 needs no closing row.
    while (assignments != nullptr && m_ScreenCount < kMaxScreens &&
           assignments[m_ScreenCount].m_ScreenName != nullptr)
    {
        m_Screen[m_ScreenCount].Initialise(&assignments[m_ScreenCount]);
        ++m_ScreenCount;
    }
    // Must follow the screens, because AddFlow finds both ends by the names just filled in.
    for (u32 i = 0; flows != nullptr && i < kMaxFlows && flows[i].m_ScreenFlowName != nullptr; ++i)
    {
        AddFlow(flows[i].m_ScreenFlowName, flows[i].m_SourceScreenName, flows[i].m_DestinationScreenName);
    }
    // Made current but not activated here: the first tick that processes it does that.
    Screen::m_spCurrentScreen = &m_Screen[0];
    IScreenImplementation::PostInitialise();

    m_LetterboxBars = RegisterFlatMaterial(LayerManager::GROUP_DEFAULT_FE, -1, &m_LetterboxBars);
    if (m_LetterboxBars != EngineMaterialManager::INVALID_MATERIAL_HANDLE)
    {
        // With depth neither tested nor written, the bars cover what is already there and leave
        // the depth values alone for what is drawn after them.
        EngineMaterialManager::SetZCompareEnable(m_LetterboxBars, false);
        EngineMaterialManager::SetZTestMode(m_LetterboxBars, ZDEPTHTEST_ALWAYS);
        EngineMaterialManager::SetZWriteEnable(m_LetterboxBars, false);
        EngineMaterialManager::SetAlphaMode(m_LetterboxBars, BLENDMODE_COPYRGB);
        EngineMaterialManager::SetFramemask(m_LetterboxBars, 0xFF000000u);
        EngineMaterialManager::SetTexturingEnable(m_LetterboxBars, false);
    }
    LinkEvents();
}

void ScreenFlowController::AddFlow(const char* flowName, const char* fromName, const char* toName)
{
    // Neither loop stops at a match, so shared names multiply: two sources and three destinations
    // of the given names take six slots.
    for (Screen& from : m_Screen)
    {
        if (!NamesMatch(from.Name(), fromName))
            continue;
        for (Screen& to : m_Screen)
        {
            // A table naming more flows than there are slots keeps the first
            // ones.
            if (!NamesMatch(to.Name(), toName) || m_ScreenFlowCount >= kMaxFlows)
                continue;
            ScreenFlow& flow = m_ScreenFlow[m_ScreenFlowCount++];
            CopyIfFits(flow.m_Name, flowName);
            flow.m_pSourceScreen = &from;
            flow.m_pDestScreen = &to;
        }
    }
}

ScreenFlow* ScreenFlowController::GetFlow(const Screen* screen, const char* flowName)
{
    for (ScreenFlow& flow : m_ScreenFlow)
    {
        // Unused slots have a null source, so without the null test a null screen would compare
        // equal to them. Of several flows with the same source and name, the first added is
        // returned.
        if (flow.m_pSourceScreen == screen && screen != nullptr && NamesMatch(flow.m_Name, flowName))
            return &flow;
    }
    return nullptr;
}

void ScreenFlowController::LinkEvents()
{
    // Keeps a repeated Initialise from linking the messages twice; the destructor unlinks them
    // once.
    if (m_bLinked)
        return;
    LinkMsg(QXS::iMsgGSCRunningTick, nullptr, 0x8000);
    LinkMsg(QXS::iMsgDoRender, nullptr, 0x8000);
    m_bLinked = true;
}

void ScreenFlowController::HandleEvents(QXS::CMsg& msg)
{
    if (msg.Is(QXS::iMsgGSCRunningTick))
        Process();
    else if (msg.Is(QXS::iMsgDoRender))
        Render();
}

void ScreenFlowController::Process()
{
    if (ScreensRunIn(ScreenNeighbours().GetGameFlowState()) && Screen::m_spCurrentScreen != nullptr)
        Screen::m_spCurrentScreen->Process();
}

void ScreenFlowController::RenderLetterbox()
{
    cRenderFrameWork* framework = cRenderFrameWork::GetMe();
    // In any other aspect, or under a full-screen implementation, neither the bars nor the change
    // of region below takes place.
    if (framework == nullptr || framework->GetRenderAspect() != cRenderFrameWork::dASPECT_NORMAL ||
        Screen::CurrentScreenRequiresFullscreen())
        return;
    long top = 0;
    long height = 0;
    const long letterbox =
        framework->Get4x3LetterboxRegion(RenderRegionManager::active_RenderRegion, &top, &height);
    // Fetched before the switch below, because the bars are measured against the whole region and
    // not the letterboxed part.
    const RenderRegion* region = ActiveRegion();
    if ((ScreenNeighbours().IsGamePaused() || gForceLetterBox) &&
        !Screen::CurrentScreenIs(gpScreenName_Play) && region != nullptr)
    {
        const f32 w = static_cast<f32>(region->VirtualWidth);
        // In a region 480 high with top 60 and height 360, bottom is 420: the bars fill 0 to 60
        // and 420 to 480.
        const f32 bottom = static_cast<f32>(top + height);
        FillScreenRect(m_LetterboxBars, 0.0f, 0.0f, w, static_cast<f32>(top), kLetterboxColour,
                       kLetterboxFlags);
        FillScreenRect(m_LetterboxBars, 0.0f, bottom, w, static_cast<f32>(region->VirtualHeight),
                       kLetterboxColour, kLetterboxFlags);
        m_LetterboxBarsDrawn += 2;
    }
    // Done whether or not bars were drawn, so the screen is confined to the letterbox region
    // outside a pause too. A negative result leaves the active region as it is.
    if (letterbox >= 0)
        RenderRegionManager::SetActiveRenderRegion(letterbox);
}

void ScreenFlowController::Render()
{
    // Saved before RenderLetterbox can replace it. Without restoring it at the end, the next frame
    // would start from the letterbox region and measure its bars inside that.
    const long region = RenderRegionManager::active_RenderRegion;
    RenderLetterbox();
    if (ScreensRunIn(ScreenNeighbours().GetGameFlowState()) && Screen::m_spCurrentScreen != nullptr)
        Screen::m_spCurrentScreen->Render();
    // The saved region is made active again only if it still exists.
    if (RenderRegionManager::GetRegion(region) != nullptr)
        RenderRegionManager::SetActiveRenderRegion(region);
}

} // namespace FE
