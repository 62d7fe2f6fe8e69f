#include "engine/storage/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace engine::FileIo {

namespace fs = std::filesystem;

namespace {

std::string Errno(std::string_view what) { return std::string(what) + ": " + std::strerror(errno); }

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    int Release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

const char* KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

std::atomic<unsigned> gTempCounter{0};

constexpr std::string_view kTempMarker = ".tmp-";
constexpr size_t kLargestRead = size_t{1} << 40;  // keeps "cap + 1" from wrapping

}  // namespace

ReadResult ReadAll(const fs::path& file, size_t maxBytes) {
    maxBytes = std::min(maxBytes, kLargestRead);
    ReadResult r;
    // Non-blocking, so that a named pipe or a device where a file was expected
    // cannot stall the caller: the type is checked before the first read.
    Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            r.status = ReadStatus::Missing;
        } else if (errno == ENXIO) {
            r.error = "not a regular file (a socket or a device with nothing behind it), refused";
        } else {
            r.error = Errno("open");
        }
        return r;
    }
    struct stat st {};
    if (::fstat(fd.fd, &st) != 0) {
        r.error = Errno("stat");
        return r;
    }
    if (S_ISDIR(st.st_mode)) {
        // A folder of that name is not the file asked for: callers may try
        // another name.
        r.status = ReadStatus::Missing;
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.error = std::string("not a regular file (") + KindOf(st.st_mode) + "), refused";
        return r;
    }
    const int flags = ::fcntl(fd.fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd.fd, F_SETFL, flags & ~O_NONBLOCK);
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        r.status = ReadStatus::TooLarge;
        r.error = std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes) + " allowed";
        return r;
    }
    r.bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // Read to the end even if the file grew or shrank since fstat, within the cap.
    for (;;) {
        if (got == r.bytes.size()) {
            if (r.bytes.size() >= maxBytes + 1) break;
            r.bytes.resize(std::min(maxBytes + 1, r.bytes.size() + 4096));
        }
        ssize_t n = ::read(fd.fd, r.bytes.data() + got, r.bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.error = Errno("read");
            r.bytes.clear();
            return r;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    if (got > maxBytes) {
        r.status = ReadStatus::TooLarge;
        r.error = "more than the " + std::to_string(maxBytes) + " bytes allowed";
        r.bytes.clear();
        return r;
    }
    r.bytes.resize(got);
    r.status = ReadStatus::Ok;
    return r;
}

bool WriteAtomically(const fs::path& file, std::string_view bytes, std::string& error) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string tempName = "." + file.filename().string() + std::string(kTempMarker) +
                                 std::to_string(::getpid()) + "-" + std::to_string(gTempCounter++);
    const fs::path temp = folder / tempName;

    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (fd.fd < 0) {
        error = Errno("create temporary file");
        return false;
    }
    auto abandon = [&](std::string why) {
        error = std::move(why);
        if (fd.fd >= 0) ::close(fd.Release());
        ::unlink(temp.c_str());
        return false;
    };
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon(Errno("write"));
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd.fd) != 0) return abandon(Errno("flush"));
    if (::close(fd.Release()) != 0) return abandon(Errno("close"));
    if (::rename(temp.c_str(), file.c_str()) != 0) return abandon(Errno("rename"));

    // The rename itself lives in the folder: flush it too, or a power cut may
    // bring the old name back.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd >= 0) ::fsync(dir.fd);
    return true;
}

bool IsTemporaryName(std::string_view filename) {
    return !filename.empty() && filename[0] == '.' && filename.find(kTempMarker) != std::string_view::npos;
}

}  // namespace engine::FileIo
