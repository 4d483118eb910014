#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace icons {

// One process-wide field of IconStorage or DesignStorage: empty until the
// root's first setDesign, and reading it then is a programming error.
template <typename Set>
class DesignHolder {
public:
    constexpr explicit DesignHolder(const char* name) : name_(name) {}

    void fill(std::unique_ptr<const Set> set) { set_ = std::move(set); }

    const Set& read() const {
        if (!set_) throw std::logic_error(std::string(name_) + " read before setDesign()");
        return *set_;
    }

private:
    const char* name_;
    std::unique_ptr<const Set> set_;
};

}  // namespace icons
