// Replies of the REST backend: any bytes as each reply record, and as a
// failure body for every call that classifies failures.
#include <cstddef>
#include <cstdint>
#include <string>

#include "backend/Currency.h"
#include "backend/FailureClassifier.h"
#include "backend/JsonRecord.h"
#include "backend/RestAPI.h"
#include "backend/RootClass.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    (void)backend::FromBody<RestAPI::Register>(body);
    (void)backend::FromBody<RestAPI::Login>(body);
    (void)backend::FromBody<RestAPI::postLevelScores>(body);
    (void)backend::FromBody<RestAPI::getTotalScores>(body);
    (void)backend::FromBody<RootClass>(body);
    for (BackendCall call : {BackendCall::Register, BackendCall::Login, BackendCall::Forget, BackendCall::ScorePost,
                             BackendCall::Withdraw, BackendCall::Payouts})
        (void)FailureClassifier::Message(FailureClassifier::Classify(call, body));
    return 0;
}
