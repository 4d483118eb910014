#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nimbo_api/errors.h"
#include "nimbo_api/json.h"

namespace nimbo {

// Reads the fields of one record from a JSON object by the value kinds of the
// PBX API. An absent key and a null value are alike; a value of the wrong kind
// throws JsonTypeError, which fails the reading of the whole reply.
class FieldReader {
public:
    // Throws unless `json` is an object; `record` names the record in errors.
    FieldReader(const Json& json, std::string_view record);

    std::string text(std::string_view key) const;                        // "" when absent
    std::optional<std::string> optionalText(std::string_view key) const;  // none when absent
    std::int64_t integer(std::string_view key) const;                    // 0 when absent; 3.0 fails
    bool flag(std::string_view key) const;                               // false when absent
    std::optional<double> number(std::string_view key) const;            // none when absent
    double requiredNumber(std::string_view key) const;
    Json requiredValue(std::string_view key) const;  // anything but null
    Json anyValue(std::string_view key) const;       // null when absent
    std::vector<std::string> texts(std::string_view key) const;

    // The raw value for an enumeration's own reader: null when absent.
    const Json& value(std::string_view key) const;

    template <class Record>
    std::optional<Record> record(std::string_view key) const {
        const Json* found = find(key);
        if (!found) {
            return std::nullopt;
        }
        return nested<Record>(*found, key);
    }

    template <class Record>
    Record requiredRecord(std::string_view key) const {
        const Json* found = find(key);
        if (!found) {
            fail(key, "an object", raw(key));
        }
        return nested<Record>(*found, key);
    }

    template <class Record>
    std::vector<Record> records(std::string_view key) const {
        std::vector<Record> out;
        const Json* found = find(key);
        if (!found) {
            return out;
        }
        if (!found->is_array()) {
            fail(key, "an array", found);
        }
        out.reserve(found->size());
        for (std::size_t i = 0; i < found->size(); ++i) {
            out.push_back(nested<Record>((*found)[i], elementKey(key, i)));
        }
        return out;
    }

private:
    const Json* raw(std::string_view key) const;   // null values included
    const Json* find(std::string_view key) const;  // nullptr also for null
    [[noreturn]] void fail(std::string_view key, std::string_view expected, const Json* found) const;
    static std::string elementKey(std::string_view key, std::size_t index);

    template <class Record>
    Record nested(const Json& json, std::string_view key) const {
        try {
            return Record::fromJson(json);
        } catch (JsonTypeError& error) {
            error.nestUnder(record_, key);
            throw;
        }
    }

    const Json& json_;
    std::string_view record_;
};

}  // namespace nimbo
