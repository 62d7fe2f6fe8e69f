/*
 * Gets a menu's game list from the cache or the network, stores its icons as files and fills the
 * hidden images and buttons from them. Start picks the way in: a usable cache goes to BuildView,
 * which checks the network afterwards, and no cache goes to CheckForUpdates, which calls BuildView
 * once it has a new document. Both routines receive their downloads through the one pendingDoc_
 * slot, so they run one after the other and must not overlap. Show needs a parsed document in
 * _currentDesc.
 */
#include "game/services/promo/CrossPromotions.h"

#include <span>

#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/device/Application.h"
#include "engine/device/UrlOpener.h"
#include "engine/math/Random.h"
#include "engine/net/Http.h"
#include "engine/net/ImageDecode.h"
#include "engine/render/drawables/Texture.h"
#include "engine/storage/PersistentData.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "game/services/analytics/firebasecall.h"

namespace {
// One set shared by the blocks and kept until ResetRunForTests clears it, so a block created again
// does not repeat a check.
std::set<std::string>& CheckedUrls() {
    static std::set<std::string> urls;
    return urls;
}
}  // namespace

void CrossPromotions::ResetRunForTests() { CheckedUrls().clear(); }

void CrossPromotions::Start() {
    const std::string cache = CrossPromotion::CacheFile(menuName);
    if (engine::PersistentData::Exists(cache)) {
        _currentDesc = CrossPromotion::Parse(engine::PersistentData::ReadText(cache, engine::HttpOptions::kTextCap),
                                             engine::Application::identifier(), MenuNameText(menuName));
        if (!_currentDesc) {
            engine::Log::Warning("Cross-promotion {}: the cached document is damaged; it is deleted and fetched again",
                                 MenuNameText(menuName));
            engine::PersistentData::Delete(cache);
        }
    }
    StartRoutine(_currentDesc ? BuildView(false) : CheckForUpdates());
}

engine::Routine CrossPromotions::CheckForUpdates() {
    if (url.empty()) co_return;  // nothing configured: nothing fetched
    // Once per run for each menu's address (two menus may share one address
    // and still each fill their own cache).
    if (!CheckedUrls().insert(std::string(MenuNameText(menuName)) + "|" + url).second) co_return;
    busy_ = true;
    // Emptied first, or an earlier answer would end the wait below at once.
    pendingDoc_.reset();
    engine::Http::Get(url, [this](const engine::HttpResult& got) { pendingDoc_ = got; }, {},
                      engine::HttpOwner(&gameObject()));
    co_await engine::Until([this] { return pendingDoc_.has_value(); });
    busy_ = false;
    const engine::HttpResult r = std::move(*pendingDoc_);
    pendingDoc_.reset();
    const char* menu = MenuNameText(menuName);
    if (!r.ok) {
        engine::Log::Warning("Cross-promotion {}: the document could not be fetched ({}); the cache stays", menu,
                             engine::HttpErrorName(r.error));
        co_return;
    }
    std::optional<CrossPromotionDescriptor> fresh =
        CrossPromotion::Parse(r.body, engine::Application::identifier(), menu);
    if (!fresh) co_return;
    const std::string cache = CrossPromotion::CacheFile(menuName);
    bool force = false;
    if (_currentDesc && engine::PersistentData::Exists(cache)) {
        // An equal version also stops here, so a changed list is taken up only when its Version is
        // higher than the cached one.
        if (_currentDesc->Version >= fresh->Version) co_return;
        // A shorter list leaves icon files without an entry: going from 5 games to 3 deletes
        // indices 3 and 4. The forced build fetches the others again.
        for (int i = fresh->AppsCount; i < _currentDesc->AppsCount; ++i) {
            const std::string icon = CrossPromotion::IconFile(menuName, static_cast<size_t>(i));
            if (engine::PersistentData::Exists(icon)) engine::PersistentData::Delete(icon);
        }
        // Icon files are named by index, not by game, so a newer list can put another game under
        // an existing file name; without the force the old picture would be kept.
        force = true;
    }
    // The raw text is stored, so the next Start parses and filters it again. A failed write costs
    // only the cache: this run goes on with the document in memory.
    if (!engine::PersistentData::WriteText(cache, r.body))
        engine::Log::Warning("Cross-promotion {}: the cache could not be written", menu);
    _currentDesc = std::move(fresh);
    StartRoutine(BuildView(force));
}

