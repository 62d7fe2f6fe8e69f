// HTTPS GET with hard limits. Requests run on a libcurl worker thread; the
// callback runs on the main thread in the frame's hand-over phase, and not at
// all once its owner (an object, or a guard token) is gone or being destroyed.
//
// Limits: 5 s to connect and 15 s in all (redirects included), the body
// capped while it arrives (1 MB text, 4 MB image; a larger announced length
// fails before the body is read), https only, at most 3 redirects, each
// checked under the same rules before it is followed. Plain http is allowed
// only to a loopback host, and only while SetAllowLoopbackHttp is on (tests
// and local tools). A refused address fails with Scheme without connecting.
// A non-2xx status is an error (Http) that still carries status and body.
//
// Images: the bytes are checked to be a PNG or JPEG of at most 1024 x 1024
// pixels (read from the header) before they are decoded to RGBA by libpng or
// libjpeg-turbo (ImageDecode.h).
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/objects/Object.h"

namespace engine {

enum class HttpError { None, Timeout, TooLarge, Scheme, Transport, Http, Decode };
const char* HttpErrorName(HttpError e);

struct HttpOptions {
    static constexpr size_t kTextCap = 1u << 20;   // bytes
    static constexpr size_t kImageCap = 4u << 20;  // bytes
    size_t maxBytes = kTextCap;  // GetImage uses kImageCap unless set lower
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds totalTimeout{15000};
    int maxRedirects = 3;
};

struct HttpResult {
    bool ok = false;
    int status = 0;  // the last HTTP status, 0 when none arrived
    std::string body;
    HttpError error = HttpError::None;
    std::string message;  // what went wrong, for the log
    std::string finalUrl;
};

struct HttpImageResult {
    HttpResult http;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4
};

// Who a callback belongs to: it is dropped once the object is destroyed or
// the guard token has expired. Empty: always delivered.
struct HttpOwner {
    Ref<Object> object;
    bool hasObject = false;
    std::weak_ptr<const void> guard;
    bool hasGuard = false;
    HttpOwner() = default;
    HttpOwner(Object* o) : object(o), hasObject(o != nullptr) {}
    HttpOwner(std::weak_ptr<const void> g) : guard(std::move(g)), hasGuard(true) {}
    // An object marked for destruction counts as gone: it gets no more calls.
    bool alive() const {
        if (hasObject) {
            Object* o = object.get();
            if (!o || o->IsPendingDestroy()) return false;
        }
        return !hasGuard || !guard.expired();
    }
};

class Http {
public:
    static constexpr int kMaxImageSide = 1024;  // px

    using Callback = std::function<void(const HttpResult&)>;
    using ImageCallback = std::function<void(const HttpImageResult&)>;

    // Main thread, with a running engine (without one the call fails at once
    // with Transport and a log line).
    static void Get(const std::string& url, Callback cb, const HttpOptions& options = {}, HttpOwner owner = {});
    static void GetImage(const std::string& url, ImageCallback cb, const HttpOptions& options = {},
                         HttpOwner owner = {});

    // The blocking request the worker runs (any thread). `stop` aborts it.
    static HttpResult Fetch(const std::string& url, const HttpOptions& options, const std::atomic<bool>* stop = nullptr);
    static HttpImageResult DecodeImage(HttpResult http);

    // Whether `url` may be requested under the rules above.
    static bool IsAllowedUrl(std::string_view url, std::string* why = nullptr);
    static void SetAllowLoopbackHttp(bool allow);
    static bool allowLoopbackHttp();
};

}  // namespace engine
