#include "app/core/storage/app_boxes.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStandardPaths>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "app/core/box_store/store_error.h"
#include "app/core/storage/stored_records.h"

namespace corvala {

AppData AppData::init() {
    auto location = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (location.isEmpty()) throw std::runtime_error("The application-data folder cannot be found.");
    return initAt(location.toStdString());
}

AppData AppData::initAt(const std::filesystem::path& appData) {
    AppData folders{.appData = std::filesystem::absolute(appData),
                    .appLogs = std::filesystem::absolute(appData) / "logs",
                    .appDatabase = std::filesystem::absolute(appData) / "persist"};
    for (const auto& folder : {folders.appData, folders.appLogs, folders.appDatabase}) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) throw std::runtime_error("Could not create the folder " + folder.string() + ": " + error.message());
    }
    return folders;
}

nlohmann::ordered_json AppData::toJson() const {
    return {{"appData", appData.string()}, {"appLogs", appLogs.string()}, {"appDatabase", appDatabase.string()}};
}

AppData AppData::fromJson(const nlohmann::ordered_json& json) {
    return {.appData = json.at("appData").get<std::string>(),
            .appLogs = json.at("appLogs").get<std::string>(),
            .appDatabase = json.at("appDatabase").get<std::string>()};
}

std::string AppData::toString() const {
    return "AppData(appData: " + appData.string() + ", appLogs: " + appLogs.string() +
           ", appDatabase: " + appDatabase.string() + ")";
}

namespace {

// The installation's key of the encrypted box "auth_data": 32 random bytes
// kept in a file readable by the user only, outside the store's folder.
using StoreKey = std::array<std::uint8_t, 32>;

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& file) {
    throw store::StoreError("Could not " + what + " the store key file " + file.string() + ": " +
                             std::strerror(errno));
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool readKey(const std::filesystem::path& file, StoreKey& key) {
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0) {
        if (errno == ENOENT) return false;
        fail("open", file);
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) fail("inspect", file);
    if (!S_ISREG(status.st_mode) || status.st_size != static_cast<off_t>(key.size())) {
        throw store::StoreError("The store key file " + file.string() +
                                 " is damaged; the saved logins cannot be read without it.");
    }
    // A key file that others can read is closed to them again.
    if ((status.st_mode & 077) != 0 && ::fchmod(fd.get(), 0600) != 0) fail("protect", file);
    std::size_t done = 0;
    while (done < key.size()) {
        ssize_t count = ::read(fd.get(), key.data() + done, key.size() - done);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) fail("read", file);
        done += static_cast<std::size_t>(count);
    }
    return true;
}

void createKey(const std::filesystem::path& file) {
    StoreKey key{};
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) {
        throw store::StoreError("Could not make a random store key.");
    }
    auto aside = file;
    aside += ".new-" + std::to_string(::getpid());
    ::unlink(aside.c_str());
    {
        Descriptor fd(::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (fd.get() < 0) fail("create", aside);
        bool written = ::write(fd.get(), key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
                       ::fsync(fd.get()) == 0;
        OPENSSL_cleanse(key.data(), key.size());
        if (!written) {
            ::unlink(aside.c_str());
            fail("write", aside);
        }
    }
    // link() fails when the key file exists: whoever linked first made the key.
    int linked = ::link(aside.c_str(), file.c_str());
    int linkError = errno;
    ::unlink(aside.c_str());
    if (linked != 0 && linkError != EEXIST) {
        errno = linkError;
        fail("create", file);
    }
}

// Reads the key file, or makes it when there is none. The file appears
// whole or not at all (written aside, then linked into place), so two
// windows starting at once agree on one key. A key file of the wrong size is
// an error (a store::StoreError, like every failure here): replacing it would
// lock the saved logins away for good.
StoreKey loadOrCreateStoreKey(const std::filesystem::path& file) {
    StoreKey key{};
    if (readKey(file, key)) return key;
    createKey(file);
    if (!readKey(file, key)) fail("read", file);
    return key;
}

}  // namespace

std::unique_ptr<AppBoxes> AppBoxes::open(const AppData& folders) {
    auto store = std::make_unique<store::BoxStore>(folders.appDatabase);
    for (auto& adapter : appRecordAdapters()) store->registerAdapter(std::move(adapter));
    for (std::string_view name : boxNames) {
        if (name == "auth_data") {
            StoreKey key = loadOrCreateStoreKey(folders.appData / keyFileName);
            store::BoxCipher cipher(key);
            OPENSSL_cleanse(key.data(), key.size());
            store->openBox(name, std::move(cipher));
        } else {
            store->openBox(name);
        }
    }
    return std::unique_ptr<AppBoxes>(new AppBoxes(std::move(store)));
}

}  // namespace corvala
