// The chat records' JSON text, written straight into one string: a chat
// window receives a whole history this way, and building nlohmann's tree
// first cost more than the text itself. The bytes are those nlohmann's dump()
// gives for the same object (key order, number forms, escapes), which the
// toJson() forms are read back from.
#include <charconv>
#include <string_view>

#include "app/core/models/chat/chat_records.h"
#include "app/core/models/record_forms.h"

namespace corvala {

namespace {

// RFC 3629 well-formedness: no overlong forms, no surrogates, nothing above
// U+10FFFF; the same set nlohmann's serializer accepts.
bool isWellFormedUtf8(std::string_view text) {
    // Compared as unsigned, since char may be signed and bytes from 0x80 up would then be
    // negative.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t at = 0;
    // The bounds test comes first, so a sequence cut off by the end of the text fails without
    // reading past it. The limits can be narrowed for a second byte.
    const auto continuation = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return i < size && bytes[i] >= low && bytes[i] <= high;
    };
    while (at < size) {
        const unsigned char lead = bytes[at];
        if (lead < 0x80) {
            ++at;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            if (!continuation(at + 1)) return false;
            at += 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            // After 0xE0 a second byte below 0xA0 would be overlong; after 0xED one above 0x9F
            // would be a surrogate, as ED A0 80 is U+D800.
            const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
            const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
            if (!continuation(at + 1, low, high) || !continuation(at + 2)) return false;
            at += 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            // After 0xF0 a second byte below 0x90 would be overlong; after 0xF4 one above 0x8F
            // passes the limit, as F4 90 80 80 would be U+110000.
            const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
            if (!continuation(at + 1, low, high) || !continuation(at + 2) || !continuation(at + 3)) return false;
            at += 4;
        } else {
            return false;
        }
    }
    return true;
}

// Appends to a string owned by the caller, which must outlive the writer. Each method writes one
// complete JSON value and calls the next one down for nested records, so any of them can serve as
// the root.
class ChatJsonWriter {
public:
    explicit ChatJsonWriter(std::string& out) : out_(out) {}

    void state(const ChatState& state) {
        out_ += R"({"id":)";
        quoted(state.id);
        out_ += R"(,"lastReadMessage":)";
        // An empty lastReadMessage is written as null, unlike the optional fields of a view or an
        // author, whose keys are left out.
        if (state.lastReadMessage) quoted(*state.lastReadMessage);
        else out_ += "null";
        out_ += R"(,"unreadMessageCount":)";
        integer(state.unreadMessageCount);
        out_ += R"(,"messageHistory":[)";
        for (std::size_t i = 0; i < state.messageHistory.size(); ++i) {
            if (i) out_ += ',';
            message(state.messageHistory[i]);
        }
        out_ += "]}";
    }

    void message(const ChatMessage& message) {
        out_ += message.messageType == MessageType::local ? R"({"messageType":"local")" : R"({"messageType":"remote")";
        out_ += R"(,"created":")";
        // Goes between the quotes without passing through quoted(), so the time text must not
        // contain anything that needs escaping.
        out_ += chatTimeText(message.created);
        out_ += R"(","messageForUI":)";
        view(message.messageForUI);
        out_ += R"(,"messageSeq":)";
        integer(message.messageSeq);
        out_ += message.kind == ChatMessage::Kind::sipMessage ? R"(,"runtimeType":"sipMessage"})"
                                                              : R"(,"runtimeType":"matrixMessage"})";
    }

    void view(const ChatViewMessage& view) {
        // A view of another kind is held as its own JSON and written back from that; the remaining
        // fields are ignored.
        if (view.otherKind) {
            out_ += view.otherKind->dump();
            return;
        }
        out_ += R"({"author":)";
        author(view.author);
        if (view.createdAt) {
            out_ += R"(,"createdAt":)";
            integer(*view.createdAt);
        }
        out_ += R"(,"id":)";
        quoted(view.id);
        if (view.showStatus) out_ += *view.showStatus ? R"(,"showStatus":true)" : R"(,"showStatus":false)";
        if (view.status) {
            out_ += R"(,"status":)";
            quoted(*view.status);
        }
        out_ += R"(,"type":)";
        quoted(view.type);
        out_ += R"(,"text":)";
        quoted(view.text);
        out_ += '}';
    }

    void author(const ChatViewUser& user) {
        out_ += '{';
        // The comma can follow directly because id is always written next:
        // {"firstName":"Ann","id":"7"}.
        if (user.firstName) {
            out_ += R"("firstName":)";
            quoted(*user.firstName);
            out_ += ',';
        }
        out_ += R"("id":)";
        quoted(user.id);
        out_ += '}';
    }

private:
    void integer(std::int64_t value) {
        // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion
        // cannot run out of room. to_chars adds no terminator; the returned end marks the length.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out_.append(digits, end);
    }

    // Copies stretches of plain bytes in one go and stops only at bytes that need an escape.
    // plainFrom is the first byte not yet copied: for a"b the quote at index 1 appends a, then the
    // escape, sets plainFrom to 2, and the last append adds b.
    void quoted(std::string_view text) {
        const std::size_t start = out_.size();
        bool checkedUtf8 = false;
        std::size_t plainFrom = 0;
        out_ += '"';
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            // One check covers the rest of the text, and plain ASCII never pays for it. Everything
            // before i is ASCII, so the substring starts at a character boundary.
            if (byte >= 0x80 && !checkedUtf8) {
                checkedUtf8 = true;
                if (!isWellFormedUtf8(text.substr(i))) {
                    // nlohmann's own answer (its error) for text that is not UTF-8.
                    out_.resize(start);
                    out_ += Json(std::string(text)).dump();
                    return;
                }
            }
            // Bytes from 0x80 up pass through unescaped, as does 0x7F.
            if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
            out_.append(text.substr(plainFrom, i - plainFrom));
            plainFrom = i + 1;
            escape(byte);
        }
        out_.append(text.substr(plainFrom));
        out_ += '"';
    }

    void escape(unsigned char byte) {
        switch (byte) {
        case '"': out_ += "\\\""; return;
        case '\\': out_ += "\\\\"; return;
        case '\b': out_ += "\\b"; return;
        case '\f': out_ += "\\f"; return;
        case '\n': out_ += "\\n"; return;
        case '\r': out_ += "\\r"; return;
        case '\t': out_ += "\\t"; return;
        default: {
            static constexpr char hex[] = "0123456789abcdef";
            out_ += "\\u00";
            out_ += hex[byte >> 4];
            out_ += hex[byte & 0xF];
        }
        }
    }

    std::string& out_;
};

}  // namespace

std::string ChatState::toJsonText() const {
    std::string out;
    // About 330 bytes per message of ordinary length.
    out.reserve(80 + messageHistory.size() * 360);
    ChatJsonWriter(out).state(*this);
    return out;
}

std::string ChatMessage::toJsonText() const {
    std::string out;
    ChatJsonWriter(out).message(*this);
    return out;
}

std::string ChatViewMessage::toJsonText() const {
    std::string out;
    ChatJsonWriter(out).view(*this);
    return out;
}

// The toJson forms parse the text just written, so the writer is the single place that settles
// keys and their order.
Json ChatViewUser::toJson() const {
    std::string out;
    ChatJsonWriter(out).author(*this);
    return Json::parse(out);
}

// A view of another kind already has its JSON and is copied without the detour through text.
Json ChatViewMessage::toJson() const { return otherKind ? *otherKind : Json::parse(toJsonText()); }

Json ChatMessage::toJson() const { return Json::parse(toJsonText()); }

Json ChatState::toJson() const { return Json::parse(toJsonText()); }

}  // namespace corvala
