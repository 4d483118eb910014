#pragma once

struct _LinphoneCore;
struct _LinphoneCoreCbs;

namespace telvox_core::engine {

// One set of liblinphone core callbacks owned by a component: the component
// fills in the callbacks it needs and finds itself again from inside them.
// liblinphone calls every registered set, so components stay independent.
class CoreCallbacks {
public:
    CoreCallbacks(_LinphoneCore* core, void* owner);
    ~CoreCallbacks();
    CoreCallbacks(const CoreCallbacks&) = delete;
    CoreCallbacks& operator=(const CoreCallbacks&) = delete;

    _LinphoneCoreCbs* get() const { return cbs_; }

    // Inside a callback: the owner of the set being called.
    template <class T>
    static T* owner(_LinphoneCore* core) {
        return static_cast<T*>(currentOwner(core));
    }

private:
    static void* currentOwner(_LinphoneCore* core);

    _LinphoneCore* core_;
    _LinphoneCoreCbs* cbs_;
};

}  // namespace telvox_core::engine
