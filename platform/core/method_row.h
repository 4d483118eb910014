#pragma once

// One row of a table of methods that two sides call each other by (the
// windows' methods, the browser plugin's channel): the method's wire name and
// the forms of its argument and its answer. A form gives its Value and the
// static functions it needs of toArg / fromArg and toAnswer / fromAnswer; a
// reader that names what it refuses takes the method's name too. The row is
// the only place the name is written; both sides encode and decode through it.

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
        if constexpr (requires { ArgForm::fromArg(wire, name); }) {
            return ArgForm::fromArg(wire, name);
        } else {
            return ArgForm::fromArg(wire);
        }
    }
    auto encodeAnswer(const Answer& answer) const { return AnswerForm::toAnswer(answer); }
    template <typename Wire>
    Answer decodeAnswer(const Wire& wire) const {
        if constexpr (requires { AnswerForm::fromAnswer(wire, name); }) {
            return AnswerForm::fromAnswer(wire, name);
        } else {
            return AnswerForm::fromAnswer(wire);
        }
    }
};

}  // namespace platform
