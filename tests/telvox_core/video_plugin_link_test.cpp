// The core, loaded by path long after the video plugin that the program
// links, hands the plugin its `host_bridge` when it makes its engine.
#include <gtest/gtest.h>

#include <memory>

#include "platform/plugins/plugin_host.h"
#include "platform/plugins/texture_registry.h"
#include "telvox_core/host_bridge.h"
#include "telvox_plugin/telvox_plugin_c_api.h"
#include "tests/support/host_thread_queue.h"
#include "tests/telvox_core/loaded_core.h"

namespace sym = telvox_core::symbols;

namespace {

TEST(VideoPluginLink, TheCoreFindsThePluginByNameAndFillsItsSlotWithThePluginsReceiver) {
    test_support::HostThreadQueue hostThread;
    platform::plugins::TextureRegistry textures;
    auto host = std::make_unique<platform::plugins::PluginHost>(textures, hostThread.poster());
    TelvoxPluginCApiRegisterWithRegistrar(platform::plugins::toRef(*host));

    LoadedCore core{TELVOX_CORE_LIBRARY};
    ASSERT_TRUE(core.loaded()) << dlerror();
    const auto* bridge = core.data<telvox_host_bridge>("host_bridge");
    core.get<sym::telvox_pjproject_binds_Endpoint_isAutoRecord_get>()(0);  // makes the engine

    EXPECT_FALSE(bridge->empty());
    host.reset();
    EXPECT_TRUE(bridge->empty()) << "the plugin empties the slot when it goes";
}

}  // namespace
