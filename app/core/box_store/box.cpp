/*
 * Keeps a box's entries in an index in memory and in a file to which changes are appended. Opening
 * takes the lock, settles a leftover compaction file and replays the frames in order, so the last
 * frame of a key wins. A change goes to the file first, then into the index, then to the
 * listeners; the frame it replaces stays behind as obsolete until compaction copies the live ones
 * to a new file. Stored records point back to their box and key, and these links must change
 * together with the index.
 */
#include "app/core/box_store/box.h"

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "app/core/box_store/binary_writer.h"
#include "app/core/box_store/store_error.h"
#include "app/core/box_store/stored_record.h"

namespace store {

namespace {

constexpr std::size_t compactionBufferSize = 64000;
constexpr std::size_t compactionMinObsolete = 60;

// Writes bytes to a file from its start, in blocks of the compaction buffer.
class BufferedAppender {
public:
    explicit BufferedAppender(const FileHandle& file) : file_(file), buffer_(compactionBufferSize) {}

    // The free part of the buffer, not empty because a full buffer is written out first. What the
    // caller fills counts only after commit.
    std::span<std::uint8_t> space() {
        if (filled_ == buffer_.size()) flush();
        return std::span(buffer_).subspan(filled_);
    }
    void commit(std::size_t count) { filled_ += count; }
    // The user must call this once at the end, as destruction writes nothing.
    void flush() {
        file_.writeAt(written_, std::span(buffer_).first(filled_));
        written_ += filled_;
        filled_ = 0;
    }

private:
    const FileHandle& file_;
    std::vector<std::uint8_t> buffer_;
    std::size_t filled_ = 0;
    std::uint64_t written_ = 0;
};

// Reads a file through one block of the compaction buffer's size, so that
// copying many small frames in file order costs few system calls.
class BlockReader {
public:
    explicit BlockReader(const FileHandle& file) : file_(file), buffer_(compactionBufferSize) {}

    // Copies up to out.size() bytes at offset; 0 only at the end of the file.
    std::size_t read(std::uint64_t offset, std::span<std::uint8_t> out) {
        // Loads a new block when offset lies outside the present one. A read across the block's
        // end is cut short: with bytes 0 to 63999 loaded, 100 bytes at 63950 yield 50, so callers
        // must loop.
        if (offset < start_ || offset >= start_ + filled_) {
            start_ = offset;
            filled_ = file_.readAt(offset, buffer_);
        }
        std::size_t from = offset - start_;
        std::size_t count = std::min(out.size(), filled_ - from);
        std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(from), count, out.begin());
        return count;
    }

private:
    const FileHandle& file_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t start_ = 0;
    std::size_t filled_ = 0;
};

// The backup of the given age: 0 the newest, then ".1" ... older.
std::filesystem::path backupOfAge(const std::filesystem::path& newest, int age) {
    return age == 0 ? newest : std::filesystem::path(newest.string() + "." + std::to_string(age));
}

StoredRecord* storedRecordIn(const Value& value) {
    auto* record = std::get_if<RecordPtr>(&value.data());
    return record ? dynamic_cast<StoredRecord*>(record->get()) : nullptr;
}

}  // namespace

Box::Files Box::filesOf(const std::filesystem::path& folder, std::string_view name) {
    auto data = folder / (std::string(name) + ".cbox");
    return {.data = data,
            .compaction = data.string() + "c",
            .lock = folder / (std::string(name) + ".lock"),
            .backup = data.string() + ".bak"};
}

Box::Box(std::string name, const std::filesystem::path& folder, const TypeRegistry& registry,
         std::optional<BoxCipher> cipher, ConsoleSink console, std::weak_ptr<const BoxDirectory> directory)
    : name_(std::move(name)),
      files_(filesOf(folder, name_)),
      registry_(registry),
      cipher_(std::move(cipher)),
      console_(std::move(console)),
      directory_(std::move(directory)) {
    // The lock comes first: nothing of a box that another process holds is
    // touched, not even a leftover compaction file.
    lock_.emplace(LockFile::acquire(files_.lock, name_));
    openFiles();
    readFile();
    open_ = true;
}

Box::~Box() {
    close();
}

void Box::openFiles() {
    // While the data file exists, a compaction file beside it was not renamed and may be
    // incomplete, so it goes. Alone, it takes the data file's place.
    if (fileExists(files_.data)) {
        removeFile(files_.compaction);
    } else if (fileExists(files_.compaction)) {
        console_("Restoring compacted file.");
        renameFile(files_.compaction, files_.data);
    }
    data_ = FileHandle::open(files_.data, O_RDWR | O_CREAT);
}

