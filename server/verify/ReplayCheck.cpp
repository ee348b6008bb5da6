/*
 * Plays a replay headlessly and decides whether it counts. Play hands the outcome to Counted,
 * which can also judge an outcome played elsewhere; VerifyFile wraps both for the command line and
 * turns the result into printed text and an exit code.
 */
#include "verify/ReplayCheck.h"

engine::Result<ReplayCheck::Outcome> ReplayCheck::Play(const std::filesystem::path& content, const Replay& replay) {
    return Counted(Zephrane::Scripts::LevelHandle::HeadlessReplay::Play(content, replay));
}

engine::Result<ReplayCheck::Outcome> ReplayCheck::Counted(Outcome outcome) {
    // Checked first: an unfinished replay carries its reason in error, and its end state is not
    // consulted.
    if (!outcome.finished) return engine::Error{outcome.error};
    if (!outcome.end.won)
        return engine::Error{"the inputs lose the level (score " + std::to_string(outcome.end.score) + ")"};
    return outcome;
}

int ReplayCheck::VerifyFile(const std::filesystem::path& content, const std::filesystem::path& file, std::ostream& out,
                            std::ostream& err) {
    auto replay = Replay::Read(file);
    if (!replay) {
        err << replay.error() << "\n";
        return 2;
    }
    auto outcome = Play(content, replay.value());
    if (!outcome) {
        err << file.string() << ": refused: " << outcome.error() << "\n";
        return 1;
    }
    const auto& end = outcome->end;
    out << "level end: level " << end.level << " score " << end.score << " stars " << end.stars << " moves "
        << end.movesLeft << " board " << end.boardHash << "\n";
    out << "score " << end.score << "\n";
    return 0;
}
