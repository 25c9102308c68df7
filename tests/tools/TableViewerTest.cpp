// The table's viewer and a seat's look at the menu popup: a choice that awaits
// its answer is its seat's to answer; any other popup up is the viewer's.
#include <gtest/gtest.h>

#include <memory>

#include "game/ModuleKyvTrigger.h"
#include "game/TQGameSceneMessageBox.h"
#include "rules/NextWork.h"
#include "tests/entities/EntityTestSupport.h"
#include "tools/TableSeats.h"
#include "ui/KyvScreenModules.h"

namespace
{

using Entities::ModuleMenuPopup;
using Tenz::gTQGameSceneMessageBox;

class TableViewerPopups : public EntityTest::World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        gTQGameSceneMessageBox = Tenz::cTQGameSceneMessageBox();
        Make<Entities::BlueprintModuleKyvTrigger>("UITrigger");
        Make<Entities::BlueprintModuleMenuPopup>("MenuPopup");
        gTQGameSceneMessageBox.SetTextLookup([](const char*) -> const char16_t* { return u"Buy?"; });
    }
    void TearDown() override
    {
        m_Manager.reset();
        gTQGameSceneMessageBox = Tenz::cTQGameSceneMessageBox();
        World::TearDown();
    }
    template <class Print> void Make(const char* name)
    {
        auto blueprint = std::make_unique<Entities::Blueprint>(SmallString(name, SmallString::STRING_STATIC));
        blueprint->AddBlueprintModule(new Print());
        Blueprints().AddBlueprint(std::move(blueprint));
        ASSERT_NE(Create(name, name), Entities::kNoEntity);
    }
    static ModuleMenuPopup& Popup() { return *ModuleMenuPopup::GetModule(); }
};

TEST_F(TableViewerPopups, TheViewerLeavesAnAwaitedChoiceToItsSeat)
{
    TableSim::TableViewer viewer;
    gTQGameSceneMessageBox.DisplayChoicePopup(nullptr, 3, "T_Yes", "T_No", {});
    ASSERT_TRUE(Popup().IsActive());
    EXPECT_TRUE(TableSim::ScriptedHuman::ChoiceUp());
    EXPECT_EQ(viewer.NextWork(40), Tenz::kNoWork);
    viewer.Step();
    ASSERT_TRUE(Popup().IsActive());
    EXPECT_EQ(gTQGameSceneMessageBox.m_ChoiceResult, Tenz::DialogResult_TOTAL);

    // A popup opened over it is no choice of a seat's: the viewer closes it.
    gTQGameSceneMessageBox.CallKyvPopup(u"Pay 50", "T_Ok");
    ASSERT_TRUE(Popup().IsActive());
    EXPECT_FALSE(TableSim::ScriptedHuman::ChoiceUp());
    EXPECT_EQ(viewer.NextWork(40), 40u);
    viewer.Step();
    EXPECT_FALSE(Popup().IsActive());
    EXPECT_EQ(viewer.NextWork(40), Tenz::kNoWork);

    // An answered choice still up is the viewer's too.
    gTQGameSceneMessageBox.DisplayChoicePopup(nullptr, 3, "T_Yes", "T_No", {});
    gTQGameSceneMessageBox.SetChoiceResult(1, 2);
    EXPECT_FALSE(TableSim::ScriptedHuman::ChoiceUp());
    viewer.Step();
    EXPECT_FALSE(Popup().IsActive());
}

} // namespace
