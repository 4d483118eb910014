/*
 * Keeps codec priorities in step between an engine and a box of stored records. Loading and
 * resetting both begin by giving the disabled codecs priority 0. An empty box or a reset then
 * takes priorities and positions from a fixed table, while a filled box has its stored priorities
 * sent. Reordering derives each priority from the new position. Ids are matched by lower-case
 * substring against the table and the disabled list, but exactly when a stored record is looked
 * up.
 */
#include "app/session/settings/codec_list.h"
#include "platform/core/console.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/core/ascii_text.h"

namespace corvala {
namespace {

struct CodecDefault {
    std::string_view word;
    std::int64_t priority;
    std::int64_t position;
};

// The first entry whose word occurs in the id wins. "PCMA/8000/1" contains "pcma" once in lower
// case, which gives priority 5 and position 0.
constexpr std::array<CodecDefault, 5> codecDefaults = {{
    {"pcma", 5, 0},
    {"g729", 4, 1},
    {"opus", 3, 2},
    {"ilbc", 2, 3},
    {"pcmu", 1, 4},
}};

// Stands for an id that matches no word; both default lookups then return -1.
constexpr CodecDefault unknownCodec{"", -1, -1};

const CodecDefault& defaultFor(std::string_view codecId) {
    const std::string lower = platform::asciiLower(codecId);
    for (const auto& entry : codecDefaults) {
        if (lower.find(entry.word) != std::string::npos) return entry;
    }
    return unknownCodec;
}

void printPriority(std::string_view codecId, std::int64_t priority) {
    platform::printLine("codec " + std::string(codecId) + " -> " + std::to_string(priority));
}

// Switches the disabled codecs off in the engine and returns the others, in
// the engine's order.
std::vector<EngineCodec> switchOffDisabled(CodecPort& engine) {
    std::vector<EngineCodec> usable;
    for (auto& codec : engine.codecEnum()) {
        const std::string lower = platform::asciiLower(codec.codecId);
        const bool disabled = std::any_of(disabledCodecs.begin(), disabledCodecs.end(),
                                          [&](std::string_view word) { return lower.find(word) != std::string::npos; });
        if (disabled) {
            printPriority(codec.codecId, 0);
            engine.codecSetPriority(codec.codecId, 0);
        } else {
            usable.push_back(std::move(codec));
        }
    }
    return usable;
}

// Gives each usable codec its default priority in the engine and makes its record.
std::vector<std::shared_ptr<AppCodec>> applyDefaults(const std::vector<EngineCodec>& usable, CodecPort& engine) {
    std::vector<std::shared_ptr<AppCodec>> records;
    for (const auto& codec : usable) {
        const auto& defaults = defaultFor(codec.codecId);
        engine.codecSetPriority(codec.codecId, defaults.priority);
        // The record gets the same priority the engine was just given, so the two agree from the
        // start.
        records.push_back(std::make_shared<AppCodec>(codec.codecId, codec.desc, defaults.priority, defaults.position));
    }
    return records;
}

void addAll(store::RecordBox<AppCodec> codecs, const std::vector<std::shared_ptr<AppCodec>>& records) {
    for (const auto& record : records) codecs.add(record);
}

// Returns the stored object itself, not a copy, so a change made through the result is a change to
// that record. Null records are skipped.
std::shared_ptr<AppCodec> storedRecord(const std::vector<std::shared_ptr<AppCodec>>& stored, const std::string& codecId) {
    for (const auto& record : stored) {
        if (record && record->codecId == codecId) return record;
    }
    throw std::invalid_argument("codec " + codecId + " has no stored record to update");
}

}  // namespace

std::int64_t defaultCodecPrio(std::string_view codecId) { return defaultFor(codecId).priority; }

std::int64_t defaultCodecPosition(std::string_view codecId) { return defaultFor(codecId).position; }

// Position 0 gives 7, position 5 gives 2, and from position 6 on the result stays 1. It must not
// fall to 0, the value that switches a codec off.
std::int64_t enabledCodecPriority(std::int64_t position) { return std::max<std::int64_t>(1, 7 - position); }

void loadDefaultCodecs(store::RecordBox<AppCodec> codecs, CodecPort& engine) {
    const auto usable = switchOffDisabled(engine);
    // Defaults are for an empty box alone; a single stored record is enough to take the other
    // path.
    if (codecs.length() == 0) {
        addAll(codecs, applyDefaults(usable, engine));
        return;
    }
    // Usable codecs without a record keep the engine's own priority; records
    // of codecs the engine no longer offers are still sent.
    for (const auto& record : codecs.values()) {
        if (!record) continue;  // a null value holds no codec
        printPriority(record->codecId, record->priority);
        engine.codecSetPriority(record->codecId, record->priority);
    }
}

void resetCodecs(store::RecordBox<AppCodec> codecs, CodecPort& engine) {
    // The new records are complete before the box is cleared, so an exception from the engine
    // leaves the old ones in place.
    const auto records = applyDefaults(switchOffDisabled(engine), engine);
    codecs.clear();
    addAll(codecs, records);
}

void recalculatePrios(const std::vector<std::shared_ptr<AppCodec>>& inNewOrder, store::RecordBox<AppCodec> codecs,
                      CodecPort& engine) {
    // The list passed in supplies just ids and order, and must hold no null; the records changed
    // are the stored ones.
    const auto stored = codecs.values();
    std::vector<std::shared_ptr<AppCodec>> targets;
    // All records are looked up before the first is changed, so an unknown id throws with no
    // priority altered.
    for (const auto& codec : inNewOrder) targets.push_back(storedRecord(stored, codec->codecId));
    for (std::size_t index = 0; index < targets.size(); ++index) {
        const auto position = static_cast<std::int64_t>(index);
        // With opus first and pcma second, opus gets priority 7 at position 0 and pcma 6 at
        // position 1. Stored codecs that are not in the list are not touched.
        targets[index]->changePrio(enabledCodecPriority(position), engine, position);
    }
}

}  // namespace corvala
