/*
 * Requests the currency list when the component is enabled, keeps it, and makes its first entry
 * the selection. A selection switches the highlight, stores the symbol, rate and denominator in
 * the preferences and rewrites the two amounts from the stored coin count. Picker rows are built
 * separately, when checkforClone is called, from the list as it stands then, and a click on a
 * row's name comes back through onSelectCurrency. Awake has to run before a reply is handled,
 * because it fills the symbol maps and clears the list.
 */
#include "backend/withdrawCurrencyScript.h"

#include "backend/BackendRequest.h"
#include "backend/BackendSettings.h"
#include "backend/CoinValue.h"
#include "backend/JsonRecord.h"
#include "backend/RootClass.h"
#include "engine/Button.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "platform/Preferences.h"

namespace {

// Without a preferences service the balance reads as 0, the same as when no coins are stored yet.
int Coins(const engine::World& world) {
    auto* preferences = world.Service<platform::Preferences>();
    return preferences ? preferences->GetInt("coins", 0) : 0;
}

// Seventeen significant digits let a double be read back as exactly the same value; 0.1 becomes
// "0.10000000000000001". The longest such text is well under 64 characters.
std::string Decimal(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

} // namespace

// Searches the current world again on each call, so no pointer is kept between calls. The result
// is null when nothing is found, and the first match when there are several.
withdrawCurrencyScript* withdrawCurrencyScript::Instance() {
    auto found = engine::World::Current().FindObjectsOfType<withdrawCurrencyScript>(true);
    return found.empty() ? nullptr : found.front();
}

void withdrawCurrencyScript::Awake() {
    // A path already set, for example through the registered field, wins; the settings are read
    // only when it is empty.
    if (basePath.empty()) basePath = BackendSettings::Load(world()).basePath + "currencies/list?";
    FillMaps();
}

// Before the first showing asks for the list, so its answer always finds them.
void withdrawCurrencyScript::FillMaps() {
    // The symbol is the key that a currency's symbol is later looked up by, so the two must match
    // exactly, case included. A further currency needs a row here to get a highlight and an icon.
    const std::pair<const char*, std::pair<engine::Ref<engine::GameObject>*, engine::Ref<engine::Image>*>> kinds[] = {
        {"BTC", {&level1IconImage, &BTC_image}}, {"BNB", {&level2IconImage, &BNB_image}},
        {"ETH", {&level3IconImage, &ETH_image}}, {"SHIB", {&level4IconImage, &SHIB_image}},
        {"SOL", {&level5IconImage, &SOL_image}},
    };
    for (const auto& [symbol, objects] : kinds) {
        // The maps keep the plain pointers resolved here. A reference assigned later is not seen
        // until this runs again.
        withdrawSelectedCurrency[symbol] = objects.first->get();
        currencyIcons[symbol] = objects.second->get();
    }
    allSupportedCurrencies.clear();
}

// Since a successful reply selects the first entry, showing the screen again also moves the
// selection back to it.
void withdrawCurrencyScript::OnEnable() { initializeCurrencisFromServer(); }

void withdrawCurrencyScript::initializeCurrencisFromServer() {
    auto* http = world().Service<platform::HttpClient>();
    if (!http) return Exp("no HTTP client");
    // The reply can come after this component is gone, so the handlers hold a reference and look
    // the script up instead of capturing this.
    auto self = ref<withdrawCurrencyScript>();
    const std::string path = "gameId=" + std::to_string(gameid);
    http->Send(BackendRequest::Build(platform::HttpMethod::Get, basePath, path, {}, nullptr, false))
        .Then([self](const platform::HttpResponse& reply) {
            if (auto* script = self.get()) script->OnCurrencies(reply.body);
        })
        .Catch([self](const platform::HttpError& failure) {
            if (auto* script = self.get()) script->Exp(failure.body);
        });
}

void withdrawCurrencyScript::OnCurrencies(const std::string& body) {
    auto list = backend::FromBody<RootClass>(body);
    // An unreadable body is logged, and the earlier list and selection stay in place.
    if (!list.ok()) return Exp(body);
    allSupportedCurrencies = list.value().currencies;
    CurrencyEntriess = static_cast<int>(allSupportedCurrencies.size());
    // An empty list sets the count to 0 but leaves the last highlight, rate and symbol as they
    // were.
    if (!allSupportedCurrencies.empty()) onSelectCurrency(allSupportedCurrencies.front());
}

// The argument may refer to an element of allSupportedCurrencies, so this method must not change
// that list while it runs.
void withdrawCurrencyScript::onSelectCurrency(const Currency& currency) {
    // Every highlight goes off first, so a symbol without an entry in the map leaves none lit.
    for (const auto& [symbol, highlight] : withdrawSelectedCurrency)
        if (highlight) highlight->SetActive(false);
    if (auto found = withdrawSelectedCurrency.find(currency.symbol);
        found != withdrawSelectedCurrency.end() && found->second)
        found->second->SetActive(true);
    if (auto* preferences = world().Service<platform::Preferences>()) {
        preferences->SetString("symbol", currency.symbol);
        preferences->SetString("rateForSelectedCurrency", Decimal(currency.rate));
        preferences->SetString("denominatorForSelectedCurrency", Decimal(currency.denominator));
    }
    // The rate must be set before updateHeaderScores, which computes the second amount from it.
    currencyRate = currency.rate;
    denominatorForCurrency = currency.denominator;
    selectedSymbol = currency.symbol;
    updateHeaderScores();
}

// Reads the coins afresh from the preferences, so calling this after the balance changes is enough
// to refresh both amounts.
void withdrawCurrencyScript::updateHeaderScores() {
    const int coins = Coins(world());
    if (dollarText) dollarText->text = CoinValue::Grouped(CoinValue::Dollars(coins), 6);
    // A rate of 0 (or none yet) shows the dash instead of a division by zero.
    if (Stoshitxt) Stoshitxt->text = CoinValue::InCurrency(coins, currencyRate);
}

// The two checks keep rows from being made twice. When the list is still empty no row is made, so
// a later call can build them.
void withdrawCurrencyScript::checkforClone() {
    if (!world().Find(kRowName) && !HasRows()) populateCurrencyPopup();
}

// Rows made while the picker was hidden count too.
bool withdrawCurrencyScript::HasRows() const {
    if (!containerForCurrency) return false;
    // Looks at direct children, since the container is the parent that initializeCurrencyBox hands
    // to Clone.
    for (auto* child : containerForCurrency->transform().children())
        if (child->gameObject().name == kRowName) return true;
    return false;
}

void withdrawCurrencyScript::populateCurrencyPopup() {
    for (std::size_t i = 0; i < allSupportedCurrencies.size(); ++i)
        initializeCurrencyBox(allSupportedCurrencies[i], static_cast<int>(i));
}

void withdrawCurrencyScript::initializeCurrencyBox(const Currency& currency, int index) {
    if (!templateForCurrency) return;
    // The template is switched off so that it does not show as a row itself; the copy is switched
    // on once it has its name.
    templateForCurrency->SetActive(false);
    auto copy = world().Clone(*templateForCurrency, containerForCurrency.get());
    if (!copy.ok()) return engine::Log::Error(copy.error());
    engine::GameObject& row = *copy.value();
    // checkforClone and HasRows recognise rows by this name. Without it the next call would add a
    // second set.
    row.name = kRowName;
    row.SetActive(true);
    // Rows run downwards from the anchor: index 0 sits at y 0, index 1 at -55, index 2 at -110.
    // The template's x is kept.
    if (auto* rect = row.GetComponent<engine::RectTransform>())
        rect->anchoredPosition = {rect->anchoredPosition.x, -kRowSpacing * static_cast<float>(index)};
    if (auto* name = row.transform().Find("CurrencyName")) {
        if (auto* label = name->gameObject().GetComponent<engine::Text>()) label->text = currency.name;
        // The listener holds its own copy of the currency, because a later reply replaces the list
        // and a reference into it would dangle.
        if (auto* button = name->gameObject().GetComponent<engine::Button>())
            button->onClick.AddListener(*this, [this, currency] { onSelectCurrency(currency); });
    }
    if (auto* image = row.transform().Find("CurrencyImage"))
        if (auto* icon = image->gameObject().GetComponent<engine::Image>()) {
            icon->color = engine::Color::White();
            // A symbol missing from the map, or one whose image was null, gets an empty sprite and
            // a hidden image; the row keeps its name and its click.
            auto known = currencyIcons.find(currency.symbol);
            const bool shown = known != currencyIcons.end() && known->second;
            icon->sprite = shown ? known->second->sprite : std::string{};
            image->gameObject().SetActive(shown);
        }
}

// Takes failed requests, unreadable replies and the missing client alike. It only logs, so the
// screen keeps what it showed before.
void withdrawCurrencyScript::Exp(const std::string& failure) { engine::Log::Info(failure); }

BW_REGISTER_COMPONENT(withdrawCurrencyScript, "withdrawCurrencyScript") {
    r.Field("level1IconImage", &withdrawCurrencyScript::level1IconImage);
    r.Field("level2IconImage", &withdrawCurrencyScript::level2IconImage);
    r.Field("level3IconImage", &withdrawCurrencyScript::level3IconImage);
    r.Field("level4IconImage", &withdrawCurrencyScript::level4IconImage);
    r.Field("level5IconImage", &withdrawCurrencyScript::level5IconImage);
    r.Field("dollarText", &withdrawCurrencyScript::dollarText);
    r.Field("Stoshitxt", &withdrawCurrencyScript::Stoshitxt);
    r.Field("BTC_image", &withdrawCurrencyScript::BTC_image);
    r.Field("BNB_image", &withdrawCurrencyScript::BNB_image);
    r.Field("ETH_image", &withdrawCurrencyScript::ETH_image);
    r.Field("SHIB_image", &withdrawCurrencyScript::SHIB_image);
    r.Field("SOL_image", &withdrawCurrencyScript::SOL_image);
    r.Field("basePath", &withdrawCurrencyScript::basePath);
    r.Field("gameid", &withdrawCurrencyScript::gameid);
    r.Field("templateForCurrency", &withdrawCurrencyScript::templateForCurrency);
    r.Field("containerForCurrency", &withdrawCurrencyScript::containerForCurrency);
    r.Operation("checkforClone", &withdrawCurrencyScript::checkforClone);
    r.Operation("initializeCurrencisFromServer", &withdrawCurrencyScript::initializeCurrencisFromServer);
    r.Operation("updateHeaderScores", &withdrawCurrencyScript::updateHeaderScores);
}
