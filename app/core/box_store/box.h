#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/core/box_store/box_cipher.h"
#include "app/core/box_store/box_event.h"
#include "app/core/box_store/file_handle.h"
#include "app/core/box_store/frame.h"
#include "app/core/box_store/key.h"
#include "app/core/box_store/lock_file.h"
#include "app/core/box_store/value.h"

namespace store {

class BoxDirectory;
class StoredRecord;
class TypeRegistry;

// Where a box prints its console lines ("Recovering corrupted box." ...).
using ConsoleSink = std::function<void(std::string_view line)>;

// One open box: an append-only file of frames and an in-memory index of its
// live entries. Reads are served from memory; every change appends frames in
// one write and then checks whether the file should be compacted. A box is
// used on one thread; its operations run one after another.
class Box {
public:
    struct Files {
        std::filesystem::path data;
        std::filesystem::path compaction;
        std::filesystem::path lock;
        // The newest copy of a damaged data file; older ones carry ".1" to ".4".
        std::filesystem::path backup;
    };

    // How many copies of damaged data files are kept, and the most writes a
    // failed compaction waits before it is tried again.
    static constexpr int backupCopies = 5;
    static constexpr std::size_t maxCompactionBackoff = 1024;

    // The file names of the box named name in folder.
    static Files filesOf(const std::filesystem::path& folder, std::string_view name);

    // Opens (creating when missing) and locks the box, reads its file and
    // repairs a damaged tail, keeping the damaged file as the newest backup.
    // An entry it cannot decode fails the opening with a message that names
    // the box and its file. Use BoxStore::openBox.
    Box(std::string name, const std::filesystem::path& folder, const TypeRegistry& registry,
        std::optional<BoxCipher> cipher, ConsoleSink console, std::weak_ptr<const BoxDirectory> directory = {});
    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;
    ~Box();

    const std::string& name() const { return name_; }
    bool isOpen() const { return open_; }
    bool isEncrypted() const { return cipher_.has_value(); }

    std::size_t length() const { return index_.size(); }
    bool isEmpty() const { return index_.empty(); }
    bool containsKey(const Key& key) const;
    Value get(const Key& key, const Value& fallback = {}) const;
    // Keys and values in key order: integers ascending, then texts.
    std::vector<Key> keys() const;
    std::vector<Value> values() const;

    void put(const Key& key, Value value);
    void putAll(std::vector<std::pair<Key, Value>> entries);
    // Stores under the next automatic integer key and returns it.
    std::uint32_t add(Value value);
    std::vector<std::uint32_t> addAll(std::vector<Value> values);
    // Deleting a key the box does not hold writes nothing.
    void remove(const Key& key);
    void removeAll(const std::vector<Key>& keys);
    void clear();

    // Rewrites the file with only the live frames, copied unchanged. After a
    // write this happens by itself once enough frames are obsolete; when that
    // fails (a full disk), the next tries wait 1, 2, 4 ... up to
    // maxCompactionBackoff writes, so a full disk does not cost a copy of the
    // whole file on every write.
    void compact();
    void close();

    // The open boxes of the store this box belongs to.
    const std::weak_ptr<const BoxDirectory>& directory() const { return directory_; }

    // Calls listener after each change of the given keys (all keys when
    // none are given), once the change is in the file.
    Subscription watch(BoxListener listener, std::vector<Key> keys = {});

private:
    struct Entry {
        Value value;
        std::uint64_t offset = 0;
        std::uint32_t length = 0;
    };
    struct Change {
        Key key;
        std::optional<Value> value;  // nullopt: deletion
    };

    void openFiles();
    void readFile();
    std::optional<Frame> nextFrame(FrameReader& reader) const;
    void keepDamagedFile(const std::vector<std::uint8_t>& bytes);
    void applyFrame(Key key, std::optional<Value> value, std::uint64_t offset, std::uint32_t length);
    void noteIntegerKey(const Key& key);
    // A stored record belongs to one box under one key; checked for all
    // changes of a call before anything is written.
    void checkRecordPlacement(const std::vector<Change>& changes) const;
    void unbindAll();
    void writeChanges(std::vector<Change> changes);
    bool shouldCompact() const;
    void compactAfterWrite();
    void copyLiveFrames(const std::vector<Entry*>& entries, const FileHandle& target) const;
    void notify(const std::vector<Change>& changes);
    void checkOpen() const;

    std::string name_;
    Files files_;
    const TypeRegistry& registry_;
    std::optional<BoxCipher> cipher_;
    ConsoleSink console_;
    std::weak_ptr<const BoxDirectory> directory_;

    std::optional<LockFile> lock_;
    FileHandle data_;
    std::uint64_t writeOffset_ = 0;
    std::map<Key, Entry> index_;
    std::size_t obsoleteFrames_ = 0;
    std::size_t compactionBackoff_ = 0;
    std::size_t writesBeforeCompaction_ = 0;
    std::optional<std::uint32_t> largestIntegerKey_;
    std::vector<std::shared_ptr<detail::ListenerSlot>> listeners_;
    bool open_ = false;
};

}  // namespace store
