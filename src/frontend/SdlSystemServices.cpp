/*
 * Passes the game's requests to SDL or to the chooser it has set, and logs those that nobody
 * takes.
 */
#include "frontend/SdlSystemServices.h"

#include <SDL.h>

#include <fstream>

#include "engine/Log.h"

namespace frontend {

void SdlSystemServices::Share(const std::string& subject, const std::string& text, const std::string& chooserTitle) {
    // Without a chooser, or when it answers false, the text is not shared.
    if (chooser_ && chooser_(subject, text, chooserTitle)) return;
    engine::Log::Info("no share chooser on this screen: " + subject);
}

void SdlSystemServices::SetClipboardText(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

std::string SdlSystemServices::ClipboardText() const {
    char* text = SDL_GetClipboardText();
    // Copied before SDL's buffer is freed; null becomes empty.
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
}

bool SdlSystemServices::OpenUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    engine::Log::Warning(std::string("no browser took the address: ") + SDL_GetError());
    return false;
}

// The handler is dropped and never called.
void SdlSystemServices::SetDeepLinkHandler(std::function<void(const std::string&)>) {}

std::string SdlSystemServices::DeviceUniqueIdentifier() const {
    // If the file cannot be read, the identifier is empty.
    std::ifstream in("/etc/machine-id");
    std::string id;
    std::getline(in, id);
    return id;
}

} // namespace frontend
