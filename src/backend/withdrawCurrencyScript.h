#pragma once
// The withdraw screen's currencies: the list with its rates from the backend
// (GET "currencies/list?gameId=5", loaded each time the screen is shown), the
// chosen one (its highlight, "symbol", its rate and denominator), the coins'
// worth in US dollars and in that currency, and the picker's rows.
#include <map>
#include <string>
#include <vector>

#include "backend/Currency.h"
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Image;
class Text;
} // namespace engine

class withdrawCurrencyScript : public engine::Component {
public:
    static constexpr const char* kRowName = "template(Clone)";
    static constexpr float kRowSpacing = 55.f;

    // Highlights of BTC, BNB, ETH, SHIB and SOL, and their icons.
    engine::Ref<engine::GameObject> level1IconImage, level2IconImage, level3IconImage, level4IconImage, level5IconImage;
    engine::Ref<engine::Text> dollarText, Stoshitxt;
    engine::Ref<engine::Image> BTC_image, BNB_image, ETH_image, SHIB_image, SOL_image;
    std::map<std::string, engine::Image*> currencyIcons;
    std::map<std::string, engine::GameObject*> withdrawSelectedCurrency;
    // The currency list's address up to "gameId="; empty: the backend's root + "currencies/list?".
    std::string basePath;
    int gameid = 5;
    int CurrencyEntriess = 0;
    engine::Ref<engine::GameObject> templateForCurrency, containerForCurrency;
    double denominatorForCurrency = 0;
    double currencyRate = 0;
    std::string selectedSymbol;
    std::vector<Currency> allSupportedCurrencies;

    static withdrawCurrencyScript* Instance();

    void Awake() override;
    void OnEnable() override;

    void initializeCurrencisFromServer();
    void onSelectCurrency(const Currency& currency);
    void updateHeaderScores();
    void populateCurrencyPopup();
    void initializeCurrencyBox(const Currency& currency, int index);
    void checkforClone();
    void Exp(const std::string& failure);

private:
    void FillMaps();
    bool HasRows() const;
    void OnCurrencies(const std::string& body);
};
