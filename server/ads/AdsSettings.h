#pragma once
// How the house-ad network behaves, so the game's retry paths can be seen:
// the share of requests answered with an ad, the share that fail outright,
// and a wait before every answer.
struct AdsSettings {
    double fillRate = 1.0; // --ad-fill: the rest get a VAST with no Ad
    double failRate = 0.0; // --ad-fail: answered 503 before any fill decision
    int latencyMs = 0;     // --ad-latency
    // --ad-min-watch: seconds between an ad's start and its completion for the
    // completion to count; negative: the creative's own duration (less half a second).
    double minWatchSeconds = -1;
};