void Box::readFile() {
    auto bytes = data_.readAll();
    FrameReader reader(bytes, registry_, cipher_ ? &*cipher_ : nullptr, directory_);
    while (auto frame = nextFrame(reader)) {
        applyFrame(std::move(frame->key), std::move(frame->value), frame->offset, frame->length);
    }
    writeOffset_ = reader.offset();
    if (reader.atEnd()) return;

    console_("Recovering corrupted box.");
    // The copy is made and synced before the cut; if that fails, the exception leaves the data
    // file at full length.
    keepDamagedFile(bytes);
    data_.truncate(writeOffset_);
}

std::optional<Frame> Box::nextFrame(FrameReader& reader) const {
    try {
        return reader.next();
    } catch (const StoreError& error) {
        // Seven boxes open at start: the reader's own words do not say which one failed.
        throw StoreError("The box \"" + name_ + "\" in " + files_.data.string() +
                         " holds an entry that cannot be read: " + error.what());
    }
}

// Keeps the damaged file as it was before it is cut, so whatever lies behind
// the damage can still be looked at; earlier copies move one place older.
void Box::keepDamagedFile(const std::vector<std::uint8_t>& bytes) {
    // Starts with the oldest so that each move frees the next place. With three copies, ".1"
    // becomes ".2" before the newest becomes ".1"; the other order would overwrite copies.
    for (int age = backupCopies - 1; age > 0; --age) {
        const auto younger = backupOfAge(files_.backup, age - 1);
        if (fileExists(younger)) renameFile(younger, backupOfAge(files_.backup, age));
    }
    auto backup = FileHandle::open(files_.backup, O_WRONLY | O_CREAT | O_EXCL);
    backup.writeAt(0, bytes);
    backup.sync();
}

// The maximum does not fall when a key is deleted or the box is cleared: with keys 0 to 4,
// deleting 4 still makes 5 the next automatic key while the box is open.
void Box::noteIntegerKey(const Key& key) {
    if (key.isInteger() && (!largestIntegerKey_ || key.integer() > *largestIntegerKey_)) {
        largestIntegerKey_ = key.integer();
    }
}

void Box::applyFrame(Key key, std::optional<Value> value, std::uint64_t offset, std::uint32_t length) {
    noteIntegerKey(key);
    StoredRecord* incoming = value ? storedRecordIn(*value) : nullptr;
    if (incoming) {
        // Linked before the old value is unlinked below, where the same object is passed over;
        // otherwise putting a record again under its own key would lose the link.
        incoming->box_ = this;
        incoming->key_ = key;
    }
    auto existing = index_.find(key);
    if (existing != index_.end()) {
        // The object that leaves the box is no longer stored anywhere.
        if (StoredRecord* leaving = storedRecordIn(existing->second.value); leaving && leaving != incoming) {
            leaving->box_ = nullptr;
            leaving->key_.reset();
        }
        // Counts the frame that loses its entry, not a deletion's own frame: put, overwrite and
        // delete leave three frames in the file and a count of 2.
        ++obsoleteFrames_;
        if (value) existing->second = {std::move(*value), offset, length};
        else index_.erase(existing);
    } else if (value) {
        index_.emplace(std::move(key), Entry{std::move(*value), offset, length});
    }
}

// Looks at the whole call before anything is written, so a refused call changes neither file nor
// index.
void Box::checkRecordPlacement(const std::vector<Change>& changes) const {
    std::map<const StoredRecord*, const Key*> placed;
    for (const auto& change : changes) {
        const StoredRecord* record = change.value ? storedRecordIn(*change.value) : nullptr;
        if (!record) continue;
        if (record->box_ && record->box_ != this) {
            throw StoreError("The same instance of a stored record cannot be stored in two different boxes.");
        }
        const Key* earlier = record->box_ ? &*record->key_ : nullptr;
        // Finds a new record that the call itself places twice: under keys 1 and 2 it throws at
        // the second, under the same key twice it passes.
        if (auto inCall = placed.find(record); inCall != placed.end()) earlier = inCall->second;
        if (earlier && *earlier != change.key) {
            throw StoreError("The same instance of a stored record cannot be stored with two different keys (" +
                             earlier->toString() + " and " + change.key.toString() + ").");
        }
        placed[record] = &change.key;
    }
}

// Callers may still hold these records, so the links go before the box drops its entries.
void Box::unbindAll() {
    for (auto& [key, entry] : index_) {
        if (StoredRecord* record = storedRecordIn(entry.value)) {
            record->box_ = nullptr;
            record->key_.reset();
        }
    }
}

void Box::checkOpen() const {
    if (!open_) throw StoreError("Box has already been closed.");
}

bool Box::containsKey(const Key& key) const {
    checkOpen();
    return index_.contains(key);
}

