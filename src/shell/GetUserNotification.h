#pragma once
// The message inbox: lists the player's messages (GET user/notifications)
// with their read marks and the unread badge, opens one in the details panel
// and marks it read on the backend. A reply that is not a list (401, 500, a
// page from a proxy) keeps the list shown and says "Could not load messages".
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "platform/Http.h"

namespace engine {
class Text;
}

class GetUserNotification : public engine::Component {
public:
    struct variables {
        int id = 0;
        std::string subject;
        std::string message;
        bool is_read = false;
        int user_id = 0;
        std::string createdAt;

        template <class V>
        void Visit(V& v) {
            v("id", id);
            v("subject", subject);
            v("message", message);
            v("is_read", is_read);
            v("user_id", user_id);
            v("createdAt", createdAt);
        }
    };
    struct getNotifications {
        int code = 0;
        std::vector<variables> data;
        std::string unreadNotification;

        template <class V>
        void Visit(V& v) {
            v("code", code);
            v("data", data);
            v("unreadNotification", unreadNotification);
        }
    };
    struct flipNotificationStatus {
        int code = 0;
        std::string message;

        template <class V>
        void Visit(V& v) {
            v("code", code);
            v("message", message);
        }
    };

    static constexpr float kRowSpacing = 350.f;

    platform::HttpRequest currentRequest;
    int notificationEntries = 0;
    engine::Ref<engine::GameObject> templateForNotification, containerForNotification, templateForNotificationDetails,
        DetailsPanel, noNotificationFoundText, UnreadImage;
    engine::Ref<engine::Text> UnreadCountText;
    // Where "Could not load messages" is said; may be missing.
    engine::Ref<engine::Text> loadErrorText;
    std::string basePath; // empty: the game's backend settings

    static GetUserNotification* Instance();
    // "2026-12-25T09:30:00.000Z" as 12/25/2026 09:30:00; a text that is no date stays as it is.
    static std::string FormatDate(const std::string& createdAt);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void getUserPushNotifications();
    void checkforClone();
    void NotificationsTable(int id, std::string subject, std::string message, bool isRead, std::string createdAt,
                            int i);
    void OnNotificationButtonClicked(std::string id);
    void setNotificationStatustoRead(std::string notificationId);

private:
    void OnList(const platform::HttpResponse& reply);
    void ShowList(const getNotifications& list);
    void CouldNotLoad(const std::string& why);
    void RemoveRows();
};
