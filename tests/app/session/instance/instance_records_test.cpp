// The records of a window's instance, their JSON forms, the kind of window a
// start names and the size of a new child window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/core/models/record_forms.h"
#include "app/session/instance/app_instance.h"
#include "app/session/instance/new_engine_request.h"

namespace corvala {
namespace {

using Json = nlohmann::ordered_json;

// Both tokens and the password are filled in, so that the tests can see which of them each JSON
// form leaves out.
AuthorizationData session() {
    return {.userName = "ivanov",
            .userDisplayName = "Ivan Ivanov",
            .userId = 7,
            .domainName = "example.nimbo",
            .token = "access",
            .refreshToken = "refresh",
            .password = "typed"};
}

std::unique_ptr<AppInstance> mainInstance() {
    return AppInstance::main(AppData::fromJson({{"appData", "/data"}, {"appLogs", "/data/logs"},
                                                {"appDatabase", "/data/persist"}}),
                             DeviceInfo{}, WindowConfig{WindowType::main, WindowController{0}});
}

TEST(DetectWindowType, OnlyAKnownKindInTheThirdArgumentNamesAChildWindow) {
    struct Case {
        std::vector<std::string> arguments;
        WindowType expected;
    };
    // The kind is read from the third argument alone; the first two may be anything. A name in
    // another case, a number, an array or broken JSON gives the main kind instead of an exception,
    // so a bad argument cannot stop the start.
    const Case cases[] = {
        {{}, WindowType::main},
        {{"--child-window", "3"}, WindowType::main},
        {{"--child-window", "3", R"({"windowType":"chat"})"}, WindowType::chat},
        {{"x", "4", R"({"windowType":"fileTransfer","extra":1})"}, WindowType::fileTransfer},
        {{"x", "4", R"({"windowType":"main"})"}, WindowType::main},
        {{"x", "4", R"({"windowType":"Chat"})"}, WindowType::main},
        {{"x", "4", R"({"windowType":3})"}, WindowType::main},
        {{"x", "4", R"(["chat"])"}, WindowType::main},
        {{"x", "4", "{not json"}, WindowType::main},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(detectWindowType(c.arguments), c.expected) << testing::PrintToString(c.arguments);
    }
}

TEST(WindowConfig, JsonCarriesTheKindByNameAndTheWindowId) {
    const WindowConfig config{WindowType::fileTransfer, WindowController{4}};
    // The ordered JSON type keeps keys in the order they were added, so comparing the text pins
    // the key order as well as the values.
    EXPECT_EQ(config.toJson().dump(), R"({"windowType":"fileTransfer","windowController":4})");
    EXPECT_EQ(WindowConfig::fromJson(config.toJson()), config);
    EXPECT_EQ(config.toString(), "WindowConfig(windowType: WindowType.fileTransfer, windowController: 4)");
    // Unlike detectWindowType, this reader does not fall back to the main kind: an unknown name
    // throws, and so does a window id given as text.
    EXPECT_THROW(WindowConfig::fromJson(Json::parse(R"({"windowType":"popup","windowController":1})")),
                 RecordJsonError);
    EXPECT_THROW(WindowConfig::fromJson(Json::parse(R"({"windowType":"chat","windowController":"1"})")),
                 RecordJsonError);
}

TEST(AppInstanceJson, ReadsBackWhatItWroteWithoutItsWindow) {
    auto original = mainInstance();
    original->setAuthData(session());
    original->setDnd(true);
    original->setLang("ru");

    const Json json = original->toJson();
    EXPECT_THAT(json.dump(), testing::HasSubstr(R"("minWindowHeight":800.0)"));
    EXPECT_THAT(json.dump(), testing::HasSubstr(R"("parentWindowConfig":{"windowType":"main","windowController":0})"));
    // "typed" is the password of the session above, which must not be written, whereas the tokens
    // are.
    EXPECT_THAT(json.dump(), testing::Not(testing::HasSubstr("typed")));

    const auto copy = AppInstance::fromJson(json);
    EXPECT_EQ(copy->toJson()["parentWindowConfig"], nullptr);
    // The window in the JSON belongs to the process that wrote it. The copy has none, and asking
    // for it throws instead of giving a default.
    EXPECT_THROW(copy->windowConfig(), std::logic_error);
    // Apart from the window, which turns to null, the copy must write exactly what it was read
    // from.
    Json withoutWindow = json;
    withoutWindow["parentWindowConfig"] = nullptr;
    EXPECT_EQ(copy->toJson(), withoutWindow);
    EXPECT_EQ(copy->authData()->refreshToken, "refresh");
    EXPECT_EQ(copy->configFile(), "/data/config.yaml");
}

TEST(AppInstanceJson, MinWindowHeightIsAnyNumberAndTheParentWindowMustBeValid) {
    Json json = mainInstance()->toJson();
    // A whole number is accepted too but held as a real one, so 648 is written back as 648.0.
    json["minWindowHeight"] = 648;
    EXPECT_EQ(AppInstance::fromJson(json)->minWindowHeight(), 648.0);
    EXPECT_EQ(AppInstance::fromJson(json)->toJson()["minWindowHeight"].dump(), "648.0");

    // The parent window is checked although the copy does not keep it, so an unknown kind still
    // makes the read fail.
    json["parentWindowConfig"] = {{"windowType", "popup"}, {"windowController", 0}};
    EXPECT_THROW(AppInstance::fromJson(json), RecordJsonError);
    // Takes the invalid window away, so that it cannot be the cause of the next exception.
    json.erase("parentWindowConfig");
    json["minWindowHeight"] = "648";
    EXPECT_THROW(AppInstance::fromJson(json), RecordJsonError);
}

TEST(NewEngineRequest, ChildWindowsGetTheParentWithoutItsTokens) {
    auto parent = mainInstance();
    parent->setAuthData(session());
    const Json arg = {{"id", "12"}};

    const Json json = NewEngineRequest::toJson(arg, *parent, WindowType::chat);
    EXPECT_EQ(json["windowType"], "chat");
    EXPECT_EQ(json["arg"], arg);
    // The tokens are written as null and their keys stay: reading a const JSON object with []
    // requires the key to exist.
    EXPECT_EQ(json["parent"]["authData"]["token"], nullptr);
    EXPECT_EQ(json["parent"]["authData"]["refresh_token"], nullptr);
    EXPECT_EQ(json["parent"]["authData"]["user_name"], "ivanov");

    const NewEngineRequest request = NewEngineRequest::fromJson(json);
    EXPECT_EQ(request.windowType, WindowType::chat);
    // The request holds the argument as JSON text, not as a tree, and leaves its parsing to
    // whoever uses it.
    EXPECT_EQ(request.argJson, arg.dump());
    EXPECT_EQ(request.parent->authData()->userDisplayName, "Ivan Ivanov");
    EXPECT_FALSE(request.parent->authData()->token.has_value());
}

TEST(NewEngineRequest, TheArgumentTextIsCutOutUnparsedAndWrittenAsIs) {
    auto parent = mainInstance();
    parent->setAuthData(session());
    // The values are chosen to mislead a search for the argument's end. In "1}\"," the brace and
    // the comma lie inside the string, because the escaped quote does not close it; in "x\\" the
    // backslash is itself escaped, so the next quote does. The others are a plain string, a number
    // and an empty array.
    const Json args[] = {Json::parse(R"({"id":"1}\",","h":[{"x":"]"},[]],"n":-1.5e3,"e":{}})"),
                         Json::parse(R"({"q":"a\"},\"b"})"), Json::parse(R"({"s":"x\\","t":"}"})"),
                         Json("a,}"), Json(7), Json::array()};
    for (const Json& arg : args) {
        const std::string text = NewEngineRequest::toText(arg.dump(), *parent, WindowType::chat);
        EXPECT_EQ(text, NewEngineRequest::toJson(arg, *parent, WindowType::chat).dump());
        // The same request in another key order goes through the tree.
        Json reordered = Json::parse(text);
        // Erasing the key and adding it again moves it to the end, since the ordered type appends
        // new keys.
        reordered.erase("arg");
        reordered["arg"] = arg;
        for (const std::string& form : {text, reordered.dump()}) {
            const NewEngineRequest request = NewEngineRequest::fromText(form);
            // Both key orders must give the same text, so a caller cannot tell which of the two
            // ways was taken.
            EXPECT_EQ(request.argJson, arg.dump()) << form;
            EXPECT_EQ(request.windowType, WindowType::chat);
            EXPECT_EQ(request.parent->authData()->userDisplayName, "Ivan Ivanov");
        }
    }
    EXPECT_THROW(NewEngineRequest::fromText(R"({"arg":{"id":"1"},"parent":{},"windowType":"main"})"),
                 std::invalid_argument);
}