Value Box::get(const Key& key, const Value& fallback) const {
    checkOpen();
    auto entry = index_.find(key);
    return entry == index_.end() ? fallback : entry->second.value;
}

std::vector<Key> Box::keys() const {
    checkOpen();
    std::vector<Key> keys;
    keys.reserve(index_.size());
    for (const auto& [key, entry] : index_) keys.push_back(key);
    return keys;
}

std::vector<Value> Box::values() const {
    checkOpen();
    std::vector<Value> values;
    values.reserve(index_.size());
    for (const auto& [key, entry] : index_) values.push_back(entry.value);
    return values;
}

void Box::put(const Key& key, Value value) {
    std::vector<Change> changes;
    changes.push_back({key, std::move(value)});
    writeChanges(std::move(changes));
}

void Box::putAll(std::vector<std::pair<Key, Value>> entries) {
    std::vector<Change> changes;
    changes.reserve(entries.size());
    for (auto& [key, value] : entries) changes.push_back({std::move(key), std::move(value)});
    writeChanges(std::move(changes));
}

std::uint32_t Box::add(Value value) {
    std::vector<Value> values;
    values.push_back(std::move(value));
    return addAll(std::move(values)).front();
}

std::vector<std::uint32_t> Box::addAll(std::vector<Value> values) {
    checkOpen();
    std::vector<std::uint32_t> keys;
    std::vector<Change> changes;
    // Counts in 64 bits so that running past 0xFFFFFFFF is noticed instead of wrapping to 0.
    // Without integer keys the first is 0; after 7 come 8 and 9.
    std::uint64_t next = largestIntegerKey_ ? std::uint64_t{*largestIntegerKey_} + 1 : 0;
    for (auto& value : values) {
        if (next > 0xFFFFFFFFu) throw StoreError("The box \"" + name_ + "\" has no automatic keys left.");
        keys.push_back(static_cast<std::uint32_t>(next));
        changes.push_back({Key(next++), std::move(value)});
    }
    writeChanges(std::move(changes));
    return keys;
}

void Box::remove(const Key& key) {
    removeAll({key});
}

void Box::removeAll(const std::vector<Key>& keys) {
    checkOpen();
    std::vector<Change> changes;
    // A key deleted twice in one call is written once.
    std::set<Key> deleted;
    for (const auto& key : keys) {
        // Absent keys are left out, so they cause neither a frame nor an event.
        if (index_.contains(key) && deleted.insert(key).second) changes.push_back({key, std::nullopt});
    }
    writeChanges(std::move(changes));
}

void Box::writeChanges(std::vector<Change> changes) {
    checkOpen();
    if (changes.empty()) return;
    checkRecordPlacement(changes);
    // All frames are encoded into one buffer first, so a value that cannot be encoded throws
    // before the file is touched.
    BinaryWriter writer(registry_);
    std::vector<std::pair<std::uint64_t, std::uint32_t>> placements;
    placements.reserve(changes.size());
    for (const auto& change : changes) {
        std::size_t start = writer.size();
        writeFrame(writer, change.key, change.value ? &*change.value : nullptr, cipher_ ? &*cipher_ : nullptr);
        // Positions are in the file: with writeOffset_ at 500, frames of 40 and 30 bytes get 500
        // and 540.
        placements.emplace_back(writeOffset_ + start, static_cast<std::uint32_t>(writer.size() - start));
    }

    try {
        data_.writeAt(writeOffset_, writer.bytes());
    } catch (...) {
        // Leave no partial frame behind; the index has not changed yet.
        try {
            // An error from this cut is swallowed so that the caller gets the one from the write.
            // writeOffset_ has not moved, so the next write starts at the same place.
            data_.truncate(writeOffset_);
        } catch (const StoreError&) {
        }
        throw;
    }
    writeOffset_ += writer.size();
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // The value stays in the change for the listeners.
        applyFrame(changes[i].key, changes[i].value, placements[i].first, placements[i].second);
    }

    if (shouldCompact()) compactAfterWrite();
    // Comes last because a listener may write to this box again; file, index and offsets agree by
    // now.
    notify(changes);
}

// Keeps a failed compaction from failing the write that led to it. Each failure in a row doubles
// how many due compactions are skipped before the next try, 1, 2, 4 and so on up to
// maxCompactionBackoff; a compaction that succeeds sets this back to 0.
void Box::compactAfterWrite() {
    if (writesBeforeCompaction_ > 0) {
        --writesBeforeCompaction_;
        return;
    }
    try {
        compact();
    } catch (const std::exception& error) {
        // The write itself is safe in the file.
        compactionBackoff_ = std::clamp<std::size_t>(compactionBackoff_ * 2, 1, maxCompactionBackoff);
        writesBeforeCompaction_ = compactionBackoff_;
        console_(error.what());
    }
}

