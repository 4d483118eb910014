// An operator's working day in the real program, with the PBX's event bus
// on a broker of its own: signing in through the form, the bus connecting,
// a queue call with its greeting and card answered and ended, its after-call
// work running out, a break that refuses the queue's next call, the way
// back by the panel and by the bus, a call the card places over the bus,
// signing out, and the next operator signing in.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "account_page.h"
#include "journey.h"
#include "pbx_broker_side.h"
#include "tests/support/sipp.h"

namespace {

// The PBX's queue headers of a call of queue group 500 with after-call work
// of `afterCall` seconds.
std::string queueHeaders(int afterCall) {
    return "X-AftercallTime: " + std::to_string(afterCall) +
           "\nX-AutobreakTime: 30\nX-CallGroupId: 500\nX-CallType: ACD";
}

using test_support::AccountPage;
using test_support::countOf;
using test_support::registerPhone;
using test_support::Sipp;
using test_support::contains;
using test_support::DemoPeers;
using test_support::Journey;
using test_support::PbxBrokerSide;
using test_support::waitUntil;

const std::string operatorLogin = "operator@demo.pbx.test";

std::string brokerUrl(const std::string& brokerDir) {
    const auto broker = PbxBrokerSide::address(brokerDir);
    return "amqp://" + broker.user + ":" + broker.password + "@" + broker.host + ":" + std::to_string(broker.port);
}

// Reads the PBX's events until one holds every part.
testing::AssertionResult eventArrives(PbxBrokerSide& pbx, std::initializer_list<std::string> parts) {
    std::string seen;
    while (const auto event = pbx.nextEvent()) {
        bool all = true;
        for (const std::string& part : parts) all = all && contains(*event, part);
        if (all) return testing::AssertionSuccess();
        seen += *event + "\n";
    }
    return testing::AssertionFailure() << "the bus fell silent after:\n" << seen;
}

// The caller acknowledged the answer. The registrar holds the answer back
// while it reports the call's start, and the program may already ask to
// hold the call by then; a hold that overtakes the answer's acknowledgement
// makes the caller's scenario fail, so a transfer starts only after it.
bool answeredOnTheWire(const Sipp& caller) {
    return waitUntil([&] { return contains(caller.messages(), "ACK sip:"); });
}

TEST(Journeys, AnOperatorsDay) {
    // The broker lives in the network the program and the peers will use.
    test_support::enterLoopbackNetwork();
    store::TempFolder brokerFolder;
    test_support::OwnBroker broker((brokerFolder.path() / "broker").string());
    PbxBrokerSide pbx(broker.dir());
    DemoPeers peers(brokerUrl(broker.dir()));
    ASSERT_TRUE(peers.ready()) << peers.script->output();
    Journey day("operator", peers);
    const AccountPage page(peers);
    day.start();

    for (const std::string& line : test_support::signInLines("operator", peers.registrar())) {
        ASSERT_TRUE(day.step(line)) << line << day.tail();
    }
    ASSERT_TRUE(day.step("see Anna Smirnova", std::chrono::seconds(90))) << day.tail();
    EXPECT_TRUE(waitUntil([&] { return contains(peers.kamailioLog(), "REGISTER of operator over"); }))
        << peers.kamailioLog();
    // The operator's command queue on the broker: the bus is connected.
    EXPECT_TRUE(waitUntil([&] { return pbx.queueExists("mq.notify.corvala." + operatorLogin); },
                            std::chrono::seconds(60)));
    // Waiting for queue calls only once ready (the card's page loaded): the
    // PBX hears the operator come online.
    ASSERT_TRUE(day.step("see Awaiting for ACD call", std::chrono::seconds(90))) << day.tail();
    EXPECT_TRUE(eventArrives(pbx, {"StateOperator", operatorLogin, "\"online\""}));
    ASSERT_TRUE(day.shot("waiting"));

    // A queue call with its greeting and its card: answered from the panel,
    // ended from the panel.
    {
        const std::string card = "X-Greeting: \"Welcome to the demo line\"\nX-RefUrl: <https://127.0.0.1:" +
                                 std::to_string(peers.pbxPort) + "/s112/card?phone=$phone&session_id=journey-1>\n";
        Sipp caller(Sipp::Options("uac_answered_call")
                        .to(peers.registrar())
                        .fill("callee", "operator")
                        .fill("caller", "74951112233")
                        .fill("headers", card + queueHeaders(3)));
        ASSERT_TRUE(day.step("see Accept call")) << day.tail() << caller.messages();
        ASSERT_TRUE(day.step("see Welcome to the demo line")) << day.tail();
        // The card's page, from the PBX, in the details panel.
        ASSERT_TRUE(day.step("see Operator card")) << day.tail();
        ASSERT_TRUE(day.shot("queue-call-rings"));
        ASSERT_TRUE(day.step("click acceptCall")) << day.tail();
        ASSERT_TRUE(day.step("see Stop call")) << day.tail();
        ASSERT_TRUE(day.shot("queue-call-talking"));
        ASSERT_TRUE(day.step("click stopCall")) << day.tail();
        // The caller's scenario passes only when answered and then hung up.
        EXPECT_TRUE(caller.passed()) << caller.messages();
    }
    // After-call work runs its time, then the operator waits again.
    ASSERT_TRUE(day.step("see After Call Work")) << day.tail();
    ASSERT_TRUE(day.shot("after-call-work"));
    ASSERT_TRUE(day.step("see Awaiting for ACD call")) << day.tail();
    EXPECT_TRUE(eventArrives(pbx, {"StateOperator", operatorLogin, "\"online\""}));

    // A break: the PBX hears of it, and the next queue call is declined as
    // it starts ringing.
    ASSERT_TRUE(day.step("click takeBreak")) << day.tail();
    ASSERT_TRUE(day.step("see End")) << day.tail();
    EXPECT_TRUE(eventArrives(pbx, {"StateOperator", operatorLogin, "\"op_break\""}));
    ASSERT_TRUE(day.shot("break"));
    {
        Sipp caller(Sipp::Options("uac_refused")
                        .to(peers.registrar())
                        .fill("callee", "operator")
                        .fill("caller", "74951112233")
                        .fill("headers", queueHeaders(3))
                        .fill("code", "603"));
        EXPECT_TRUE(caller.passed()) << caller.messages();
    }
    ASSERT_TRUE(day.step("see End")) << day.tail();
    ASSERT_TRUE(day.shot("break-kept"));

    // Back to work.
    ASSERT_TRUE(day.step("click endState")) << day.tail();
    ASSERT_TRUE(day.step("see Awaiting for ACD call")) << day.tail();
    ASSERT_TRUE(day.shot("back"));

    // Another break, ended this time by the PBX over the bus.
    ASSERT_TRUE(day.step("click takeBreak")) << day.tail();
    ASSERT_TRUE(day.step("see End")) << day.tail();
    const std::string commands = "notify.corvala." + operatorLogin;
    pbx.sendCommand(commands, R"({"payload":{"event":"StateOperator","login":")" + operatorLogin +
                                  R"(","state":"online"}})");
    ASSERT_TRUE(day.step("see Awaiting for ACD call")) << day.tail();
    ASSERT_TRUE(day.shot("back-by-the-bus"));

    // The card places a call over the bus (200 answers), then ends it; the
    // PBX hears how it went.
    pbx.sendCommand(commands, R"({"payload":{"event":"LocalMakeCall","number":"200","login":")" + operatorLogin +
                                  R"(","communicationId":"journey-7"}})");
    EXPECT_TRUE(waitUntil([&] { return contains(peers.baresipLog(), "Call established"); }, std::chrono::seconds(30)))
        << peers.baresipLog();
    // The card shows its own call: the window lists it nowhere.
    ASSERT_TRUE(day.shot("card-call"));
    pbx.sendCommand(commands, R"({"payload":{"event":"LocalCallTerminated","login":")" + operatorLogin + R"("}})");
    EXPECT_TRUE(waitUntil([&] { return contains(peers.baresipLog(), "session closed"); })) << peers.baresipLog();
    EXPECT_TRUE(eventArrives(pbx, {"LocalMakeCallResult", "journey-7"}));
    // The card's call is followed by after-call work too, ended by hand.
    ASSERT_TRUE(day.step("see After Call Work")) << day.tail();
    ASSERT_TRUE(day.shot("card-call-ended"));
    ASSERT_TRUE(day.step("click endState")) << day.tail();
    ASSERT_TRUE(day.step("see Awaiting for ACD call")) << day.tail();

    // A queue call handed on to a colleague (200) after consulting them:
    // the caller is held, then referred to the colleague.
    {
        Sipp caller(Sipp::Options("uac_answered_transferred")
                        .to(peers.registrar())
                        .fill("callee", "operator")
                        .fill("caller", "74951112244")
                        .fill("headers", queueHeaders(3)));
        ASSERT_TRUE(day.step("click acceptCall")) << day.tail() << caller.messages();
        ASSERT_TRUE(answeredOnTheWire(caller)) << caller.messages();
        ASSERT_TRUE(day.step("click toggleTransfer")) << day.tail();
        ASSERT_TRUE(day.step("type transferNumber 200")) << day.tail();
        ASSERT_TRUE(day.step("click attendedTransfer")) << day.tail();
        ASSERT_TRUE(day.step("see Cancel conference")) << day.tail();
        ASSERT_TRUE(day.shot("transfer-consulting"));
        ASSERT_TRUE(day.step("click completeTransfer")) << day.tail();
        EXPECT_TRUE(caller.passed()) << caller.messages();
    }
    ASSERT_TRUE(day.step("see After Call Work")) << day.tail();
    ASSERT_TRUE(day.shot("transferred"));
    // The colleague's line is the operator's to end: this caller does not
    // take it over (no INVITE with Replaces).
    ASSERT_TRUE(day.step("see Total calls: 1")) << day.tail();
    ASSERT_TRUE(day.step("press dialNumber Escape")) << day.tail();
    ASSERT_TRUE(day.step("gone Total calls: 1")) << day.tail();
    ASSERT_TRUE(day.step("see Awaiting for ACD call")) << day.tail();

    // A queue call handed on to a colleague (200) at the PBX's word over the
    // bus: the caller is held while the colleague is called, the panel
    // completes the transfer, and the PBX hears how both went.
    {
        Sipp caller(Sipp::Options("uac_answered_transferred")
                        .to(peers.registrar())
                        .fill("callee", "operator")
                        .fill("caller", "74951112266")
                        .fill("headers", queueHeaders(3)));
        ASSERT_TRUE(day.step("click acceptCall")) << day.tail() << caller.messages();
        ASSERT_TRUE(answeredOnTheWire(caller)) << caller.messages();
        pbx.sendCommand(commands, R"({"payload":{"event":"LocalConferenceCall","number":"200","login":")" +
                                      operatorLogin + R"(","communicationId":"journey-9"}})");
        ASSERT_TRUE(day.step("see Cancel conference")) << day.tail();
        ASSERT_TRUE(day.shot("bus-transfer-consulting"));
        EXPECT_TRUE(eventArrives(pbx, {"LocalConferenceCallResult", "journey-9"}));
        ASSERT_TRUE(day.step("click completeTransfer")) << day.tail();
        EXPECT_TRUE(caller.passed()) << caller.messages();
        EXPECT_TRUE(eventArrives(pbx, {"LocalTransferAbonent", "journey-9"}));
    }
    ASSERT_TRUE(day.step("see After Call Work")) << day.tail();
    ASSERT_TRUE(day.step("see Total calls: 1")) << day.tail();
    ASSERT_TRUE(day.step("press dialNumber Escape")) << day.tail();
    ASSERT_TRUE(day.step("gone Total calls: 1")) << day.tail();
    ASSERT_TRUE(day.step("see Awaiting for ACD call")) << day.tail();

    // A campaign from the account page: its client (registered as the
    // campaign's outbound address) is called through the registrar, the
    // operator cancels the call from the panel, the page hears the call
    // ended and ends the campaign, and the operator is on break; the
    // program places no call of its own after the cancel.
    {
        Sipp client(Sipp::Options("uas_answer").key("rtp_port", std::to_string(test_support::freePort())));
        ASSERT_TRUE(registerPhone(peers, "outbound_41", client)) << peers.kamailioLog();
        page.post({{"type", "campaign_begin"}, {"message", {{"id", 7}, {"name", "Spring renewals"}}}});
        ASSERT_TRUE(day.step("see Spring renewals")) << day.tail();
        ASSERT_TRUE(day.step("see Waiting for user action")) << day.tail();
        EXPECT_TRUE(waitUntil([&] { return page.receivedOfType("campaign_beginned") == 1; })) << page.received();
        page.post({{"type", "campaign_client_call"},
                   {"message",
                    {{"id", 41}, {"name", "Oleg Sidorov"}, {"info", "Renewal due"}, {"number0", "74951112255"},
                     {"statusId", 1}}}});
        ASSERT_TRUE(day.step("see Calling Oleg Sidorov")) << day.tail();
        EXPECT_TRUE(waitUntil([&] { return contains(client.messages(), "ACK sip:"); })) << client.messages();
        ASSERT_TRUE(day.shot("campaign-calling"));
        ASSERT_TRUE(day.step("click cancelCampaignCall")) << day.tail();
        EXPECT_TRUE(client.passed()) << client.messages();
        EXPECT_TRUE(waitUntil([&] { return page.receivedOfType("campaign_client_call_end") == 1; }))
            << page.received();
        ASSERT_TRUE(day.step("see Waiting for user action")) << day.tail();
        page.post({{"type", "campaign_end"}, {"message", {{"id", 7}}}});
        ASSERT_TRUE(day.step("see Finished")) << day.tail();
        ASSERT_TRUE(day.shot("campaign-finished"));
        EXPECT_TRUE(eventArrives(pbx, {"StateOperator", operatorLogin, "\"op_break\""}));
        ASSERT_TRUE(day.step("gone Spring renewals")) << day.tail();
    }
    EXPECT_EQ(countOf(peers.kamailioLog(), "operator to outbound_41, answered true, 0 s, ongoing true"), 1u)
        << peers.kamailioLog();
    ASSERT_TRUE(day.step("click endState")) << day.tail();
    ASSERT_TRUE(day.step("see Awaiting for ACD call")) << day.tail();

    // A missed queue call called back from the account page: the colleague
    // is called at the domain's address, and the page hears the call-back
    // start with the missed call's group.
    {
        Sipp colleague(Sipp::Options("uas_answer").key("rtp_port", std::to_string(test_support::freePort())));
        ASSERT_TRUE(registerPhone(peers, "ivan", colleague)) << peers.kamailioLog();
        page.post({{"type", "missed_call"}, {"message", {{"to", "sip:ivan@demo.pbx.test"}, {"group_id", 500}}}});
        EXPECT_TRUE(waitUntil([&] { return contains(colleague.messages(), "ACK sip:"); })) << colleague.messages();
        EXPECT_TRUE(contains(colleague.messages(), "To: <sip:ivan@demo.pbx.test>")) << colleague.messages();
        EXPECT_TRUE(waitUntil([&] {
            for (const auto& message : page.received()) {
                const auto returned = message.value("message", nlohmann::ordered_json());
                if (returned.is_object() && returned.value("action", "") == "del" && returned.value("group_id", 0) == 500) {
                    return true;
                }
            }
            return false;
        })) << page.received();
        ASSERT_TRUE(day.shot("missed-call-back"));
        ASSERT_TRUE(day.step("click hangUpButton")) << day.tail();
        EXPECT_TRUE(colleague.passed()) << colleague.messages();
    }
    ASSERT_TRUE(day.step("see Awaiting for ACD call")) << day.tail();

    // Signing out: the registrar sees the operator leave, the form shows.
    const auto unregistered = [&] { return contains(peers.kamailioLog(), "REGISTER of operator over udp with Expires 0"); };
    EXPECT_FALSE(unregistered());
    ASSERT_TRUE(day.step("click sideMenu")) << day.tail();
    ASSERT_TRUE(day.step("click menuLogout")) << day.tail();
    ASSERT_TRUE(day.step("see Login")) << day.tail();
    EXPECT_TRUE(waitUntil(unregistered)) << peers.kamailioLog();
    // The broker sees the operator leave: the command queue is gone.
    EXPECT_TRUE(waitUntil([&] { return !pbx.queueExists("mq.notify.corvala." + operatorLogin); }));
    ASSERT_TRUE(day.shot("signed-out"));

    // The next operator starts clean: waiting for calls, nothing of the last one.
    for (const std::string& line : std::vector<std::string>{"type loginUsername maria", "type loginPassword demo",
                                                           "click loginButton"}) {
        ASSERT_TRUE(day.step(line)) << line << day.tail();
    }
    ASSERT_TRUE(day.step("see Maria Lebedeva", std::chrono::seconds(90))) << day.tail();
    EXPECT_TRUE(waitUntil([&] { return contains(peers.kamailioLog(), "REGISTER of maria over"); }))
        << peers.kamailioLog();
    ASSERT_TRUE(day.step("see Awaiting for ACD call")) << day.tail();
    ASSERT_TRUE(day.step("gone Anna Smirnova")) << day.tail();
    ASSERT_TRUE(day.shot("next-operator"));
}

}  // namespace
