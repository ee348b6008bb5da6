#include "level/LevelManager.h"

#include <algorithm>

#include "board/BonusItem.h"
#include "board/ColorComponent.h"
#include "board/Field.h"
#include "board/Item.h"
#include "board/ObjectPooler.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "level/DebugSettings.h"
#include "level/GUICounter.h"
#include "level/GameSettings.h"
#include "platform/Audio.h"
#include "platform/Preferences.h"

namespace Zephrane::Scripts::LevelHandle {

engine::Event<GameState> LevelManager::OnGamestateChanged;
engine::Event<> LevelManager::OnLevelLoaded;
engine::Event<> LevelManager::OnStartMove;
engine::Event<> LevelManager::OnAfterMove;
engine::Event<Item*> LevelManager::OnItemTouched;
engine::Event<std::string, engine::Vec2, Item*, std::function<void(bool)>> LevelManager::OnDestroySprite;

namespace {
// A quick start that keeps accelerating, so blocks drop with weight and land.
engine::AnimationCurve DefaultFallingCurve() {
    return engine::AnimationCurve({{0, 6}, {0.25f, 14}, {0.6f, 22}, {1.2f, 28}});
}

void PlaySound(engine::World& world, std::string_view clip) {
    if (auto* audio = world.Service<platform::Audio>()) audio->PlayOneShot(clip);
}
} // namespace

void LevelManager::Awake() {
    if (!world().RegisterInstance(*this)) {
        world().Destroy(gameObject());
        return;
    }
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
    if (auto* prefs = world().Service<platform::Preferences>()) {
        const int test = prefs->GetInt("OpenLevelTest", 0);
        if (test >= 1) {
            levelNum = test;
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
    if (auto debug = DebugSettings::Load(world().content()); debug && debug->AI) aiAtStart = true;
    if (!loadOnStart) return;
    if (auto loaded = LoadLevel(levelNum); !loaded) engine::Log::Error(loaded.error());
}

void LevelManager::OnDestroy() { world().ClearInstance(*this); }

void LevelManager::SetGameState(GameState state) {
    gameState_ = state;
    OnGamestateChanged.Invoke(state);
    switch (state) {
        // Until the level-start popup and the tutorial gate exist, the board
        // frames itself and play starts as soon as the camera is in place.
        case GameState::Prepare: StartCoroutine(OpenBoard()); break;
        case GameState::PrepareTutorial: SetGameState(GameState::Playing); break;
        case GameState::Regen: RegenLevel(); break;
        default: break;
    }
}

engine::Result<bool> LevelManager::LoadLevel(int num, int overrideColor, int overrideMoves) {
    auto loaded = Level::Load(world().content(), num);
    if (!loaded) return engine::Error{loaded.error()};
    return PlayLevel(std::move(loaded).value(), overrideColor, overrideMoves);
}

engine::Result<bool> LevelManager::PlayLevel(Level record, int overrideColor, int overrideMoves) {
    level = std::move(record);
    levelNum = level.num > 0 ? level.num : levelNum;
    SetMoves(overrideMoves != 0 ? overrideMoves : level.moves);
    maxColors = overrideColor != 0 ? overrideColor : level.colors;
    field = Field::Instance();
    if (!field) return engine::Error{"no board on this screen"};
    field->LoadLevel(level);
    OnLevelLoaded.Invoke();
    levelLoaded = true;
    return true;
}

// Stands in for the level-start popup: the board is shown once the level-start
// re-colouring has settled, so no group starts big enough for a bonus.
engine::Routine LevelManager::OpenBoard() {
    co_await engine::NextFrame();
    co_await engine::WaitWhile([this] { return field && field->correctMatchesRoutine.IsRunning(); });
    if (gameState_ == GameState::Prepare) SetGameState(GameState::CameraAnimation);
}

// --- taps and moves

void LevelManager::ActivateItem(Item& item) {
    OnItemTouched.Invoke(&item);
    lastTouchPosition = item.gameObject().transform().position();
    if (MovesLeft() >= 1) StartCoroutine(MoveRoutine(item.ref<Item>()));
}

engine::Routine LevelManager::MoveRoutine(engine::Ref<Item> tapped) {
    OnStartMove.Invoke();
    fallingAnimation = true;
    Item* piece = tapped.get();
    if (!piece) co_return;
    if (!piece->matchable) {
        auto* bonusPart = dynamic_cast<Items::BonusItems::BonusItem*>(piece);
        if (!bonusPart) co_return;
        auto done = std::make_shared<bool>(false);
        const auto stay = bonusPart->Life();  // a piece object handed out again later is not ours to finish
        bonusPart->ActivateBonus(true, [done] { *done = true; });
        const bool* finished = done.get();  // `done` lives in this routine's frame
        co_await engine::WaitUntil([finished] { return *finished; });
        if (tapped && tapped->gameObject().activeInHierarchy() && bonusPart->Life() == stay)
            tapped->DestroyItemFinish();
    } else {
        auto group = std::find_if(matches.begin(), matches.end(), [piece](const Matches& m) {
            return std::find(m.items.begin(), m.items.end(), piece) != m.items.end();
        });
        if (group == matches.end()) {
            engine::Log::Info("Combination Not found.");
            piece->SetTrigger("wrong");
            co_return;
        }
        const std::vector<Item*> members = group->items;
        int sum = 0;
        for (Item* m : members) sum += m->score;
        ShowScorePop(sum, piece->gameObject().transform().position());
        ++moveCounter;
        SetMoves(MovesLeft() - 1);
        const int b = piece->bonusNum;
        const Vector2Int cell = piece->pos;
        const int cellIndex = piece->index;
        const int colour = piece->Color();
        if (b > 0) bonusAppearAnimate = true;
        for (Item* m : members) {
            if (b == 0) m->DestroyItemStart(false, 0, false, "", true);
            else m->DestroyItemStart(false, 0, true, "", false);
        }
        if (b > 0 && b < static_cast<int>(bonusMatch.BonusMatches.size())) {
            co_await engine::WaitForSeconds(0.1f);
            if (const BonusMatch* entry = bonusMatch.EntryFor(b); entry && field)
                if (Item* made = field->CreateItem(entry->prefab, cellIndex, cell))
                    if (auto* bonus = dynamic_cast<Items::BonusItems::BonusItem*>(made);
                        bonus && bonus->type == Items::BonusItems::BonusItemTypes::Pinwheel)
                        made->SetColor(colour);
            co_await engine::WaitForSeconds(0.3f);
        }
        bonusAppearAnimate = false;
    }
    // Pieces a pinwheel pair made; the pinwheel's own sequence sets them off too, and each goes once.
    std::vector<Items::BonusItems::BonusLifeRef> lives;
    for (std::size_t i = 0; i < destroyingBonusesList.size(); ++i) {
        Item* pending = destroyingBonusesList[i];
        auto* bonus = pending ? pending->bonus : nullptr;
        if (!bonus) continue;
        lives.push_back(bonus->Life());
        if (!pending->gameObject().activeInHierarchy()) continue;
        bonus->ActivateBonus(false, {});
        co_await engine::WaitForSeconds(0.5f);
    }
    // Whoever set them off, the move goes on once every one of them has finished.
    const auto* allLives = &lives;
    co_await engine::WaitUntil([allLives] { return Items::BonusItems::BonusItem::AllFinished(*allLives); });
    OnAfterMove.Invoke();
    co_await engine::WaitForFixedUpdate();
    co_await engine::WaitWhile([this] { return field && field->AnyFalling(); });
    co_await engine::WaitWhile([this] { return world().FindWithTag("AnimatedTarget") != nullptr; });
    ++moveAfterCounter;
    co_await engine::WaitForSeconds(0.5f);
    FinishDestroy();
}

void LevelManager::AddMatches() {
    for (const Matches& m : matches)
        for (Item* piece : matchedSquares)
            if (std::find(m.items.begin(), m.items.end(), piece) != m.items.end()) return;
    matches.push_back(Matches{matchedSquares});
}

void LevelManager::ShowScorePop(int value, engine::Vec3 position) {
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
    destroyingBonusesList.clear();
}

void LevelManager::CheckNoMatches() {
    if (!matches.empty() || gameState_ != GameState::Playing || !field) return;
    const auto all = field->GetAllItems();
    if (std::any_of(all.begin(), all.end(), [](Item* i) { return i->IsBonus(); })) return;
    SetGameState(GameState::Regen);
}

// --- the shuffle: every ordinary block squeezes and comes back in a new colour

void LevelManager::RegenLevel() { StartCoroutine(RegenRoutine()); }

engine::Routine LevelManager::RegenRoutine() {
    if (regenText) regenText->SetActive(true);
    co_await engine::WaitForSeconds(1);
    PlaySound(world(), "whoosh");
    if (field) {
        for (Item* item : field->GetAllItems()) {
            if (!item->gameObject().CompareTag("Item") || item->colorComponent.empty()) continue;
            Items::ColorComponent* part = item->colorComponent[0];
            engine::Ref<Items::ColorComponent> partRef = part->ref<Items::ColorComponent>();
            item->SqueezeAnimation([partRef] { if (partRef) partRef->RandomizeColor({}); },
                                   [this] {
                                       if (regenText) regenText->SetActive(false);
                                       FinishDestroy();
                                   },
                                   0.3f);
        }
    }
    SetGameState(GameState::Playing);
}

// --- counters

void LevelManager::AddScore(int value) {
    if (score) score->IncrementValue(value);
}

void LevelManager::SetMoves(int value) {
    if (moves) moves->SetValue(value);
}

int LevelManager::MovesLeft() const { return moves ? moves->GetValue() : 0; }
int LevelManager::Score() const { return score ? score->GetValue() : 0; }

// A screen without counters of its own (tests, level tools) still keeps count.
void LevelManager::EnsureCounters() {
    auto make = [this](const char* name) {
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
    r.Field("aiAtStart", &LevelManager::aiAtStart);
    r.Field("loadOnStart", &LevelManager::loadOnStart);
    r.Field("speed", &LevelManager::speed);
    r.Field("fallingCurve", &LevelManager::fallingCurve);
}

} // namespace Zephrane::Scripts::LevelHandle
