// The browser plugin's method table: what each side writes, the other reads.
#include "webpane/host/channel_methods.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace webpane::channel {
namespace {

TEST(ChannelMethods, TheStartOfABrowserReadsBackAsWritten) {
    const BrowserArguments start{.startUrl = "https://pbx.example.test/lk",
                                 .webMessageFunction = "postToCorvala",
                                 .isHTML = false,
                                 .token = "t",
                                 .accessToken = "a",
                                 .allowedOrigins = {"https://pbx.example.test"}};
    const Json written = createBrowser.encodeArg(start);
    // Comparing the dumped text fixes the order of the keys as well as their values, so reordering
    // the fields in the encoder fails here.
    EXPECT_EQ(written.dump(),
              R"({"startUrl":"https://pbx.example.test/lk","webMessageFunction":"postToCorvala","isHTML":false,)"
              R"("token":"t","accessToken":"a","allowedOrigins":["https://pbx.example.test"]})");
    const BrowserArguments read = createBrowser.decodeArg(written);
    EXPECT_EQ(read.startUrl, start.startUrl);
    EXPECT_EQ(read.allowedOrigins, start.allowedOrigins);
    // The answer is the bare number, not a map holding an id.
    EXPECT_EQ(createBrowser.decodeAnswer(Json(7)), 7);
    EXPECT_EQ(petTexture.decodeAnswer(nullptr), 0) << "no answer counts as 0";
}

TEST(ChannelMethods, AnArgumentOrAnswerOfAnotherFormIsRefusedNamingTheMethod) {
    // Wrapping each read in a function without a result lets decoders of different types share one
    // table.
    struct Case {
        std::function<void()> read;
        std::string error;
    };
    // The messages are compared whole, so their wording is part of the contract. The map holding
    // only startUrl lacks webMessageFunction too, yet the error names isHTML; a change in how the
    // decoder checks its keys can change that text.
    const Case cases[] = {
        {[] { loadUrl.decodeArg(Json(3)); }, "loadUrl takes a text"},
        {[] { setHidden.decodeArg(Json("yes")); }, "setHidden takes a bool"},
        {[] {
             // The array has the right length, but 1.5 is not whole, and it must be refused, not
             // rounded.
             setSize.decodeArg(Json::array({1.5, 2}));
         },
         "setSize takes two whole pixels"},
        {[] { createBrowser.decodeArg(Json::array()); }, "createBrowser takes a map"},
        {[] { createBrowser.decodeArg(Json::parse(R"({"startUrl": "u"})")); }, "createBrowser without \"isHTML\""},
        {[] { createBrowser.decodeArg(Json::parse(R"({"startUrl": "u", "webMessageFunction": "f", "isHTML": 1})")); },
         "createBrowser: \"isHTML\" is not a bool"},
        {[] { createBrowser.decodeAnswer(Json("one")); }, "createBrowser answered with no id"},
    };
    for (const Case& c : cases) {
        try {
            c.read();
            // Reached only when the read did not throw. It records the failure and lets the loop
            // go on, so one bad case does not hide the rest.
            ADD_FAILURE() << "read: " << c.error;
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
    }
}

}  // namespace
}  // namespace webpane::channel
