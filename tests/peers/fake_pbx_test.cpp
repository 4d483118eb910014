#include <gtest/gtest.h>
#include "tests/peers/fake_pbx_peer.h"
TEST(Placeholder, Builds) {}
