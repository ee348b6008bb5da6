#pragma once
// Uploads the linked ZEBEDEE gamertag and e-mail to the realtime database:
// PUT {base}{gamertag}.json. The game-backend writes the same record itself
// with the database's secret; this client upload stays off unless a build
// turns WannaUseFirebase on (and then needs the database to accept it).
#include <string>

#include "engine/Component.h"

class FireBaseDatabaseController : public engine::Component {
public:
    struct User {
        std::string GamerTag;
        std::string Email;
    };

    static FireBaseDatabaseController* instance();

    std::string databaseUrl = "https://127.0.0.1:48620/rtdb/users/";

    void Start() override;
    void OnDestroy() override;
    void PostToDatabase();

    // The gamertag as one path segment: "/" and every other reserved character escaped.
    static std::string PathSegment(const std::string& text);
};
