/*
 * Fetches addresses through libcurl under limits on time, size, redirects and scheme, and turns
 * image replies into RGBA pixels. Get and GetImage give a copy of their arguments to a NetModule
 * worker, which runs the blocking Fetch (then DecodeImage for pictures) and posts the result back,
 * where the owner is checked just before the callback. Fetch follows redirects itself so that each
 * hop passes IsAllowedUrl and draws on one deadline. Every use of libcurl goes through the table
 * from Curl(), whose ok flag must be tested before a pointer in it is called.
 */
#include "engine/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "engine/core/loop/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"
#include "engine/net/ImageDecode.h"
#include "engine/net/NetModule.h"

namespace engine {
namespace {

// Atomic because worker threads read it at each hop of a transfer while another thread may be
// switching it.
std::atomic<bool> g_allowLoopbackHttp{false};

// The HTTP client library, opened (and set up) on the first address check
// or transfer rather than at every start.
struct CurlApi {
    bool ok = false;
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_set) url_set = nullptr;
    decltype(&curl_url_get) url_get = nullptr;
    decltype(&curl_url_cleanup) url_cleanup = nullptr;
    decltype(&curl_free) free = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
};

const CurlApi& Curl() {
    // A function-local static is initialised once even when several workers arrive together, so
    // curl_global_init cannot run twice. A failed load is kept too: later calls get the same table
    // with ok false and do not try again.
    static const CurlApi api = [] {
        constexpr const char* kName = "libcurl.so.4";
        CurlApi a;
        void* lib = OpenSharedLibrary(kName);
        if (!lib) return a;
        a.ok = BindSymbol(lib, kName, "curl_global_init", a.global_init) && BindSymbol(lib, kName, "curl_url", a.url) &&
               BindSymbol(lib, kName, "curl_url_set", a.url_set) && BindSymbol(lib, kName, "curl_url_get", a.url_get) &&
               BindSymbol(lib, kName, "curl_url_cleanup", a.url_cleanup) && BindSymbol(lib, kName, "curl_free", a.free) &&
               BindSymbol(lib, kName, "curl_easy_init", a.easy_init) &&
               BindSymbol(lib, kName, "curl_easy_setopt", a.easy_setopt) &&
               BindSymbol(lib, kName, "curl_easy_perform", a.easy_perform) &&
               BindSymbol(lib, kName, "curl_easy_getinfo", a.easy_getinfo) &&
               BindSymbol(lib, kName, "curl_easy_cleanup", a.easy_cleanup) &&
               BindSymbol(lib, kName, "curl_easy_strerror", a.easy_strerror);
        if (a.ok) a.global_init(CURL_GLOBAL_DEFAULT);
        return a;
    }();
    return api;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool IsLoopbackHost(const std::string& host) {
    std::string h = Lower(host);
    if (h == "localhost" || h == "[::1]" || h == "::1") return true;
    // 127.0.0.0/8, written as four decimal parts
    if (h.rfind("127.", 0) != 0) return false;
    int dots = 0;
    for (char c : h) {
        if (c == '.') {
            ++dots;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return dots == 3;
}

struct Transfer {
    std::string body;
    size_t cap = 0;
    bool tooLarge = false;
    const std::atomic<bool>* stop = nullptr;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // A body of exactly cap bytes still fits. With a cap of 1000 and 900 bytes held, a chunk of
    // 200 gives 1100 and is refused whole. libcurl then reports just a write error, so the flag is
    // what tells Fetch the real reason.
    if (t->body.size() + n > t->cap) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    // A non-zero return makes libcurl abort, which is how a worker blocked in a transfer notices
    // that the module is stopping.
    return t->stop && t->stop->load() ? 1 : 0;
}

HttpResult Fail(HttpError e, std::string message, int status = 0) {
    HttpResult r;
    r.error = e;
    r.message = std::move(message);
    r.status = status;
    return r;
}

}  // namespace

const char* HttpErrorName(HttpError e) {
    switch (e) {
        case HttpError::None: return "None";
        case HttpError::Timeout: return "Timeout";
        case HttpError::TooLarge: return "TooLarge";
        case HttpError::Scheme: return "Scheme";
        case HttpError::Transport: return "Transport";
        case HttpError::Http: return "Http";
        case HttpError::Decode: return "Decode";
    }
    return "?";
}

void Http::SetAllowLoopbackHttp(bool allow) { g_allowLoopbackHttp = allow; }
bool Http::allowLoopbackHttp() { return g_allowLoopbackHttp; }

bool Http::IsAllowedUrl(std::string_view url, std::string* why) {
    auto refuse = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    for (char c : url) {
        // The cast keeps bytes from 0x80 up out of this test where char is signed. An embedded NUL
        // has to be caught here, since c_str() below would hand libcurl only the part in front of
        // it.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return refuse("control character or blank in the address");
    }
    const CurlApi& api = Curl();
    if (!api.ok) return refuse("no HTTP client library");
    CURLU* u = api.url();
    if (!u) return refuse("out of memory");
    std::string text(url);
    // Flags of 0 mean that no scheme is guessed, so an address such as example.com/a fails to
    // parse.
    bool parsed = api.url_set(u, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    char* host = nullptr;
    char* user = nullptr;
    if (parsed) {
        api.url_get(u, CURLUPART_SCHEME, &scheme, 0);
        api.url_get(u, CURLUPART_HOST, &host, 0);
        api.url_get(u, CURLUPART_USER, &user, 0);
    }
    std::string s = scheme ? Lower(scheme) : std::string();
    std::string h = host ? host : std::string();
    bool hasUser = user != nullptr;
    // libcurl allocated these strings, so its own free releases them; it ignores null. Doing it
    // before the verdicts means no return below has to clean up.
    api.free(scheme);
    api.free(host);
    api.free(user);
    api.url_cleanup(u);
    if (!parsed || h.empty()) return refuse("not an absolute address");
    if (hasUser) return refuse("user names in addresses are refused");
    if (s == "https") return true;
    if (s == "http" && g_allowLoopbackHttp && IsLoopbackHost(h)) return true;
    return refuse(s == "http" ? "plain http is allowed only to loopback in tests" : "only https is allowed");
}

HttpResult Http::Fetch(const std::string& url, const HttpOptions& options, const std::atomic<bool>* stop) {
    const CurlApi& api = Curl();
    if (!api.ok) return Fail(HttpError::Transport, "no HTTP client library");
    using Clock = std::chrono::steady_clock;
    // One deadline covers all hops: with 15000 ms in all and 6000 spent on the first, the second
    // gets 9000.
    const auto deadline = Clock::now() + options.totalTimeout;
    std::string current = url;
    // With maxRedirects at 3, the hops numbered 0, 1 and 2 may redirect and a fourth redirect is
    // refused, so at most four requests are made.
    for (int redirects = 0;; ++redirects) {
        std::string why;
        if (!IsAllowedUrl(current, &why)) return Fail(HttpError::Scheme, why);
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Must come before the timeout option below, as libcurl takes 0 to mean no limit.
        if (left.count() <= 0) return Fail(HttpError::Timeout, "timed out");

        CURL* curl = api.easy_init();
        if (!curl) return Fail(HttpError::Transport, "cannot start a transfer");
        Transfer t;
        t.cap = options.maxBytes;
        t.stop = stop;
        api.easy_setopt(curl, CURLOPT_URL, current.c_str());
        // Plain http has to stay in this list for the loopback case; the narrower rule is
        // IsAllowedUrl's.
        api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);  // each hop is checked here
        // Keeps libcurl from using signals for timeouts; they are process-wide and do not suit
        // worker threads.
        api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
        api.easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
        // Stops a reply whose announced length is over the cap; OnBody catches one that announces
        // none.
        api.easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
        api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
        api.easy_setopt(curl, CURLOPT_WRITEDATA, &t);
        api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        api.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
        api.easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
        api.easy_setopt(curl, CURLOPT_USERAGENT, "HeroCity");
        CURLcode rc = api.easy_perform(curl);
        long status = 0;
        api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        char* location = nullptr;
        api.easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
        // The address belongs to the handle and dies with it, so it is copied before the cleanup.
        // libcurl has already made a relative Location absolute.
        std::string next = location ? location : "";
        api.easy_cleanup(curl);

        if (rc != CURLE_OK) {
            // Tested first, since an abort from OnBody would otherwise end as Transport, the way a
            // stop request does.
            if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
                return Fail(HttpError::TooLarge, "larger than " + std::to_string(options.maxBytes) + " bytes", int(status));
            if (rc == CURLE_OPERATION_TIMEDOUT) return Fail(HttpError::Timeout, "timed out", int(status));
            if (rc == CURLE_UNSUPPORTED_PROTOCOL) return Fail(HttpError::Scheme, api.easy_strerror(rc));
            return Fail(HttpError::Transport, api.easy_strerror(rc), int(status));
        }
        // A 3xx without a target, such as 304, falls through and becomes an Http error.
        if (status >= 300 && status < 400 && !next.empty()) {
            if (redirects >= options.maxRedirects) return Fail(HttpError::Http, "too many redirects", int(status));
            current = next;
            continue;
        }
        HttpResult r;
        r.status = static_cast<int>(status);
        r.body = std::move(t.body);
        r.finalUrl = current;
        r.ok = status >= 200 && status < 300;
        if (!r.ok) {
            r.error = HttpError::Http;
            r.message = "HTTP status " + std::to_string(status);
        }
        return r;
    }
}

HttpImageResult Http::DecodeImage(HttpResult http) {
    HttpImageResult out;
    out.http = std::move(http);
    if (!out.http.ok) return out;
    // The fetch itself succeeded, so ok has to be turned off here; status, body and finalUrl are
    // kept.
    auto fail = [&](HttpError e, const char* why) {
        out.http.ok = false;
        out.http.error = e;
        out.http.message = why;
        return out;
    };
    // The header's size is checked against both caps before any pixel is decoded.
    DecodedImage image;
    std::string why;
    const ImageFault fault =
        DecodePngOrJpeg(out.http.body, kMaxImageSide, size_t(kMaxImageSide) * kMaxImageSide * 4, image, why);
    if (fault != ImageFault::None) {
        return fail(fault == ImageFault::TooLarge ? HttpError::TooLarge : HttpError::Decode, why.c_str());
    }
    out.width = image.width;
    out.height = image.height;
    out.rgba = std::move(image.rgba);
    out.http.body.clear();
    return out;
}

namespace {

template <class R, class Work>
void Start(const std::string& url, std::function<void(const R&)> cb, HttpOwner owner, const char* what, Work work) {
    NetModule* m = NetModule::CurrentOrNull();
    if (!m) {
        // Without an engine there is no queue, so the callback runs here, before the call returns
        // and without asking the owner.
        Log::Warning("{}: no engine is running; '{}' not requested", what, url);
        R r;
        if constexpr (std::is_same_v<R, HttpResult>) {
            r = Fail(HttpError::Transport, "no engine");
        } else {
            r.http = Fail(HttpError::Transport, "no engine");
        }
        if (cb) cb(r);
        return;
    }
    // The raw m stays valid in the worker because ~NetModule joins its threads. what is kept as a
    // bare pointer and must outlive the delivery, as string literals do.
    m->RunOnWorker([m, url, cb = std::move(cb), owner = std::move(owner), what, work](const std::atomic<bool>& stop) {
        R r = work(url, stop);
        // During shutdown the result is dropped and the callback never runs.
        if (stop.load()) return;
        m->Deliver(what, [cb, owner, r = std::move(r)] {
            // Asked at delivery, not when the worker ends, as the owner may go while the result
            // waits in the queue.
            if (owner.alive() && cb) cb(r);
        });
    });
}

}  // namespace

void Http::Get(const std::string& url, Callback cb, const HttpOptions& options, HttpOwner owner) {
    Start<HttpResult>(url, std::move(cb), std::move(owner), "Http.Get",
                      [options](const std::string& u, const std::atomic<bool>& stop) { return Fetch(u, options, &stop); });
}

void Http::GetImage(const std::string& url, ImageCallback cb, const HttpOptions& options, HttpOwner owner) {
    HttpOptions o = options;
    // A maxBytes equal to kTextCap counts as unset and becomes 4194304; 2000000 stays as it is,
    // and 8000000 is cut to 4194304.
    o.maxBytes = std::min(options.maxBytes == HttpOptions::kTextCap ? HttpOptions::kImageCap : options.maxBytes,
                          HttpOptions::kImageCap);
    Start<HttpImageResult>(url, std::move(cb), std::move(owner), "Http.GetImage",
                           [o](const std::string& u, const std::atomic<bool>& stop) {
                               return DecodeImage(Fetch(u, o, &stop));
                           });
}

}  // namespace engine
