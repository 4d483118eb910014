#pragma once

#include <QString>

#include <concepts>
#include <utility>

namespace l10n {

// An argument of the kind "value": whatever the caller has (a name, a number,
// a version, a status code), inserted in its text form.
class MessageValue {
public:
    MessageValue(QString text) : text_(std::move(text)) {}
    MessageValue(const char* text) : text_(QString::fromUtf8(text)) {}
    template <std::integral Number>
        requires(!std::same_as<Number, bool> && !std::same_as<Number, char>)
    MessageValue(Number number) : text_(QString::number(number)) {}

    const QString& text() const { return text_; }

private:
    QString text_;
};

}  // namespace l10n
