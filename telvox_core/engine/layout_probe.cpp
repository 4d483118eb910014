/*
 * Checks raw memory of belle-sip and liblinphone before treating it as a known type. Unproven
 * addresses are read through the kernel into local copies, and the words obtained are compared
 * with belle-sip's method tables or looked up in its loaded library. layerParts uses this to find
 * a provider and a listener next to a known stack, channelListenerMethods to vet the provider's
 * method table. Both give an empty result as soon as a candidate fails a check, and neither writes
 * to the memory it examines.
 */
#include "telvox_core/engine/layout_probe.h"

#include <dlfcn.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstring>
#include <string_view>
#include <vector>

namespace telvox_core::engine::layout {

namespace {

// Copies up to `size` bytes from `from`, as far as they can be read; how many.
std::size_t copyReadable(void* to, const void* from, std::size_t size) {
    if (!from) return 0;
    iovec local{to, size};
    iovec remote{const_cast<void*>(from), size};
    // Reading this very process through process_vm_readv turns a bad address into an error return,
    // where a plain memcpy would raise a signal.
    const ssize_t copied = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
    return copied > 0 ? static_cast<std::size_t>(copied) : 0;
}

// Up to `count` words from `address`: those before the first that cannot be read.
std::vector<const void*> readableWords(const void* address, std::size_t count) {
    std::vector<const void*> words(count);
    // The division drops a word copied in part: 20 bytes with 8-byte pointers make two words.
    words.resize(copyReadable(words.data(), address, count * sizeof(void*)) / sizeof(void*));
    return words;
}

bool readsAs(const void* address, std::string_view text) {
    // One byte more than the text, for the terminator: a longer name that merely starts with the
    // text does not match.
    std::vector<char> bytes(text.size() + 1);
    return copyReadable(bytes.data(), address, bytes.size()) == bytes.size() &&
           std::memcmp(bytes.data(), text.data(), text.size()) == 0 && bytes.back() == '\0';
}

// Whether `candidate` is a belle-sip object of exactly the type whose method
// table is `type`: the first word of its header.
bool isObjectOf(const void* candidate, const belle_sip_object_vptr_t* type) {
    const auto header = readableWords(candidate, 1);
    return header.size() == 1 && header.front() == type;
}

// Whether `address` lies in belle-sip's own library (its code, its tables).
bool isOfBelleSip(const void* address) {
    Dl_info library{};
    Dl_info belleSip{};
    return address && dladdr(address, &library) != 0 && dladdr(belle_sip_provider_t_vptr_get(), &belleSip) != 0 &&
           library.dli_fbase == belleSip.dli_fbase;
}

}  // namespace

std::optional<LayerParts> layerParts(const void* layer, const void* stack) {
    constexpr std::size_t kSearchedWords = 256;
    constexpr std::size_t kProviderAfterStack = 1;
    constexpr std::size_t kListenerAfterStack = 3;
    if (!isObjectOf(stack, belle_sip_stack_t_vptr_get())) return std::nullopt;
    const auto words = readableWords(layer, kSearchedWords);
    // The bound keeps both neighbours inside what was read: with all 256 words the last i is 252,
    // whose listener is word 255.
    for (std::size_t i = 0; i + kListenerAfterStack < words.size(); ++i) {
        if (words[i] != stack) continue;
        const void* provider = words[i + kProviderAfterStack];
        const void* listener = words[i + kListenerAfterStack];
        if (!isObjectOf(provider, belle_sip_provider_t_vptr_get()) ||
            !isObjectOf(listener, belle_sip_callbacks_t_vptr_get())) {
            // The first occurrence of the stack decides; a mismatch there ends the search.
            return std::nullopt;
        }
        auto* provided = static_cast<belle_sip_provider_t*>(const_cast<void*>(provider));
        // The call needs the header check above, which has just shown the provider's type; its
        // answer ties the provider to this very stack.
        if (static_cast<const void*>(belle_sip_provider_get_sip_stack(provided)) != stack) return std::nullopt;
        return LayerParts{provided, static_cast<belle_sip_listener_t*>(const_cast<void*>(listener))};
    }
    return std::nullopt;
}

ChannelListenerMethods* channelListenerMethods(belle_sip_provider_t* provider, OnMessage installed) {
    auto* methods = static_cast<ChannelListenerMethods*>(
        belle_sip_object_get_interface_methods(BELLE_SIP_OBJECT(provider), belle_sip_channel_listener_t_id));
    constexpr std::size_t kWords = sizeof(ChannelListenerMethods) / sizeof(void*);
    // Must come before the first dereference of methods; a null table also ends here.
    if (!isOfBelleSip(methods) || readableWords(methods, kWords).size() != kWords) return nullptr;
    if (methods->desc.id != belle_sip_channel_listener_t_id || !isOfBelleSip(methods->desc.ifname) ||
        !readsAs(methods->desc.ifname, "belle_sip_channel_listener_t")) {
        return nullptr;
    }
    const void* code[] = {reinterpret_cast<const void*>(methods->onStateChanged),
                          reinterpret_cast<const void*>(methods->onMessageHeaders),
                          reinterpret_cast<const void*>(methods->onSending),
                          reinterpret_cast<const void*>(methods->onAuthRequested)};
    for (const void* method : code) {
        if (!isOfBelleSip(method)) return nullptr;
    }
    // onMessage is left out of the list above because a replacement lies outside belle-sip: a
    // caller that has put its own function in the table must pass it again, or it gets null.
    const bool installedBefore = installed && methods->onMessage == installed;
    return installedBefore || isOfBelleSip(reinterpret_cast<const void*>(methods->onMessage)) ? methods : nullptr;
}

}  // namespace telvox_core::engine::layout
