/*
 * Fetches the message list and turns it into rows cloned from a template. OnEnable starts the
 * request, OnList checks the reply, and ShowList swaps the old rows for new ones through
 * NotificationsTable. While a row is built, its texts are stored in the preferences under keys
 * that end in the message id. A click on the row carries only that id; OnNotificationButtonClicked
 * reads the texts back for the details panel and then sends the read mark. Both kinds of request
 * overwrite currentRequest, so it holds the latest one.
 */
#include "shell/GetUserNotification.h"

#include <cstdio>

#include "backend/BackendRequest.h"
#include "backend/BackendSettings.h"
#include "backend/JsonRecord.h"
#include "backend/LoginSecrets.h"
#include "engine/Button.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "platform/Preferences.h"
#include "shell/destroyCloneTemplate.h"

namespace {

// The name is how rows are recognised later: NotificationsTable gives it to each row, RemoveRows
// deletes by it and checkforClone searches for it. Change it only here.
constexpr const char* kRowName = "template(Clone)";

// A missing child, or one without a Text, is skipped, so a template may leave out some of the
// labels.
void SetChildText(engine::GameObject& row, const char* child, const std::string& text) {
    if (auto* found = row.transform().Find(child))
        if (auto* label = found->gameObject().GetComponent<engine::Text>()) label->text = text;
}

void ShowChild(engine::GameObject& row, const char* child, bool shown) {
    if (auto* found = row.transform().Find(child)) found->gameObject().SetActive(shown);
}

// At most nine digits pass, so the largest value is 999999999, which fits a 32-bit int and keeps
// std::stoi from throwing. Signs, spaces and an empty text are refused.
bool IsWholeNumber(const std::string& text) {
    return !text.empty() && text.size() < 10 && text.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

GetUserNotification* GetUserNotification::Instance() {
    return engine::World::Current().Instance<GetUserNotification>();
}

std::string GetUserNotification::FormatDate(const std::string& createdAt) {
    int year, month, day, hour, minute, second;
    // The field count is tested first because sscanf leaves the variables it did not reach unset,
    // and the range tests must not read those. Text after the seconds, such as a fraction or a
    // zone mark, is ignored, and the time is not converted to another zone. Days are checked
    // against 31 whatever the month, and a second of 60 is let through.
    if (std::sscanf(createdAt.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &year, &month, &day, &hour, &minute, &second) != 6 ||
        month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return createdAt;
    char text[80];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", month, day, year, hour, minute, second);
    return text;
}

void GetUserNotification::Awake() {
    if (!world().RegisterInstance(*this)) world().Destroy(*this);
    // Only an empty basePath is filled in, so a value set through the registered field takes
    // precedence over the backend settings.
    if (basePath.empty()) basePath = BackendSettings::Load(world()).basePath;
}

void GetUserNotification::OnEnable() { getUserPushNotifications(); }

void GetUserNotification::OnDestroy() { world().ClearInstance(*this); }

void GetUserNotification::getUserPushNotifications() {
    auto* http = world().Service<platform::HttpClient>();
    if (!http) return;
    const std::string token = LoginSecrets::Token(world());
    currentRequest = BackendRequest::Build(platform::HttpMethod::Get, basePath, "user/notifications", {}, &token, true);
    // The reply may arrive after this component has gone, so the callbacks hold a ref instead of
    // this and drop the result when it no longer resolves.
    auto self = ref<GetUserNotification>();
    http->Send(currentRequest)
        .Then([self](const platform::HttpResponse& reply) {
            if (auto* inbox = self.get()) inbox->OnList(reply);
        })
        .Catch([self](const platform::HttpError& failure) {
            engine::Log::Info(failure.error);
            engine::Log::Info("failure in sending fcm token");
            if (auto* inbox = self.get()) inbox->CouldNotLoad(failure.error);
        });
}

// Rows are removed only inside ShowList, so both early returns leave the earlier list untouched.
// The status is judged before the parse result, so a 500 with an unreadable body is reported as
// "status 500".
void GetUserNotification::OnList(const platform::HttpResponse& reply) {
    auto list = backend::FromBody<getNotifications>(reply.body);
    if (reply.status < 200 || reply.status >= 300) return CouldNotLoad("status " + std::to_string(reply.status));
    if (!list.ok()) return CouldNotLoad(list.error());
    if (loadErrorText) loadErrorText->text = "";
    ShowList(list.value());
}

void GetUserNotification::CouldNotLoad(const std::string& why) {
    engine::Log::Warning("the inbox could not be loaded: " + why);
    if (loadErrorText) loadErrorText->text = "Could not load messages";
}

void GetUserNotification::ShowList(const getNotifications& list) {
    // The old rows must go first: the new ones start again at position 0 and would otherwise lie
    // on top of them.
    RemoveRows();
    notificationEntries = static_cast<int>(list.data.size());
    if (notificationEntries == 0) {
        if (auto* placeholder = destroyCloneTemplate::Instance()) placeholder->DestroyTemplate();
        engine::Log::Info("zero entries");
        if (noNotificationFoundText) noNotificationFoundText->SetActive(true);
        if (UnreadImage) UnreadImage->SetActive(false);
        return;
    }
    // A count that is no number shows no badge rather than failing.
    const int unread = IsWholeNumber(list.unreadNotification) ? std::stoi(list.unreadNotification) : 0;
    // The parsed number only decides whether the badge shows; the label gets the string just as it
    // was received.
    if (UnreadImage) UnreadImage->SetActive(unread > 0);
    if (UnreadCountText) UnreadCountText->text = list.unreadNotification;
    for (int i = 0; i < notificationEntries; ++i) {
        const variables& item = list.data[static_cast<std::size_t>(i)];
        NotificationsTable(item.id, item.subject, item.message, item.is_read, item.createdAt, i);
    }
    if (noNotificationFoundText) noNotificationFoundText->SetActive(false);
}

// Loads the list only when no row exists. The search covers the world by name, not just the
// container's children.
void GetUserNotification::checkforClone() {
    if (!world().Find(kRowName)) getUserPushNotifications();
}

// The name test spares the container's other children.
void GetUserNotification::RemoveRows() {
    if (!containerForNotification) return;
    for (auto* child : containerForNotification->transform().children())
        if (child->gameObject().name == kRowName) world().Destroy(child->gameObject());
}

void GetUserNotification::NotificationsTable(int id, std::string subject, std::string message, bool isRead,
                                             std::string createdAt, int i) {
    if (!templateForNotification) return;
    // The template is switched off before it is copied, and the row is switched on only at the
    // end, once its texts, click listener and read marks are in place.
    templateForNotification->SetActive(false);
    auto copy = world().Clone(*templateForNotification, containerForNotification.get());
    if (!copy.ok()) return engine::Log::Error(copy.error());
    engine::GameObject& row = *copy.value();
    row.name = kRowName;
    // Rows are placed downwards by index: row 0 at 0, row 1 at -350, row 2 at -700.
    if (auto* rect = row.GetComponent<engine::RectTransform>())
        rect->anchoredPosition = {0, -kRowSpacing * static_cast<float>(i)};
    const std::string date = FormatDate(createdAt);
    SetChildText(row, "SubjectText", subject);
    SetChildText(row, "DescriptionText", message);
    SetChildText(row, "DateText", date);
    // This is what the details panel reads later. For id 42 the keys are subject42, message42 and
    // createdAt42, and the last holds the date already formatted.
    if (auto* preferences = world().Service<platform::Preferences>()) {
        preferences->SetString("subject" + std::to_string(id), subject);
        preferences->SetString("message" + std::to_string(id), message);
        preferences->SetString("createdAt" + std::to_string(id), date);
    }
    if (auto* background = row.transform().Find("bgImage"))
        if (auto* button = background->gameObject().GetComponent<engine::Button>())
            button->onClick.AddListener(*this, [this, id] { OnNotificationButtonClicked(std::to_string(id)); });
    ShowChild(row, "EmailUnreadImage", !isRead);
    ShowChild(row, "EmailReadImage", isRead);
    row.SetActive(true);
}

// The texts go to the first three children by position: subject, date, message. Reordering those
// children in the details template therefore changes which text lands where. A child without a
// Text is passed over but still uses up its position. The panel opens and the read mark is sent
// even when the texts could not be filled in.
void GetUserNotification::OnNotificationButtonClicked(std::string id) {
    auto* preferences = world().Service<platform::Preferences>();
    if (templateForNotificationDetails && preferences) {
        const auto& children = templateForNotificationDetails->transform().children();
        const std::string texts[] = {preferences->GetString("subject" + id, ""),
                                     preferences->GetString("createdAt" + id, ""),
                                     preferences->GetString("message" + id, "")};
        for (std::size_t k = 0; k < 3 && k < children.size(); ++k)
            if (auto* label = children[k]->gameObject().GetComponent<engine::Text>()) label->text = texts[k];
    }
    if (DetailsPanel) DetailsPanel->SetActive(true);
    setNotificationStatustoRead(id);
}

// The reply is only logged, so these callbacks need no ref to the component. The row's marks and
// the unread badge are set from the list, when it is next loaded.
void GetUserNotification::setNotificationStatustoRead(std::string notificationId) {
    engine::Log::Info(notificationId + " our id");
    auto* http = world().Service<platform::HttpClient>();
    if (!http) return;
    const std::string token = LoginSecrets::Token(world());
    currentRequest = BackendRequest::Build(platform::HttpMethod::Put, basePath,
                                           "user/notifications?notificationId=" + notificationId, {}, &token, true);
    http->Send(currentRequest)
        .Then([](const platform::HttpResponse& reply) {
            auto flipped = backend::FromBody<flipNotificationStatus>(reply.body);
            engine::Log::Info(flipped.ok() ? flipped.value().message : reply.body);
        })
        .Catch([](const platform::HttpError& failure) {
            engine::Log::Info(failure.error);
            engine::Log::Info("failure in updating notification status");
        });
}

BW_REGISTER_COMPONENT(GetUserNotification, "GetUserNotification") {
    r.Field("templateForNotification", &GetUserNotification::templateForNotification);
    r.Field("containerForNotification", &GetUserNotification::containerForNotification);
    r.Field("templateForNotificationDetails", &GetUserNotification::templateForNotificationDetails);
    r.Field("DetailsPanel", &GetUserNotification::DetailsPanel);
    r.Field("noNotificationFoundText", &GetUserNotification::noNotificationFoundText);
    r.Field("UnreadImage", &GetUserNotification::UnreadImage);
    r.Field("UnreadCountText", &GetUserNotification::UnreadCountText);
    r.Field("loadErrorText", &GetUserNotification::loadErrorText);
    r.Field("basePath", &GetUserNotification::basePath);
    r.Operation("getUserPushNotifications", &GetUserNotification::getUserPushNotifications);
    r.Operation("checkforClone", &GetUserNotification::checkforClone);
    r.Operation("OnNotificationButtonClicked", &GetUserNotification::OnNotificationButtonClicked);
}
