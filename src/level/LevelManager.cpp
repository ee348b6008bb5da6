/*
 * Runs one level from loading to its stored result, as a state machine driven by SetGameState.
 * Awake and Start settle the level number and load the board, and the "start" input takes Prepare
 * on to CameraAnimation. During play a tap starts MoveRoutine, which clears pieces, waits for
 * bonuses and settles the board, while Update looks at targets and moves to pick the next state. A
 * win goes through PreWin and PreWinAnimation to Win; running out of moves goes to Prefailed or
 * GameOver. The fallingAnimation flag and movesRunning_ hold the end check back until running
 * moves are over.
 */
#include "level/LevelManager.h"
#include "level/ScoreReports.h"

#include <algorithm>

#include "board/BoardHash.h"
#include "board/BonusItem.h"
#include "board/ColorComponent.h"
#include "board/Field.h"
#include "board/Item.h"
#include "board/ItemTypeChanger.h"
#include "board/ObjectPooler.h"
#include "board/PlayInputs.h"
#include "engine/Camera.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/TweenManager.h"
#include "level/BoostType.h"
#include "level/BoosterInputs.h"
#include "level/DebugSettings.h"
#include "level/GUICounter.h"
#include "level/GameManager.h"
#include "level/GameSettings.h"
#include "level/PlayTicketHold.h"
#include "level/PopupRequests.h"
#include "level/TargetObject.h"
#include "leveldata/MapProgress.h"
#include "platform/Audio.h"
#include "platform/Preferences.h"

