// A started runtime over the recording host; after each test the runtime is
// shut down and the host must have every block back.
#pragma once

#include <gtest/gtest.h>

#include "tests/uiruntime/RecordingHost.h"
#include "uiruntime/Display/KyvCharacterInst.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"

class RuntimeFixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartRuntime()) << KyvGetInitializeError(); }
    void TearDown() override
    {
        StopRuntime();
        EXPECT_EQ(RecordingHost::Get().LiveBlocks(), 0u);
        // The display-instance limit counts for the whole process: a runtime
        // that stops leaves none counted for the next one.
        EXPECT_EQ(KyvCharacterInst::LiveCount(), 0u);
    }
    static KyvString* Str(const char* text) { return KyvString::Create(text); }
    static JxStringC Text(const KyvValue* v)
    {
        JxStringC s;
        v->toString(s);
        return s;
    }
};