TEST(NewEngineRequest, TheMainKindIsRefusedBothWays) {
    auto parent = mainInstance();
    // Turns the outcome into text, so that the exact message can be compared and an action that
    // does not throw shows up as "no error". The returns are spelled as std::string because a
    // lambda's returns must agree in type.
    const auto message = [](auto&& action) {
        try {
            action();
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { NewEngineRequest::toJson({}, *parent, WindowType::main); }), "wrong window type");
    // Built for another kind and then changed, because toJson would refuse to write the main kind
    // in the first place.
    Json json = NewEngineRequest::toJson({}, *parent, WindowType::fileTransfer);
    json["windowType"] = "main";
    EXPECT_EQ(message([&] { NewEngineRequest::fromJson(json); }), "wrong window type");
    EXPECT_EQ(message([&] { newWindowDimensions(WindowType::main, std::nullopt); }),
              "cannot not create main window from main window");
}

TEST(NewWindowDimensions, FollowTheScreenWithinItsBounds) {
    struct Case {
        std::optional<ScreenInfo> screen;
        WindowSize chat;
        WindowSize fileTransfer;
    };
    // The sizes fit a share of the screen with a lower bound. For 3840 x 2160 the chat gets 3840 /
    // 5 = 768 by 2160 / 3 = 720, the file transfer 3840 / 2 = 1920 by 2160 / 5 = 432. At 1280 x
    // 720 the shares fall below the minimums, 400 x 600 and 700 x 350. On 600 x 500 those minimums
    // are cut to 100 less than the screen: 500 wide, 400 high. Without a screen the minimums
    // stand.
    const Case cases[] = {
        {ScreenInfo{1280, 720, 1}, {400, 600}, {700, 350}},
        {ScreenInfo{3840, 2160, 1}, {768, 720}, {1920, 432}},
        {ScreenInfo{600, 500, 1}, {400, 400}, {500, 350}},
        {std::nullopt, {400, 600}, {700, 350}},
    };
    for (const auto& c : cases) {
        const std::string screen = c.screen ? std::to_string(c.screen->frameWidth) : "none";
        EXPECT_EQ(newWindowDimensions(WindowType::chat, c.screen), c.chat) << screen;
        EXPECT_EQ(newWindowDimensions(WindowType::fileTransfer, c.screen), c.fileTransfer) << screen;
    }
}

TEST(ScreenInfo, SignedInHeightIsThreeQuartersOfTheLogicalHeight) {
    // 1080 / 1.25 = 864 logical pixels, and three quarters of that is 648. The extra parentheses
    // keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ((ScreenInfo{1920, 1080, 1.25}.minWindowHeight()), 648.0);
    EXPECT_EQ(realText(1080), "1080.0");
    EXPECT_EQ(realText(1.25), "1.25");
}

}  // namespace
}  // namespace corvala