engine::Routine CrossPromotions::BuildView(bool forceReplace) {
    if (!_currentDesc) co_return;
    busy_ = true;
    const char* menu = MenuNameText(menuName);
    for (size_t i = 0; i < _currentDesc->Items.size(); ++i) {
        const std::string file = CrossPromotion::IconFile(menuName, i);
        if (engine::PersistentData::Exists(file) && !forceReplace) continue;
        // Fetched as bytes under the picture cap, and written only when they
        // decode as a picture within the side limit (the file keeps the bytes).
        pendingDoc_.reset();
        engine::HttpOptions options;
        options.maxBytes = engine::HttpOptions::kImageCap;
        engine::Http::Get(_currentDesc->Items[i].IconUrl, [this](const engine::HttpResult& got) { pendingDoc_ = got; },
                          options, engine::HttpOwner(&gameObject()));
        co_await engine::Until([this] { return pendingDoc_.has_value(); });
        engine::HttpResult bytes = std::move(*pendingDoc_);
        pendingDoc_.reset();
        const engine::HttpImageResult r = engine::Http::DecodeImage(bytes);
        if (!_currentDesc || i >= _currentDesc->Items.size()) break;  // replaced meanwhile
        if (!r.http.ok) {
            engine::Log::Warning("Cross-promotion {}: icon {} refused or failed ({}); nothing written", menu, i,
                                 engine::HttpErrorName(r.http.error));
            continue;
        }
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.body.data());
        engine::PersistentData::WriteBytes(file, std::span<const uint8_t>(data, bytes.body.size()));
    }
    busy_ = false;
    Show();
    viewBuilt_ = true;
    // After a cached start this is the run's network check. After a first download the key is
    // already in CheckedUrls, so the routine ends at once. A forced build came from that check and
    // needs no other.
    if (!forceReplace) StartRoutine(CheckForUpdates());
}

void CrossPromotions::Show() {
    const std::vector<AppItem>& items = _currentDesc->Items;
    if (slider) {
        for (size_t p = 0; p < items.size(); ++p) {
            const std::string name = "CP" + std::to_string(p);
            engine::GameObject* child = nullptr;
            // Children are looked up by name first, because a second Show after an update must
            // reuse them.
            if (engine::Transform* t = gameObject().transform().Find(name)) child = &t->gameObject();
            if (!child) child = engine::GameObject::Create(name, &gameObject().transform());
            engine::Image* img = child->GetComponent<engine::Image>();
            if (!img) img = child->AddComponent<engine::Image>();
            img->SetEnabled(false);
            img->sprite = LoadIcon(CrossPromotion::IconFile(menuName, p));
            engine::Button* b = child->GetComponent<engine::Button>();
            if (!b) b = child->AddComponent<engine::Button>();
            // Without this a second Show would leave the old game's action on the button beside
            // the new one.
            b->onClick.RemoveAllListeners();
            const MenuName m = menuName;
            // Copied, since items refers into _currentDesc, which an update replaces while the
            // listener lives on.
            const AppItem item = items[p];
            b->onClick.AddListener([m, item] { OpenStore(m, item); });
        }
        return;
    }
    if (items.empty()) return;
    const size_t pick = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(items.size())));
    id_ = items[pick].Id;
    appName_ = items[pick].AppTitle;
    if (engine::Image* img = image.get()) {
        img->SetEnabled(false);
        img->sprite = LoadIcon(CrossPromotion::IconFile(menuName, pick));
    }
    if (engine::Button* b = button.get()) {
        b->onClick.RemoveAllListeners();
        const MenuName m = menuName;
        const AppItem item = items[pick];
        b->onClick.AddListener([m, item] { OpenStore(m, item); });
    }
}

std::shared_ptr<const engine::UiSprite> CrossPromotions::LoadIcon(const std::string& file) {
    if (!engine::PersistentData::Exists(file)) return nullptr;
    const std::vector<uint8_t> bytes = engine::PersistentData::ReadBytes(file, engine::HttpOptions::kImageCap);
    engine::DecodedImage img;
    std::string why;
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The limits apply again at load, since the file may have changed since it was written.
    if (engine::DecodePngOrJpeg(view, engine::Http::kMaxImageSide, engine::HttpOptions::kImageCap * 4, img, why) !=
        engine::ImageFault::None) {
        engine::Log::Warning("Cross-promotion: icon '{}' is not a usable picture ({}); it stays empty", file, why);
        return nullptr;
    }
    auto tex = std::make_shared<engine::Texture2D>(img.width, img.height, file);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Four bytes a pixel, row by row: with width 10, x 3 and y 2 the offset is (20 + 3) *
            // 4 = 92.
            const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
            // Rows are flipped: with height 64, decoded row 0 goes to texture row 63.
            tex->SetPixel(x, img.height - 1 - y, engine::Color(p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f));
        }
    tex->Apply();
    return engine::UiSprite::FromTexture(tex, file);
}

void CrossPromotions::OpenStore(MenuName menu, const AppItem& item) {
    const std::string link = CrossPromotion::StoreLink(item.Id);
    if (link.empty()) engine::Log::Warning("Cross-promotion: no store page form is configured");
    else engine::UrlOpener::Open(link);
    // Sent also when no link could be built.
    if (firebasecall* f = firebasecall::Instance()) f->Event(CrossPromotion::EventName(menu, item.AppTitle));
}
