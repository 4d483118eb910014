#pragma once

// One row of a table of methods that two sides call each other by (the
// windows' methods, the browser plugin's channel): the method's wire name and
// the forms of its argument and its answer. A form gives its Value and the
// static functions it needs of toArg / fromArg and toAnswer / fromAnswer; the
// readers also take the method's name, for what they refuse. The row is the
// only place the name is written; both sides encode and decode through it.

#include <string>
#include <string_view>

namespace platform {

template <typename ArgForm, typename AnswerForm>
struct MethodRow {
    using Arg = typename ArgForm::Value;
    using Answer = typename AnswerForm::Value;

    std::string_view name;

    std::string wireName() const { return std::string(name); }
    auto encodeArg(const Arg& arg) const { return ArgForm::toArg(arg); }
    template <typename Wire>
    Arg decodeArg(const Wire& wire) const {
        return ArgForm::fromArg(wire, name);
    }
    auto encodeAnswer(const Answer& answer) const { return AnswerForm::toAnswer(answer); }
    template <typename Wire>
    Answer decodeAnswer(const Wire& wire) const {
        return AnswerForm::fromAnswer(wire, name);
    }
};

}  // namespace platform
