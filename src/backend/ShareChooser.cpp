/*
 * Fills one chooser object found in the world and shows it; its buttons then act on the share
 * stored in it and hide it again.
 */
#include "backend/ShareChooser.h"

#include <cstdio>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "platform/Http.h"
#include "platform/SystemServices.h"

namespace {} // namespace

bool ShareChooser::Open(engine::World& world, const std::string& subject, const std::string& text,
                        const std::string& chooserTitle) {
    // Close leaves the object inactive, so the search has to reach inactive objects or a second
    // Open would find none.
    auto choosers = world.FindObjectsOfType<ShareChooser>(true);
    if (choosers.empty()) return false;
    ShareChooser& chooser = *choosers.front();
    // Kept in the component because the buttons use them after Open has returned; the labels are
    // for display only.
    chooser.subject = subject;
    chooser.text = text;
    if (chooser.title) chooser.title->text = chooserTitle;
    if (chooser.preview) chooser.preview->text = subject.empty() ? text : subject + "\n" + text;
    chooser.gameObject().SetActive(true);
    return true;
}

void ShareChooser::CopyToClipboard() {
    // Only the text is copied; the subject is left out.
    if (auto* system = world().Service<platform::SystemServices>()) system->SetClipboardText(text);
    Close();
}

void ShareChooser::OpenEmail() {
    auto* system = world().Service<platform::SystemServices>();
    // A missing service and a refused address give the same warning, and the chooser closes either
    // way.
    if (!system || !system->OpenUrl(MailtoAddress(subject, text)))
        engine::Log::Warning("no e-mail program took the share");
    Close();
}

void ShareChooser::Close() { gameObject().SetActive(false); }

std::string ShareChooser::MailtoAddress(const std::string& mailSubject, const std::string& body) {
    return "mailto:?subject=" + platform::PercentEncoded(mailSubject) + "&body=" + platform::PercentEncoded(body);
}

BW_REGISTER_COMPONENT(ShareChooser, "ShareChooser") {
    r.Field("title", &ShareChooser::title);
    r.Field("preview", &ShareChooser::preview);
    r.Operation("CopyToClipboard", &ShareChooser::CopyToClipboard);
    r.Operation("OpenEmail", &ShareChooser::OpenEmail);
    r.Operation("Close", &ShareChooser::Close);
}