namespace Zephrane::Scripts::LevelHandle {

engine::WorldEvent<GameState> LevelManager::OnGamestateChanged;
engine::WorldEvent<> LevelManager::OnLevelLoaded;
engine::WorldEvent<Item*> LevelManager::OnItemTouched;
engine::WorldEvent<std::string, engine::Vec2, Item*, std::function<void(bool)>> LevelManager::OnDestroySprite;
engine::WorldEvent<int, int, int, bool> LevelManager::WinLoseEvent;
engine::WorldHook<void(int, Item*)> LevelManager::proceedBoost;

namespace {
// A quick start that keeps accelerating, so blocks drop with weight and land.
engine::AnimationCurve DefaultFallingCurve() {
    return engine::AnimationCurve({{0, 6}, {0.25f, 14}, {0.6f, 22}, {1.2f, 28}});
}

void PlaySound(engine::World& world, std::string_view clip) {
    // A world without an audio service simply stays silent.
    if (auto* audio = world.Service<platform::Audio>()) audio->PlayOneShot(clip);
}
} // namespace

void LevelManager::Awake() {
    // The first level manager of a world keeps the place; a later one destroys its own object and
    // sets nothing up.
    if (!world().RegisterInstance(*this)) {
        world().Destroy(gameObject());
        return;
    }
    world().RegisterInstanceAs<LevelPlay>(*this);
    // Must come before a level is loaded: without a moves counter SetMoves does nothing and
    // MovesLeft stays 0, so no tap would start a move.
    EnsureCounters();
    if (auto table = BonusMatchesSettings::Load(world().content())) bonusMatch = std::move(table).value();
    else engine::Log::Error(table.error());
    // A curve set on this screen wins; otherwise the game settings' one, otherwise our own.
    if (fallingCurve.empty()) {
        auto settings = GameSettings::Load(world().content());
        if (!settings) engine::Log::Error(settings.error());
        else if (settings->fallingCurveGiven) fallingCurve = settings->fallingCurve;
    }
    if (fallingCurve.empty()) fallingCurve = DefaultFallingCurve();
    // If the settings cannot be read, gameSettings keeps its defaults, among them failAttempts 1,
    // which gives one continue offer.
    if (auto settings = GameSettings::Load(world().content())) gameSettings = std::move(settings).value();
    auto& progress = MapScripts::MapProgress::Of(world());
    // Later sources overrule earlier ones: the map's current level, then the stored test level,
    // then the launch options, and in Start a restarted level. With current level 7, test level 12
    // and no launch level, level 12 is played.
    levelNum = progress.CurrentLevel();
    if (auto* prefs = world().Service<platform::Preferences>()) {
        const int test = prefs->GetInt("OpenLevelTest", 0);
        if (test >= 1) {
            levelNum = test;
            progress.SetCurrentLevel(test);
            // Cleared and saved at once, so the test level opens a single time and the next screen
            // follows the map again.
            prefs->SetInt("OpenLevelTest", 0);
            prefs->Save();
        }
    }
    if (auto* launch = world().Service<BoardLaunchOptions>()) {
        aiAtStart = aiAtStart || launch->ai;
        if (launch->level >= 1) levelNum = launch->level;
    }
}

void LevelManager::Start() {
    if (auto debug = DebugSettings::Load(world().content())) {
        debugSettings = std::move(debug).value();
        // The debug setting can turn the automatic player on but not off; a screen or launch
        // option that asked for it stands.
        if (debugSettings.AI) aiAtStart = true;
    }
    if (auto* game = GameManager::Instance(); game && game->restartedLevel >= 1) {
        levelNum = game->restartedLevel;
        // Used up here, otherwise later levels would keep opening as the restarted one.
        game->restartedLevel = 0;
    }
    // With loadOnStart off the number is settled but no board is filled until someone calls
    // LoadLevel or PlayLevel.
    if (!loadOnStart) return;
    if (auto loaded = LoadLevel(levelNum); !loaded) engine::Log::Error(loaded.error());
}

void LevelManager::OnDestroy() {
    world().ClearInstance(*this);
    world().ClearInstanceAs<LevelPlay>(*this);
}

// The new state is stored and the listeners are told before the state's own work begins. The
// switch looks at the parameter, so a listener that changes the state in turn does not cancel the
// work of this one.
void LevelManager::SetGameState(GameState state) {
    gameState_ = state;
    OnGamestateChanged.Invoke(state);
    switch (state) {
        case GameState::Prepare: StartCoroutine(ShowLevelStart()); break;
        case GameState::Playing:
            // Playing is entered again after each shuffle; boostSetup keeps the boosters from
            // being placed a second time.
            if (!boostSetup) StartCoroutine(PlacePreLevelBoosters());
            break;
        case GameState::GameOver: EnterGameOver(); break;
        case GameState::Win: EnterWin(); break;
        case GameState::Prefailed:
            // The last argument tells the two calls apart: true when the moves ran out, false when
            // the win animation begins.
            WinLoseEvent.Invoke(Score(), EarnedStars(), MovesLeft(), true);
            ShowPopup("outOfMoves");
            // Only a recording sets aiDeclinesContinue, and the board's automatic player must be
            // on as well; otherwise the popup waits for an answer.
            if (auto* launch = world().Service<BoardLaunchOptions>();
                launch && launch->aiDeclinesContinue && field && field->AI())
                DeclineForTheAutomaticPlayer();
            break;
        case GameState::PreWin: EnterPreWin(); break;
        case GameState::PreWinAnimation:
            WinLoseEvent.Invoke(Score(), EarnedStars(), MovesLeft(), false);
            if (skipWIn) skipWIn->SetActive(true);
            StartCoroutine(BonusSequence());
            break;
        case GameState::Regen: RegenLevel(); break;
        default: break;
    }
}

engine::Result<bool> LevelManager::LoadLevel(int num, int overrideColor, int overrideMoves) {
    auto loaded = Level::Load(world().content(), num);
    if (!loaded) return engine::Error{loaded.error()};
    return PlayLevel(std::move(loaded).value(), overrideColor, overrideMoves);
}

// An override of 0 means "use the level's own value": overrideMoves 5 on a level of 20 moves
// starts with 5, while 0 starts with 20. The override cannot ask for zero moves.
engine::Result<bool> LevelManager::PlayLevel(Level record, int overrideColor, int overrideMoves) {
    level = std::move(record);
    // A record without a number of its own keeps the number chosen earlier.
    levelNum = level.num > 0 ? level.num : levelNum;
    SetMoves(overrideMoves != 0 ? overrideMoves : level.moves);
    maxColors = overrideColor != 0 ? overrideColor : level.colors;
    field = Field::Instance();
    if (!field) return engine::Error{"no board on this screen"};
    // The aquarium lets its fish go only while a target still wants them; jelly recounts the targets.
    field->targetOpenFor = [this](const std::string& picture) -> std::optional<bool> {
        for (auto& target : targetObjects) {
            if (!target) continue;
            const auto& sprites = target->TargetBind().sprites;
            // The first target that lists the picture decides, even if a later one lists it too.
            if (std::find(sprites.begin(), sprites.end(), picture) != sprites.end()) return !target->IsDone();
        }
        // No answer means that no target collects this picture, which differs from false, a target
        // that is already filled.
        return std::nullopt;
    };
    field->updateTargets = [this] { UpdateTargets(); };
    PlayTicketHold::UseFor(world(), levelNum);
    // The two hooks above are set first, so the board can already use them while it loads. The
    // input handlers follow, before listeners hear that the level is ready.
    field->LoadLevel(level);
    TakeStartInputs();
    BoosterInputs::Take(*this);
    OnLevelLoaded.Invoke();
    // Update starts checking for the end of the level from here on.
    levelLoaded = true;
    return true;
}

// The level-start popup shows at once and covers the board while the start-up
// re-colouring goes on below it; the re-colouring stops by itself once the
// popup is hidden and the camera moves, whether or not it broke up every group.
engine::Routine LevelManager::ShowLevelStart() {
    co_await engine::NextFrame();
    // The state may have changed during the frame's wait, and the popup belongs to Prepare alone.
    if (gameState_ != GameState::Prepare) co_return;
    // The popup can outlive this component, so its callback holds a handle that it tests rather
    // than a plain pointer.
    const engine::Ref<LevelManager> self = ref<LevelManager>();
    auto* popups = Popups::PopupRequests::Current();
    const engine::Ref<engine::Component> shown =
        popups ? popups->ShowPopup("play2",
                                   [self] {
                                       // Closing the popup does not start the level directly. It
                                       // asks for a "start" input, and the handler in
                                       // TakeStartInputs makes the change, so a player's start and
                                       // a replayed one take the same way. If the level has
                                       // already left Prepare, the closing is ignored.
                                       if (!self || self->gameState_ != GameState::Prepare) return;
                                       PlayInput start;
                                       start.kind = "start";
                                       PlayInputs::Of(self->world()).Ask(std::move(start));
                                   })
               : engine::Ref<engine::Component>{};
    startPopup_ = shown;
    // Without a popup nobody could press play, so the level goes straight on.
    if (!shown) {
        SetGameState(GameState::CameraAnimation);
        co_return;
    }
    // The automatic player reads the targets for a moment and presses play itself.
    if (!field || !field->AI()) co_return;
    co_await engine::WaitForSeconds(1.5f);
    // Hiding the popup runs the callback above, so the automatic player's start becomes an input
    // like a player's. The state is tested again because 1.5 seconds have passed.
    if (auto* again = Popups::PopupRequests::Current(); again && gameState_ == GameState::Prepare)
        again->HidePopup(shown);
}

// --- taps and moves

void LevelManager::ActivateItem(Item& item) {
    // Any tap restarts the count of shuffles, even one that turns out to move nothing.
    shufflesWithoutMove_ = 0;
    OnItemTouched.Invoke(&item);
    lastTouchPosition = item.gameObject().transform().position();
    // With no moves left the touch is still announced, but no move starts.
    if (MovesLeft() >= 1) StartCoroutine(MoveRoutine(item.ref<Item>()));
}

// Only a booster input uses a booster (BoosterInputs), so a replay uses it on the same step.
void LevelManager::UseBooster(int type, Item& item) {
    shufflesWithoutMove_ = 0;
    OnItemTouched.Invoke(&item);
    lastTouchPosition = item.gameObject().transform().position();
    if (proceedBoost) proceedBoost(type, &item);
    // Using one booster disarms the whole list, so BoosterArmed is false afterwards.
    if (auto* game = GameManager::Instance()) game->boostTypesGame.clear();
}

bool LevelManager::GroupsStillOnBoard() const {
    for (const Matches& group : matches)
        for (const Item* member : group.items)
            if (!member || !member->gameObject().activeInHierarchy() || field->GetItem(member->pos) != member)
                return false;
    return true;
}

// One move: the tapped group goes (or the tapped bonus goes off), the bonuses
// that move made go off, and the board settles before the next move may end the level.
bool LevelManager::BoosterArmed() const {
    const auto* game = GameManager::Instance();
    return game && !game->boostTypesGame.empty();
}

std::string LevelManager::ArmedBooster() const {
    const auto* game = GameManager::Instance();
    if (!game || game->boostTypesGame.empty()) return {};
    // If several boosters are armed, the first one is named.
    return Boosts::BoostTypeName(static_cast<Boosts::BoostType>(game->boostTypesGame.front()));
}

engine::Routine LevelManager::MoveRoutine(engine::Ref<Item> tapped) {
    OnStartMove.Invoke();
    fallingAnimation = true;
    // Moves can overlap, so they are counted; each way out of this routine must call EndMove once
    // to balance this.
    ++movesRunning_;
    Item* piece = tapped.get();
    // The groups are last frame's; a sweep or a strike since may have taken
    // some of their pieces, which must not be destroyed (and counted) again.
    if (piece && piece->matchable && field && !GroupsStillOnBoard()) field->CheckMatches(2);
    const Matches* group = piece && piece->matchable ? GroupOf(*piece) : nullptr;
    // Nothing happens for a piece that has gone, a matchable one without a group, or one that is
    // neither matchable nor a bonus. Just the lone matchable piece shows a refusal. The move count
    // is untouched, because DestroyGroup is where it goes down.
    if (!piece || (piece->matchable ? !group : !dynamic_cast<Items::BonusItems::BonusItem*>(piece))) {
        if (piece && piece->matchable) {
            engine::Log::Info("Combination Not found.");
            piece->RefuseTap();
        }
        EndMove();
        co_return;
    }
    // The members are passed by value, so DestroyGroup keeps its own list if matches is rebuilt
    // while it waits.
    if (piece->matchable) co_await DestroyGroup(tapped, group->items);
    else co_await GoOffTappedBonus(tapped);
    co_await SetOffBonusesTheMoveMade();
    co_await SettleBoard();
    EndMove();
}

const Matches* LevelManager::GroupOf(const Item& piece) const {
    auto group = std::find_if(matches.begin(), matches.end(), [&piece](const Matches& m) {
        return std::find(m.items.begin(), m.items.end(), &piece) != m.items.end();
    });
    // The pointer leads into matches and is good only until that list changes.
    return group == matches.end() ? nullptr : &*group;
}

engine::Routine LevelManager::GoOffTappedBonus(engine::Ref<Item> tapped) {
    auto* bonusPart = dynamic_cast<Items::BonusItems::BonusItem*>(tapped.get());
    // Shared with the callback, so a call that comes after this routine has gone still has a flag
    // to write to.
    auto done = std::make_shared<bool>(false);
    bonusPart->ActivateBonus(true, [done] { *done = true; });
    const bool* finished = done.get(); // `done` lives in this routine's frame
    co_await engine::WaitUntil([finished] { return *finished; });
    // The handle reads empty once the piece went back to the pool: then it is not ours to finish.
    if (tapped && tapped->gameObject().activeInHierarchy()) tapped->DestroyItemFinish();
}

// The group scores and goes; a group big enough leaves a bonus piece in the tapped cell.
engine::Routine LevelManager::DestroyGroup(engine::Ref<Item> tapped, std::vector<Item*> members) {
    Item* piece = tapped.get();
    int sum = 0;
    // The sum is for the number that pops up over the tapped cell; it is not added to the score
    // counter here.
    for (Item* m : members) sum += m->score;
    ShowScorePop(sum, piece->gameObject().transform().position());
    ++moveCounter;
    // A group costs one move whatever its size.
    SetMoves(MovesLeft() - 1);
    // These values are copied before the loop below, because the tapped piece is a member of the
    // group and is destroyed along with the others.
    const int b = piece->bonusNum;
    const Vector2Int cell = piece->pos;
    const int cellIndex = piece->index;
    const int colour = piece->Color();
    if (b > 0) bonusAppearAnimate = true;
    for (Item* m : members) {
        if (b == 0) m->DestroyItemStart(false, 0, false, "", true);
        else m->DestroyItemStart(false, 0, true, "", false);
    }
    // A bonusNum outside the table clears the group without leaving a piece. With 4 entries, 1 to
    // 3 pass this test.
    if (b > 0 && b < static_cast<int>(bonusMatch.BonusMatches.size())) {
        co_await engine::WaitForSeconds(0.1f);
        PlaceGroupBonus(b, cellIndex, cell, colour);
        co_await engine::WaitForSeconds(0.3f);
    }
    // Lowered on both paths, whether or not a bonus was placed.
    bonusAppearAnimate = false;
}

void LevelManager::PlaceGroupBonus(int bonusNum, int cellIndex, Vector2Int cell, int colour) {
    const BonusMatch* entry = bonusMatch.EntryFor(bonusNum);
    // A piece another move dropped into the cell meanwhile stays; the bonus never replaces it.
    if (!entry || !field || field->GetItem(cell)) return;
    Item* made = field->CreateItem(entry->prefab, cellIndex, cell);
    if (!made) return;
    // A pinwheel takes over the tapped piece's colour; other bonuses stay as CreateItem made them.
    if (auto* bonus = dynamic_cast<Items::BonusItems::BonusItem*>(made);
        bonus && bonus->type == Items::BonusItems::BonusItemTypes::Pinwheel)
        made->SetColor(colour);
}

// Pieces a pinwheel pair made; the pinwheel's own sequence sets them off too, and each goes once.
engine::Routine LevelManager::SetOffBonusesTheMoveMade() {
    std::vector<Items::BonusItems::BonusLifeRef> lives;
    // The index is checked against the size on each round because the list can grow during the
    // waits; an iterator might then be invalid.
    for (std::size_t i = 0; i < destroyingBonusesList.size(); ++i) {
        Item* pending = destroyingBonusesList[i];
        auto* bonus = pending ? pending->bonus : nullptr;
        if (!bonus) continue;
        // The life is noted before the active test, so a bonus that something else already set off
        // is still waited for below.
        lives.push_back(bonus->Life());
        if (!pending->gameObject().activeInHierarchy()) continue;
        bonus->ActivateBonus(false, {});
        co_await engine::WaitForSeconds(0.5f);
    }
    // Whoever set them off, the move goes on once every one of them has finished.
    const auto* allLives = &lives;
    co_await engine::WaitUntil([allLives] { return Items::BonusItems::BonusItem::AllFinished(*allLives); });
}

// Everything lands and every target picture arrives; then the board refills.
engine::Routine LevelManager::SettleBoard() {
    // The order matters: the falling of this move ends, then the flying target pictures, then
    // FinishDestroy refills the board. The new pieces get one frame to start moving before the
    // second wait for falling, which could otherwise end too early.
    OnAfterMove.Invoke();
    co_await engine::WaitForFixedUpdate();
    co_await engine::WaitWhile([this] { return field && field->AnyFalling(); });
    co_await engine::WaitWhile([this] { return world().FindWithTag("AnimatedTarget") != nullptr; });
    ++moveAfterCounter;
    co_await engine::WaitForSeconds(0.5f);
    FinishDestroy();
    co_await engine::NextFrame();
    co_await engine::WaitWhile([this] { return field && field->AnyFalling(); });
}

// A move that makes nothing fall (a tap on a lone block, a blast that only
// cracks covers) must not leave the level waiting for a landing for good.
void LevelManager::EndMove() {
    // With two moves running, the first to end brings the count from 2 to 1 and leaves the flag
    // up; the second brings it to 0 and may lower it. If pieces are still falling then, the flag
    // is left for the landing to clear.
    if (--movesRunning_ == 0 && !(field && field->AnyFalling())) fallingAnimation = false;
}

void LevelManager::AddMatches() {
    // One shared piece is enough to drop the whole new group: with {A, B} stored, {B, C} is not
    // added. A piece therefore does not end up in two groups through here.
    for (const Matches& m : matches)
        for (Item* piece : matchedSquares)
            if (std::find(m.items.begin(), m.items.end(), piece) != m.items.end()) return;
    matches.push_back(Matches{matchedSquares});
}

void LevelManager::ShowScorePop(int value, engine::Vec3 position) {
    // A missing pool or pop leaves out the number but not the sound.
    if (auto* pool = Pool::ObjectPooler::Instance()) {
        if (auto* pop = pool->GetPooledObject("Score")) {
            pop->transform().SetPosition(position);
            if (auto* label = pop->GetComponentInChildren<engine::Text>(true)) label->text = std::to_string(value);
        }
    }
    PlaySound(world(), "pop");
}

void LevelManager::DestroySpriteEvent(const std::string& sprite, engine::Vec2 position, Item* item,
                                      std::function<void(bool)> callback) {
    OnDestroySprite.Invoke(sprite, position, item, callback);
}

void LevelManager::FinishDestroy() {
    if (field) {
        field->PrepareFallItems();
        field->GenItems(true);
    }
    // Emptied even without a board, so the next move does not find this move's bonuses in the
    // list.
    destroyingBonusesList.clear();
}

void LevelManager::CheckNoMatches() {
    if (!matches.empty() || gameState_ != GameState::Playing || !field) return;
    const auto all = field->GetAllItems();
    // A bonus can be tapped without a group, so a board that holds one still has a move.
    if (std::any_of(all.begin(), all.end(), [](Item* i) { return i->IsBonus(); })) return;
    SetGameState(GameState::Regen);
}

// --- the shuffle: every ordinary block squeezes and comes back in a new colour

void LevelManager::RegenLevel() { StartCoroutine(RegenRoutine()); }

// A board can be stuck for good (all boxes, all holes, or shuffles that never
// make a move): after a bounded number of tries the level ends as lost.
bool LevelManager::CanShuffle() const {
    // Taps and boosters set this count back to 0, so the limit is on shuffles in a row without the
    // player doing anything.
    if (!field || shufflesWithoutMove_ >= kMaxShufflesWithoutMove) return false;
    const auto all = field->GetAllItems();
    // At least one piece must pass the same test that RegenRoutine uses to pick what it recolours.
    return std::any_of(all.begin(), all.end(),
                       [](Item* i) { return i->gameObject().CompareTag("Item") && !i->colorComponent.empty(); });
}

engine::Routine LevelManager::EndStuckLevel() {
    engine::Log::Warning("level " + std::to_string(levelNum) + ": no move and nothing to shuffle; the level is lost");
    // Set before GameOver, so whoever reacts to that state can see that the board was stuck. The
    // level goes there directly, without a continue offer.
    endedStuck = true;
    if (engine::GameObject* text = regenText.get()) {
        if (auto* label = text->GetComponent<engine::Text>()) label->text = kStuckMessage;
        text->SetActive(true);
    }
    co_await engine::WaitForSeconds(1.5f);
    if (engine::GameObject* text = regenText.get()) text->SetActive(false);
    SetGameState(GameState::GameOver);
}

engine::Routine LevelManager::RegenRoutine() {
    if (!CanShuffle()) {
        co_await EndStuckLevel();
        co_return;
    }
    ++shufflesWithoutMove_;
    if (regenText) regenText->SetActive(true);
    co_await engine::WaitForSeconds(1);
    PlaySound(world(), "whoosh");
    if (field) {
        for (Item* item : field->GetAllItems()) {
            if (!item->gameObject().CompareTag("Item") || item->colorComponent.empty()) continue;
            Items::ColorComponent* part = item->colorComponent[0];
            // The squeeze calls back later, when the piece may be gone, so the colour part is held
            // by a handle and tested there.
            engine::Ref<Items::ColorComponent> partRef = part->ref<Items::ColorComponent>();
            item->SqueezeAnimation(
                [partRef] {
                    if (partRef) partRef->RandomizeColor({});
                },
                [this] {
                    // Each squeezed piece gets this callback, so its steps have to bear being
                    // repeated.
                    if (regenText) regenText->SetActive(false);
                    FinishDestroy();
                },
                0.3f);
        }
    }
    // Play resumes as soon as the squeezes have been started, without waiting for them to end. If
    // the new colours give no group either, CheckNoMatches can ask for another shuffle, up to the
    // limit.
    SetGameState(GameState::Playing);
}

// --- the end of the level

void LevelManager::Update() {
    if (levelLoaded && checkEndOfLevel) CheckMovesAndTargets();
    // A tap anywhere hurries the end-of-level fireworks along.
    auto& input = world().input();
    const bool pressed = input.pointerPressed;
    // Reacts to the moment of pressing, so a pointer held down counts once.
    if (pressed && !pointerWasPressed_ && gameState_ == GameState::PreWinAnimation) SkipWin();
    pointerWasPressed_ = pressed;
    RunDebugShortcuts();
}

void LevelManager::CheckMovesAndTargets() {
    if (gameState_ != GameState::Playing) return;
    // An empty target list counts as done, so a level without targets is won at the first check in
    // Playing.
    const bool allDone = std::all_of(targetObjects.begin(), targetObjects.end(),
                                     [](const auto& target) { return !target || target->IsDone(); });
    if (fallingAnimation) return;
    // A picture on its way may still fill the last target, so a level with 0 moves is not lost
    // while one is flying.
    if (!allDone && world().FindWithTag("AnimatedTarget")) return;
    // Targets are looked at before moves: filling the last one with the last move wins.
    if (allDone) SetGameState(GameState::PreWin);
    else if (MovesLeft() > 0) return;
    else if (failAttempts < gameSettings.failAttempts) {
        // With the setting at 1, the first time the moves run out leads to the continue offer and
        // the second time ends the level.
        ++failAttempts;
        SetGameState(GameState::Prefailed);
    } else {
        SetGameState(GameState::GameOver);
    }
}

void LevelManager::UpdateTargets() {
    for (auto& target : targetObjects)
        if (target) target->UpdateTargetFromField();
}

int LevelManager::EarnedStars() const { return level.stars.GetEarnedStars(Score()); }

void LevelManager::TakeStartInputs() {
    const engine::Ref<LevelManager> self = ref<LevelManager>();
    PlayInputs::Of(world()).Handle("start", [self](const PlayInput&) -> std::optional<std::string> {
        // A returned text refuses the input and gives the reason; an empty result accepts it. A
        // second start is refused this way.
        if (!self || self->gameState_ != GameState::Prepare) return "the level is not waiting to start";
        // The state must change before the popup is hidden. Hiding runs the popup's callback,
        // which would ask for another "start" if it still found Prepare.
        self->SetGameState(GameState::CameraAnimation);
        // A replay presses play itself: the popup goes as if its button was pressed.
        if (auto* popups = Popups::PopupRequests::Current(); popups && self->startPopup_)
            popups->HidePopup(self->startPopup_);
        return std::nullopt;
    });
}

// The automatic player reads the continue offer for a moment and says no thanks.
void LevelManager::DeclineForTheAutomaticPlayer() {
    DelayedCall(1.5f, [this] {
        // The offer may have been answered during the wait.
        if (gameState_ != GameState::Prefailed) return;
        PlayInput decline;
        decline.kind = "decline";
        PlayInputs::Of(world()).Ask(std::move(decline));
    });
}

void LevelManager::ReportLevelEnd(bool won) {
    LevelEnd end;
    end.level = levelNum;
    end.score = Score();
    end.stars = won ? EarnedStars() : 0; // a lost level earns none
    end.movesLeft = MovesLeft();
    end.won = won;
    // Without a board the hash keeps its default.
    if (field) end.boardHash = BoardHash(*field);
    PlayInputs::Of(world()).LevelEnded(std::move(end));
}

void LevelManager::EnterGameOver() {
    // Reported before the popup appears, while score, moves and board are as the level left them.
    ReportLevelEnd(false);
    // The try after this one is played on a ticket of its own.
    PlayTicketHold::Ask(world(), levelNum);
    engine::Log::Info("Lost level " + std::to_string(levelNum) + "  score" + std::to_string(Score()) + " stars " +
                      std::to_string(EarnedStars()));
    ShowPopup("lose");
}

void LevelManager::EnterPreWin() {
    if (auto* prefs = world().Service<platform::Preferences>()) {
        prefs->SetInt("win", 1);
        prefs->Save();
    }
    if (auto* game = GameManager::Instance()) game->win = true;
    DelayedCall(1, [this] {
        // If the popup cannot be shown, the level moves on by itself. If it is shown, nothing here
        // advances the state, so the popup has to.
        if (!ShowPopup("preComplete")) SetGameState(GameState::PreWinAnimation);
    });
}

// The result is stored before anything is shown, so a crash on the win screen loses nothing.
void LevelManager::EnterWin() {
    ReportLevelEnd(true);
    const int stars = EarnedStars();
    const int points = Score();
    engine::Log::Info("Win level " + std::to_string(levelNum) + " score" + std::to_string(points) + " stars " +
                      std::to_string(stars) + " moves rest " + std::to_string(MovesLeft()));
    MapScripts::MapProgress::Of(world()).SaveLevelStarsCount(levelNum, stars, points);
    auto* prefs = world().Service<platform::Preferences>();
    auto* game = GameManager::Instance();
    // The score is also paid out as coins, one for one: 500 points add 500 coins. They go through
    // the game manager's counter if it has one, otherwise straight onto the stored number.
    if (game && game->coins) game->coins->IncrementValue(points);
    else if (prefs) prefs->SetInt("coins", prefs->GetInt("coins", 0) + points);
    signatureForScore = ScoreReports::Report(world(), points, "LEVEL" + std::to_string(levelNum), basePath);
    if (prefs) {
        prefs->SetInt("LevelPlayedCounter", prefs->GetInt("LevelPlayedCounter", 0) + 1);
        // Saves the level count and, where the coins were added to the stored number, those as
        // well.
        prefs->Save();
    }
    ShowPopup("win");
}

// Up to five blocks become bombs, one per flying trail, then every bonus on the board goes off.
engine::Routine LevelManager::BonusSequence() {
    // Handles rather than pointers, because a piece can vanish during the waits between trails.
    std::vector<engine::Ref<Item>> picked;
    if (field)
        for (Item* item : field->GetRandomItems(5, true, true))
            if (item) picked.push_back(item->ref<Item>());
    for (auto& piece : picked) {
        if (!piece) continue;
        LaunchWinTrail(piece);
        co_await engine::WaitForSeconds(0.3f);
    }
    if (moves) moves->value = 0; // the label keeps counting down with the trails
    co_await engine::WaitForSeconds(1);
    // The last trail flies for 0.5 seconds and 1.3 seconds have passed since its launch, so its
    // bomb is on the board when this list is made.
    std::vector<engine::Ref<Item>> onBoard;
    if (field)
        for (Item* item : field->GetAllItems()) onBoard.push_back(item->ref<Item>());
    for (auto& piece : onBoard) {
        // A blast before its turn may already have set it off.
        auto* bonus = piece ? dynamic_cast<Items::BonusItems::BonusItem*>(piece.get()) : nullptr;
        if (!bonus || !piece->gameObject().activeInHierarchy() || bonus->activated) continue;
        bonus->ActivateBonus(false, {});
        co_await engine::WaitForSeconds(0.1f);
    }
    FinishDestroy();
    co_await engine::WaitWhile([this] { return field && field->AnyFalling(); });
    // Undoes the speed-up from SkipWin and leaves a time scale set by anything else alone.
    if (world().time().timeScale == 100) world().time().timeScale = 1;
    if (skipWIn) skipWIn->SetActive(false);
    SetGameState(GameState::Win);
}

// A spark flies from the moves counter to the piece; where it lands the piece turns into a bomb.
void LevelManager::LaunchWinTrail(engine::Ref<Item> piece) {
    const engine::Vec3 to = piece->gameObject().transform().position();
    auto arrive = [this, piece] {
        // BonusSequence sets the counter to 0 about 0.3 seconds after the last launch, while that
        // trail still has 0.2 seconds to fly. Without the lower limit its landing would show -1.
        if (moves) moves->SetValue(std::max(0, moves->GetValue() - 1));
        if (!piece || !piece->gameObject().activeInHierarchy()) return;
        if (auto* changer = piece->gameObject().GetComponent<Items::ItemTypeChanger>()) changer->SetBomb(true);
    };
    engine::GameObject* trail = nullptr;
    if (!winTrail.empty())
        if (auto made = world().Instantiate(winTrail)) trail = made.value();
    // With no trail to fly, the landing happens at once, so the counter still goes down and the
    // piece still becomes a bomb.
    if (!trail) {
        arrive();
        return;
    }
    trail->transform().SetPosition(MovesCounterWorldPosition());
    engine::TweenManager::Of(world())
        .Move(trail->transform(), to, 0.5f)
        .SetEase(engine::Ease::InOutQuad)
        .OnComplete([this, trailRef = trail->ref(), arrive] {
            arrive();
            // The handle is tested because the trail may have been destroyed by something else
            // before the tween ended.
            if (trailRef) world().Destroy(*trailRef);
        });
}

engine::Vec3 LevelManager::MovesCounterWorldPosition() const {
    auto* camera = engine::Camera::main();
    // Without a counter, a camera or a screen rectangle, the trail starts from the world's origin.
    if (!moves || !camera) return {0, 0, 0};
    auto* rect = moves->gameObject().GetComponent<engine::RectTransform>();
    if (!rect) return {0, 0, 0};
    engine::Vec3 p = camera->ScreenToWorldPoint(rect->WorldRect().Center());
    // The camera's depth is dropped, so the trail starts on the plane z = 0.
    p.z = 0;
    return p;
}

// The boosters picked in the level-start popup land on the board as bonus pieces.
engine::Routine LevelManager::PlacePreLevelBoosters() {
    // Set before the early return, so the placing is tried once per level screen even if no
    // booster was picked.
    boostSetup = true;
    auto* game = GameManager::Instance();
    if (!game || game->boostTypes.empty() || !field) co_return;
    // Copied, because the game manager's list could change during the waits between placements.
    const std::vector<int> selected = game->boostTypes;
    std::vector<engine::Ref<Item>> kept;
    for (Item* item : field->GetRandomItems(10, true, true))
        if (item && !item->IsBonus() && item->gameObject().GetComponent<Items::ItemTypeChanger>())
            kept.push_back(item->ref<Item>());
    // Shuffled with the world's own random numbers, so a replay with the same seed can place the
    // boosters on the same pieces.
    world().random().Shuffle(kept);
    if (kept.size() > 2 * selected.size()) kept.resize(2 * selected.size());
    for (std::size_t i = 0; i < kept.size() && i < selected.size(); ++i) {
        // The handle is tested again at its turn, since 0.2 seconds pass between placements and
        // the piece may have gone.
        if (auto* changer = kept[i] ? kept[i]->gameObject().GetComponent<Items::ItemTypeChanger>() : nullptr) {
            switch (selected[i]) {
                case 0: changer->SetRocket(true); break;
                case 1: changer->SetBomb(true); break;
                case 2: changer->SetPinwheel(true); break;
                default: break; // the other boosters are used during play
            }
        }
        co_await engine::WaitForSeconds(0.2f);
    }
    // The game manager is asked for again, as the pointer from the start may be stale after the
    // waits. Clearing the list keeps these boosters out of the next level.
    if (auto* again = GameManager::Instance()) again->boostTypes.clear();
}

void LevelManager::RestartLevel() {
    auto* game = GameManager::Instance();
    // Without a life to play with, the current screen stays. A world without a game manager skips
    // this test.
    if (game && !game->CheckLife()) return;
    // Stored before the scene loads, because the next level manager reads it in its Start.
    if (game) game->restartedLevel = levelNum;
    // A ticket already held for this level is kept; a new one is asked for only when there is
    // none.
    if (!PlayTicketHold::Held(world(), levelNum)) PlayTicketHold::Ask(world(), levelNum);
    world().LoadScene("game");
}

void LevelManager::SetGameover() { SetGameState(GameState::GameOver); }

void LevelManager::SkipWin() {
    // Game time runs 100 times as fast, so the rest of the animation plays out quickly instead of
    // being cut off. BonusSequence sets the speed back.
    if (gameState_ == GameState::PreWinAnimation) world().time().timeScale = 100;
}

void LevelManager::DelayedCall(float seconds, std::function<void()> callback) {
    StartCoroutine(DelayedCallRoutine(seconds, std::move(callback)));
}

engine::Routine LevelManager::DelayedCallRoutine(float seconds, std::function<void()> callback) {
    co_await engine::WaitForSeconds(seconds);
    if (callback) callback();
}

bool LevelManager::ShowPopup(std::string_view name, std::function<void()> onHide) {
    auto* popups = Popups::PopupRequests::Current();
    // False means that nothing was shown, either because there is no popup system or because it
    // could not show this name. EnterPreWin depends on that answer.
    return popups && popups->ShowPopup(name, std::move(onHide));
}

void LevelManager::RunDebugShortcuts() {
    if (!debugSettings.enableShortcuts) return;
    // A shortcut with an empty key name is switched off.
    auto released = [this](const std::string& key) { return !key.empty() && world().input().KeyReleased(key); };
    // These changes are made from whatever state the level is in; the usual checks on targets and
    // moves are passed over.
    if (released(debugSettings.Regen)) SetGameState(GameState::Regen);
    if (released(debugSettings.Win)) SetGameState(GameState::PreWin);
    if (released(debugSettings.Lose)) SetGameState(GameState::Prefailed);
    if (released(debugSettings.Restart)) RestartLevel();
}

// --- counters

void LevelManager::AddScore(int value) {
    if (score) score->IncrementValue(value);
}

void LevelManager::SetMoves(int value) {
    if (moves) moves->SetValue(value);
}

// Without a counter this reads as no moves left, which is why EnsureCounters runs first in Awake.
int LevelManager::MovesLeft() const { return moves ? moves->GetValue() : 0; }
int LevelManager::Score() const { return score ? score->GetValue() : 0; }

// A screen without counters of its own (tests, level tools) still keeps count.
void LevelManager::EnsureCounters() {
    auto make = [this](const char* name) {
        // The counters are made as children of this object; one bound on the screen is kept.
        engine::GameObject& holder = world().CreateGameObject(name, &gameObject());
        return holder.AddComponent<GUICounter>().ref<GUICounter>();
    };
    if (!moves) moves = make("MovesCounter");
    if (!score) score = make("ScoreCounter");
}

BW_REGISTER_COMPONENT(LevelManager, "LevelManager") {
    r.Field("levelNum", &LevelManager::levelNum);
    r.Field("regenText", &LevelManager::regenText);
    r.Field("moves", &LevelManager::moves);
    r.Field("score", &LevelManager::score);
    // The casts are for members inherited from a base class: a plain & would give a pointer typed
    // on that base, while Field is given one typed on LevelManager like the others.
    r.Field("aiAtStart", static_cast<bool LevelManager::*>(&LevelManager::aiAtStart));
    r.Field("loadOnStart", &LevelManager::loadOnStart);
    r.Field("speed", static_cast<float LevelManager::*>(&LevelManager::speed));
    r.Field("fallingCurve", static_cast<engine::AnimationCurve LevelManager::*>(&LevelManager::fallingCurve));
    r.Field("skipWIn", &LevelManager::skipWIn);
    r.Field("winTrail", &LevelManager::winTrail);
    r.Field("checkEndOfLevel", &LevelManager::checkEndOfLevel);
    r.Field("basePath", &LevelManager::basePath);
    r.Operation("SkipWin", &LevelManager::SkipWin);
    r.Operation("RestartLevel", &LevelManager::RestartLevel);
}

} // namespace Zephrane::Scripts::LevelHandle
