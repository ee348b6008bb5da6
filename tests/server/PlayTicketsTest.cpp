// Play tickets name their account, level, seed and time under the server's
// signature: every field survives the round trip, and an id changed anywhere,
// or signed with another server's key, is not a ticket.
#include <gtest/gtest.h>

#include <string>

#include "verify/PlayTickets.h"

namespace {

const std::string kKey(32, 'k');

TEST(PlayTickets, AnIssuedTicketOpensToWhatItWasIssuedFor) {
    const PlayTickets tickets(kKey);
    auto issued = tickets.Issue(42, 7, 1'700'000'000'000);
    ASSERT_TRUE(issued) << issued.error();
    auto opened = tickets.Open(issued->id);
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(opened->accountId, 42);
    EXPECT_EQ(opened->level, 7);
    EXPECT_EQ(opened->seed, issued->seed);
    EXPECT_EQ(opened->issuedMs, 1'700'000'000'000);
    EXPECT_NE(tickets.Issue(42, 7, 1'700'000'000'000)->seed, issued->seed) << "each ticket draws its own seed";
}

TEST(PlayTickets, AnIdChangedAnywhereOrSignedElsewhereIsRefused) {
    const PlayTickets tickets(kKey);
    const std::string id = tickets.Issue(42, 7, 1'700'000'000'000)->id;
    const std::string mac = id.substr(id.rfind('.'));
    const std::string forged[] = {
        "43" + id.substr(2),                                             // another account
        id.substr(0, id.find('.')) + ".8" + id.substr(id.find('.') + 2), // another level
        "42.7.1.1700000000000" + mac,                                    // a seed of one's own
        id.substr(0, id.size() - 1),                                     // a cut signature
        id + ".1",
        "",
        "not a ticket",
        PlayTickets(std::string(32, 'x')).Issue(42, 7, 1'700'000'000'000)->id,
        " 42" + id.substr(2),
    };
    for (const std::string& f : forged) {
        auto opened = tickets.Open(f);
        ASSERT_FALSE(opened) << f;
        EXPECT_EQ(opened.error(), "the play ticket was not issued by this server") << f;
    }
}

} // namespace
