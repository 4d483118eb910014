#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace store {

class Box;

// The open boxes of one store by name. Reference lists find their box
// through it when they are read, which may be long after they were decoded;
// they hold it weakly, so a list outliving its store finds no box.
class BoxDirectory {
public:
    Box* find(std::string_view name) const;

private:
    friend class BoxStore;

    std::map<std::string, std::unique_ptr<Box>, std::less<>> boxes_;
};

}  // namespace store
