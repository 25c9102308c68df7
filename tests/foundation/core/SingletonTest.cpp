/*
 * Checks that a constructed singleton publishes its own address, that a newer instance takes the
 * older one's place, and that the pointer returns to null when the published instance is
 * destroyed.
 */
#include "foundation/core/Singleton.h"

#include <optional>

#include <gtest/gtest.h>

namespace
{

struct Service final : BasicSingleton<Service>
{
    Service() : BasicSingleton<Service>(this) {}
};

struct FrameworkService final : Singleton<FrameworkService>
{
    FrameworkService() : Singleton(this) {}
};

TEST(Singleton, PublishesTheLatestInstanceUntilItsOwnerGoes)
{
    EXPECT_EQ(Service::GetSingleton(), nullptr);
    // An optional lets reset() end this instance while the second one, in the inner scope, still
    // lives.
    std::optional<Service> first(std::in_place);
    EXPECT_EQ(Service::GetSingleton(), &*first);
    {
        Service second;
        EXPECT_EQ(Service::GetSingleton(), &second);
        // The replaced instance going leaves its successor published.
        first.reset();
        EXPECT_EQ(Service::GetSingleton(), &second);
    }
    EXPECT_EQ(Service::GetSingleton(), nullptr);

    std::optional<FrameworkService> service(std::in_place);
    EXPECT_EQ(FrameworkService::GetSingleton(), &*service);
    service.reset();
    EXPECT_EQ(FrameworkService::GetSingleton(), nullptr);
}

} // namespace
