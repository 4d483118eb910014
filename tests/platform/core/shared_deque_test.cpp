#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/shared_deque.h"

namespace {

using List = platform::SharedDeque<std::string>;

std::vector<std::string> values(const List& list) { return std::vector<std::string>(list); }

// Copies share one store; whatever one copy adds, at whichever end, the
// others keep exactly the elements they had, and each can still grow.
TEST(SharedDeque, EveryCopyKeepsItsElementsWhileOthersGrow) {
    const struct {
        const char* story;
        std::function<void(List& a, List& b)> steps;
        std::vector<std::string> a;
        std::vector<std::string> b;
    } cases[] = {
        {"b grows at the back", [](List&, List& b) { b.push_back("x"); }, {"1", "2"}, {"1", "2", "x"}},
        {"b grows at the front", [](List&, List& b) { b.push_front("x"); }, {"1", "2"}, {"x", "1", "2"}},
        {"both grow at the back",
         [](List& a, List& b) {
             b.push_back("x");
             a.push_back("y");
         },
         {"1", "2", "y"}, {"1", "2", "x"}},
        {"both grow at the front",
         [](List& a, List& b) {
             b.push_front("x");
             a.push_front("y");
         },
         {"y", "1", "2"}, {"x", "1", "2"}},
        {"b is cleared and grows", [](List&, List& b) { b.clear(); b.push_back("x"); }, {"1", "2"}, {"x"}},
        {"b is a first part that grows",
         [](List& a, List& b) {
             b = a.first(1);
             b.push_back("x");
             a.push_back("y");
         },
         {"1", "2", "y"}, {"1", "x"}},
    };
    for (const auto& c : cases) {
        List a;
        a.push_back("1");
        a.push_back("2");
        List b = a;
        c.steps(a, b);
        EXPECT_EQ(values(a), c.a) << c.story;
        EXPECT_EQ(values(b), c.b) << c.story;
    }
}

TEST(SharedDeque, EqualityComparesTheElements) {
    List a(std::vector<std::string>{"1", "2"});
    const List b(std::vector<std::string>{"1", "2"});
    List c = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    c.push_back("3");
    EXPECT_NE(a, c);
    EXPECT_EQ(a.first(1), List(std::vector<std::string>{"1"}));
    EXPECT_TRUE(std::ranges::equal(a, std::vector<std::string>{"1", "2"}));
}

}  // namespace
