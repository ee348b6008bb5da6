#include "ServerStore.h"

#include "storage/PostgresStore.h"
#include "storage/SqliteStore.h"

bool ServerStore::IsPostgresAddress(std::string_view database) {
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

std::unique_ptr<ServerStore> ServerStore::Open(const std::string& database, const std::filesystem::path& dataFolder) {
    if (IsPostgresAddress(database)) return PostgresStore::Open(database);
    const std::filesystem::path file =
        database.empty() ? dataFolder / "brindlewick-server.sqlite" : std::filesystem::path(database);
    return SqliteStore::Open(file);
}
