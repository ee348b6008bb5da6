#pragma once
// Counts the app's starts in the preference "SessionCounter". It counts in
// Start, after every object of the first screen has been created, so the
// counters created with that screen still see 0 on the very first start.
#include "engine/Component.h"

class SessionCounter : public engine::Component {
public:
    static constexpr const char* kKey = "SessionCounter";

    void Awake() override;
    void Start() override;

private:
    bool counts_ = false; // only the first counter of a run counts
};
