// The request gate finds its places in liblinphone's and belle-sip's memory
// by their 5.1 layout. Laid out otherwise, the words it reads may be anything:
// the probe then says so, and never reads what it has not shown to be there.
#include "telvox_core/engine/layout_probe.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace telvox_core::engine::testing {
namespace {

// A belle-sip stack with a provider and a listener of callbacks, as
// liblinphone's SIP layer keeps them, and a page that cannot be read.
class LayoutProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        stack_ = belle_sip_stack_new(nullptr);
        provider_ = belle_sip_stack_create_provider(stack_, nullptr);
        belle_sip_listener_callbacks_t callbacks{};
        listener_ = belle_sip_listener_create_from_callbacks(&callbacks, nullptr);
        header_ = BELLE_SIP_OBJECT(belle_sip_header_create("Subject", "not a provider"));
        belle_sip_object_ref(header_);
        const long page = sysconf(_SC_PAGESIZE);
        unreadable_ = mmap(nullptr, static_cast<std::size_t>(page), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(unreadable_, MAP_FAILED);
    }
    void TearDown() override {
        munmap(unreadable_, static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
        belle_sip_object_unref(header_);
        belle_sip_object_unref(listener_);
        belle_sip_object_unref(provider_);
        belle_sip_object_unref(stack_);
    }

    // A layer's words: some before, the stack, the provider, a word between
    // (the user-agent header), the listener, some after.
    std::vector<const void*> layer(const void* provider, const void* listener) const {
        return {nullptr, &stack_, stack_, provider, header_, listener, nullptr};
    }

    belle_sip_stack_t* stack_ = nullptr;
    belle_sip_provider_t* provider_ = nullptr;
    belle_sip_listener_t* listener_ = nullptr;
    belle_sip_object_t* header_ = nullptr;
    void* unreadable_ = nullptr;
};

TEST_F(LayoutProbeTest, TheLayerIsFoundOnlyWhereEveryWordIsTheObjectItShouldBe) {
    const auto found = layout::layerParts(layer(provider_, listener_).data(), stack_);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->provider, provider_);
    EXPECT_EQ(found->listener, listener_);

    const int plain = 7;
    const struct {
        const char* what;
        const void* provider;
        const void* listener;
    } unknown[] = {
        {"a provider word that points nowhere", unreadable_, listener_},
        {"a provider word that is small", reinterpret_cast<const void*>(0x10), listener_},
        {"a provider word that points to a number", &plain, listener_},
        {"a provider word that is another belle-sip object", header_, listener_},
        {"a listener word that points nowhere", provider_, unreadable_},
        {"a listener word that is the provider", provider_, provider_},
        {"no listener", provider_, nullptr},
    };
    for (const auto& u : unknown) {
        EXPECT_FALSE(layout::layerParts(layer(u.provider, u.listener).data(), stack_)) << u.what;
    }
}

// The layer's end may be the end of what can be read: the stack as the
// last readable word, or no stack at all before an unreadable page.
TEST_F(LayoutProbeTest, WordsPastTheReadableAreNeverRead) {
    const long page = sysconf(_SC_PAGESIZE);
    auto* pages = static_cast<char*>(mmap(nullptr, 2 * static_cast<std::size_t>(page), PROT_READ | PROT_WRITE,
                                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(pages + page, static_cast<std::size_t>(page), PROT_NONE), 0);
    auto** lastWords = reinterpret_cast<const void**>(pages + page) - 2;
    lastWords[0] = provider_;
    lastWords[1] = stack_;
    EXPECT_FALSE(layout::layerParts(lastWords, stack_)) << "the stack as the last readable word";
    EXPECT_FALSE(layout::layerParts(pages, stack_)) << "a page without the stack";
    EXPECT_FALSE(layout::layerParts(unreadable_, stack_)) << "a layer that cannot be read";
    EXPECT_FALSE(layout::layerParts(layer(provider_, listener_).data(), provider_)) << "a stack that is no stack";
    munmap(pages, 2 * static_cast<std::size_t>(page));
}

// The provider's methods of a channel listener are belle-sip's own; a table
// laid out otherwise is not taken (nor are words read past it).
TEST_F(LayoutProbeTest, TheChannelListenersMethodsAreTakenOnlyAsBelleSipsCode) {
    auto* table = static_cast<layout::ChannelListenerMethods*>(
        belle_sip_object_get_interface_methods(BELLE_SIP_OBJECT(provider_), belle_sip_channel_listener_t_id));
    ASSERT_NE(table, nullptr);
    // belle-sip's own, or the one an engine of this process put in its place.
    const layout::OnMessage installed = table->onMessage;
    const layout::OnMessage ours = [](void*, belle_sip_channel_t*, belle_sip_message_t*) {};
    table->onMessage = table->onSending;
    EXPECT_EQ(layout::channelListenerMethods(provider_), table) << "belle-sip's code throughout";
    table->onMessage = ours;
    EXPECT_EQ(layout::channelListenerMethods(provider_), nullptr) << "a method that is not belle-sip's";
    EXPECT_EQ(layout::channelListenerMethods(provider_, ours), table) << "the one installed in its place";
    table->onMessage = installed;
}

}  // namespace
}  // namespace telvox_core::engine::testing