// With 100 live entries the fixed minimum decides, at the 61st obsolete frame; with 1000 the ratio
// does, at the 151st (3020 > 3000).
bool Box::shouldCompact() const {
    // More than 60 obsolete frames and more than 0.15 of them per live
    // entry, in integers so that an empty box needs no division.
    return obsoleteFrames_ > compactionMinObsolete && obsoleteFrames_ * 20 > index_.size() * 3;
}

void Box::clear() {
    checkOpen();
    // The file is cut first: if that throws, index and record links are still unchanged.
    data_.truncate(0);
    writeOffset_ = 0;
    obsoleteFrames_ = 0;
    std::vector<Change> changes;
    changes.reserve(index_.size());
    for (auto& [key, entry] : index_) changes.push_back({key, std::nullopt});
    unbindAll();
    index_.clear();
    notify(changes);
}

void Box::compact() {
    checkOpen();
    if (obsoleteFrames_ == 0) return;
    std::vector<Entry*> live;
    live.reserve(index_.size());
    for (auto& [key, entry] : index_) live.push_back(&entry);
    // File order lets the copy read forward, and the new offsets below are counted in this same
    // order.
    std::sort(live.begin(), live.end(), [](const Entry* a, const Entry* b) { return a->offset < b->offset; });

    // The compaction file, once renamed, is the new data file; its handle is
    // kept so that no reopening can fail after the rename.
    FileHandle target;
    try {
        target = FileHandle::open(files_.compaction, O_RDWR | O_CREAT | O_TRUNC);
        copyLiveFrames(live, target);
        // Synced before the rename, so that the data file's name does not come to stand for
        // content that has not reached the disk.
        target.sync();
        renameFile(files_.compaction, files_.data);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(files_.compaction, ignored);
        throw;
    }
    data_ = std::move(target);

    // The frames now lie without gaps: lengths 40, 25 and 30 give offsets 0, 40 and 65, and the
    // next write goes to 95.
    std::uint64_t offset = 0;
    for (Entry* entry : live) {
        entry->offset = offset;
        offset += entry->length;
    }
    writeOffset_ = offset;
    obsoleteFrames_ = 0;
    compactionBackoff_ = 0;
    writesBeforeCompaction_ = 0;
    // Makes the rename itself durable. It comes last, so if it throws, the box already matches its
    // new file.
    syncDirectory(files_.data.parent_path());
}

void Box::copyLiveFrames(const std::vector<Entry*>& entries, const FileHandle& target) const {
    BlockReader in(data_);
    BufferedAppender out(target);
    for (const Entry* entry : entries) {
        std::uint64_t copied = 0;
        while (copied < entry->length) {
            auto space = out.space();
            auto wanted = std::min<std::uint64_t>(space.size(), entry->length - copied);
            std::size_t got = in.read(entry->offset + copied, space.first(wanted));
            // The file ends inside a frame that the index lists. The exception makes compact
            // remove the new file and stay with the old one.
            if (got == 0) throw StoreError("Could not compact box: Unexpected EOF.");
            out.commit(got);
            copied += got;
        }
    }
    out.flush();
}

void Box::close() {
    if (!open_ && !lock_) return;
    open_ = false;
    // The file is closed before the lock is given up, so that the next holder does not share it
    // with this handle.
    data_.close();
    lock_.reset();
    unbindAll();
    index_.clear();
    listeners_.clear();
}

Subscription Box::watch(BoxListener listener, std::vector<Key> keys) {
    checkOpen();
    std::erase_if(listeners_, [](const auto& slot) { return !slot->active; });
    auto slot = std::make_shared<detail::ListenerSlot>(
        detail::ListenerSlot{.listener = std::move(listener), .keys = std::move(keys)});
    listeners_.push_back(slot);
    return Subscription(slot);
}

void Box::notify(const std::vector<Change>& changes) {
    if (listeners_.empty()) return;
    // A listener may watch, cancel or write; it works on a copy of the list.
    auto listeners = listeners_;
    for (const auto& change : changes) {
        // A deletion and a stored null both carry a null value; the deleted flag tells them apart.
        BoxEvent event{.key = change.key, .value = change.value.value_or(Value()), .deleted = !change.value};
        for (const auto& slot : listeners) {
            // Tested again for each event, since a listener may have been cancelled by an earlier
            // one in this loop.
            if (!slot->active) continue;
            // An empty key list means that the listener hears of every key.
            if (!slot->keys.empty() && std::find(slot->keys.begin(), slot->keys.end(), change.key) == slot->keys.end()) {
                continue;
            }
            slot->listener(event);
        }
    }
}

}  // namespace store
