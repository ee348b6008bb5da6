// Request bodies go out byte for byte as the backend expects them: every
// member in declaration order, defaults for what the caller left alone.
#include <gtest/gtest.h>

#include "backend/BackendRequest.h"
#include "backend/JsonRecord.h"
#include "backend/RestAPI.h"

// Login serves as request and reply alike, so members that only a reply fills, such as `code`,
// `token` and the nested `user`, go out too with their defaults. The quote in the password checks
// the escaping.
TEST(RecordBody, LoginCarriesEveryMemberInOrderWithADefaultUser) {
    RestAPI::Login login;
    login.email = "ana@example.com";
    login.loginType = "local";
    login.password = "pa\"ss";
    EXPECT_EQ(backend::ToBody(login),
              R"({"email":"ana@example.com","loginType":"local","password":"pa\"ss","userToken":"","code":0,)"
              R"("description":"","token":"","message":"","referral_id":"",)"
              R"("user":{"email":"","fcm_token":"","is_notification":false}})");
}

TEST(RecordBody, ScoreReportKeepsNegativeScoresAndSixtyFourBitTimestamps) {
    RestAPI::postLevelScores report;
    report.score = -150;
    report.type = "Out_of_Moves";
    report.signature = "sig=";
    report.timestamp = 4102444800123; // past 2^32 and past 2^31 milliseconds
    report.gameId = 5;
    // The message is carried as plain text: its "&" and "=" must reach the body unescaped.
    report.message = "score=-150&type=Out_of_Moves&timestamp=4102444800123&gameId=5&";
    EXPECT_EQ(
        backend::ToBody(report),
        R"({"score":-150,"type":"Out_of_Moves","signature":"sig=","timestamp":4102444800123,"gameId":5,)"
        R"("message":"score=-150&type=Out_of_Moves&timestamp=4102444800123&gameId=5&","reportId":"","purchaseToken":""})");
}

TEST(RecordBody, RepliesFillWhatTheyHaveAndRefuseWrongTypes) {
    // A member the record does not know ("extra") is passed over, and one the reply leaves out
    // keeps its default, which is why `code` is 0 below. The nested user may be partial as well.
    auto login = backend::FromBody<RestAPI::Login>(
        R"({"token":"t1","referral_id":"r9","extra":[1,2],"user":{"is_notification":true}})");
    ASSERT_TRUE(login.ok()) << login.error();
    EXPECT_EQ(login.value().token, "t1");
    EXPECT_EQ(login.value().referral_id, "r9");
    EXPECT_TRUE(login.value().user.is_notification);
    EXPECT_EQ(login.value().code, 0);

    auto history = backend::FromBody<RestAPI::RootClassForHistory>(
        R"({"data":[{"amount":12,"email":"a@b.c"},{"amount":-3}],"count":2})");
    ASSERT_TRUE(history.ok()) << history.error();
    ASSERT_EQ(history.value().data.size(), 2u);
    EXPECT_EQ(history.value().data[1].amount, -3);

    // Three ways to be refused: a number sent as a string, which is not converted; a body that is
    // not JSON; and valid JSON that is an array where an object is needed. Each gives an error
    // result rather than a record of defaults.
    EXPECT_FALSE(backend::FromBody<RestAPI::getTotalScores>(R"({"score":"12"})").ok());
    EXPECT_FALSE(backend::FromBody<RestAPI::getTotalScores>("Internal Server Error").ok());
    EXPECT_FALSE(backend::FromBody<RestAPI::getTotalScores>("[]").ok());
}

TEST(RecordBody, RequestsCarryOnlyTheContentTypeAndTheTokenUnchanged) {
    const std::string token = "eyJ.abc.def";
    // The token is passed by pointer, and its presence decides whether there is a "jwt" header.
    // Base and path are simply joined, so the base has to bring its slash.
    auto authed = BackendRequest::Build(platform::HttpMethod::Get, "http://127.0.0.1:1/", "user/scores?gameId=5", {},
                                        &token, false);
    EXPECT_EQ(authed.url, "http://127.0.0.1:1/user/scores?gameId=5");
    ASSERT_EQ(authed.headers.size(), 2u);
    EXPECT_EQ(authed.headers[0].name, "Content-Type");
    EXPECT_EQ(authed.headers[0].value, "application/json");
    EXPECT_EQ(authed.headers[1].name, "jwt");
    EXPECT_EQ(authed.headers[1].value, token);
    EXPECT_TRUE(authed.expect100Continue);

    // A null token means a call without an account: Content-Type is then the only header left.
    auto open = BackendRequest::Build(platform::HttpMethod::Post, "http://h/", "user/login", "{}", nullptr, false);
    EXPECT_EQ(open.headers.size(), 1u);
    EXPECT_FALSE(open.followRedirects) << "no backend call follows a redirect";
    EXPECT_FALSE(authed.followRedirects);
}
