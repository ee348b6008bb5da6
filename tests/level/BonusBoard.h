#pragma once
// Helpers for the bonus tests: place bonus pieces on a TestBoard, lay covers,
// hear every destruction report and every sound, and tap a bonus through to
// the end of its move.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PlayBoard.h"
#include "board/Bomb.h"
#include "board/BonusItem.h"
#include "board/OverlapItem.h"
#include "board/Pinwheel.h"
#include "board/Rocket.h"
#include "platform/Audio.h"

namespace boardtest {

using namespace Zephrane::Scripts::Items::BonusItems;

// Counts the clips the game plays.
class CountingAudio : public platform::Audio {
public:
    std::map<std::string, int> played;
    void PlayOneShot(std::string_view clip, float) override { ++played[std::string(clip)]; }
    void SetMasterVolume(float) override {}
    float MasterVolume() const override { return 1; }
    void SetMuted(bool) override {}
    bool Muted() const override { return false; }
};

struct Cell {
    int x, y;
    auto operator<=>(const Cell&) const = default;
};

class BonusBoard {
public:
    explicit BonusBoard(const std::vector<std::string>& rows, int colors = 4)
        : board_(rows, colors), audio_(std::make_shared<CountingAudio>()) {
        board_.world().ProvideService<platform::Audio>(audio_);
        board_.Play();
        reports_ = LevelManager::OnDestroySprite.Subscribe(
            [this](const std::string&, engine::Vec2, Item* item, const std::function<void(bool)>&) {
                if (!item) return;
                ++reportsOf_[item];
                if (initial_.count(item)) destroyedCells_.insert(initialCell_[item]);
            });
        afterMoves_ = LevelManager::OnAfterMove.Subscribe([this] { OnAfterMove(); });
    }

    TestBoard& board() { return board_; }
    Field& field() { return board_.field(); }
    LevelManager& manager() { return board_.manager(); }
    CountingAudio& audio() { return *audio_; }

    template <class T = BonusItem>
    T* Place(const std::string& templateName, int x, int y) {
        Item* made = field().CreateItem(templateName, field().IndexOf({x, y}), {x, y});
        return dynamic_cast<T*>(made);
    }
    Rocket* PlaceRocket(int x, int y, bool horizontal) {
        Rocket* r = Place<Rocket>("Rocket", x, y);
        if (r) r->SetHorizontal(horizontal);
        return r;
    }
    Pinwheel* PlacePinwheel(int x, int y, int colour) {
        Pinwheel* p = Place<Pinwheel>("Pinwheel", x, y);
        if (p) p->SetColor(colour);
        return p;
    }
    // A cover of ice over the piece in a cell, as the level build lays one.
    Zephrane::Scripts::Items::OverlapItem* LayOverlay(int x, int y) {
        Item* under = board_.at(x, y);
        return under ? field().CreateOverlapItem(*under, "Ice") : nullptr;
    }

    // Remembers which piece stands where now, so reports can be read as cells.
    void Snapshot() {
        initial_.clear();
        initialCell_.clear();
        for (int y = 0; y < field().size.y; ++y)
            for (int x = 0; x < field().size.x; ++x)
                if (Item* item = board_.at(x, y)) {
                    initial_.insert(item);
                    initialCell_[item] = {x, y};
                }
        for (Item* overlay : field().overlapItems)
            if (overlay) {
                initial_.insert(overlay);
                initialCell_[overlay] = {overlay->pos.x, overlay->pos.y};
            }
    }

    // Taps the piece and steps until its move has ended (or seconds have passed).
    bool TapAndFinish(Item* piece, float seconds = 20) {
        Snapshot();
        moveCounterBefore_ = manager().moveCounter;
        afterMoveCount_ = 0;
        piece->ActivateItem();
        const bool ended = board_.harness().RunUntil([this] { return afterMoveCount_ > 0; }, seconds);
        board_.harness().RunFor(0.7f); // the move's closing wait and refill
        return ended;
    }

    int Reports(Item* item) const {
        auto it = reportsOf_.find(item);
        return it == reportsOf_.end() ? 0 : it->second;
    }
    const std::set<Cell>& DestroyedCells() const { return destroyedCells_; }
    int MoveCounterDelta() { return manager().moveCounter - moveCounterBefore_; }
    int AfterMoves() const { return afterMoveCount_; }
    // The pieces a pinwheel pair made, as the move saw them when it ended.
    const std::vector<Item*>& MadeByPinwheel() const { return madeAtAfterMove_; }
    bool MadeAllFinishedAtAfterMove() const { return madeFinishedAtAfterMove_; }

private:
    void OnAfterMove() {
        ++afterMoveCount_;
        madeAtAfterMove_ = manager().destroyingBonusesList;
        madeFinishedAtAfterMove_ = true;
        for (Item* made : madeAtAfterMove_)
            if (made->bonus && !made->bonus->Life()->Finished()) madeFinishedAtAfterMove_ = false;
    }

    TestBoard board_;
    std::shared_ptr<CountingAudio> audio_;
    engine::Subscription reports_, afterMoves_;
    std::set<Item*> initial_;
    std::map<Item*, Cell> initialCell_;
    std::map<Item*, int> reportsOf_;
    std::set<Cell> destroyedCells_;
    int moveCounterBefore_ = 0;
    int afterMoveCount_ = 0;
    std::vector<Item*> madeAtAfterMove_;
    bool madeFinishedAtAfterMove_ = false;
};

inline std::set<Cell> RowAndColumn(int row, int rowWidth, int column, int columnHeight) {
    std::set<Cell> out;
    if (row >= 0)
        for (int x = 0; x < rowWidth; ++x) out.insert({x, row});
    if (column >= 0)
        for (int y = 0; y < columnHeight; ++y) out.insert({column, y});
    return out;
}

} // namespace boardtest
