#!/usr/bin/env python3
"""Generates CorvalaLocalizations from the message catalogue (messages.toml).

Every key becomes one accessor; a parameterised message takes typed arguments
in the catalogue's order. The patterns are split into literal pieces and
argument slots here, so the program never parses a pattern at run time and an
argument is always inserted as it is.

The catalogue is checked first and nothing is written when it is wrong: a key
without an English or a Russian text, a placeholder that does not match the
key's arguments, a Russian text whose placeholders differ from the English
one, or a character that a reader cannot see written raw instead of escaped.
Every fault found is printed and the exit status is 1, which stops the build.
"""

import argparse
import re
import sys
import tomllib
import unicodedata
from pathlib import Path

# Code and name of each language, in the order the accessors take their texts.
LANGUAGES = (("en", "English"), ("ru", "Russian"))
KINDS = {
    "integer": ("qint64 {name}", "QString::number({name})"),
    "text": ("const QString& {name}", "{name}"),
    "value": ("const MessageValue& {name}", "{name}.text()"),
}
MAX_ARGUMENTS = 3
IDENTIFIER = re.compile(r"[A-Za-z][A-Za-z0-9]*")
PLACEHOLDER = re.compile(r"\{([0-9]+)\}")
# Names that an accessor or an argument may not take: C++ keywords that fit
# IDENTIFIER, and the members that CorvalaLocalizations has besides the keys.
RESERVED = {
    "alignas", "alignof", "and", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
    "catch", "char", "class", "compl", "concept", "const", "consteval", "constexpr",
    "constinit", "continue", "decltype", "default", "delete", "do", "double", "else", "enum",
    "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline",
    "int", "long", "mutable", "namespace", "new", "noexcept", "not", "nullptr", "operator",
    "or", "private", "protected", "public", "register", "requires", "return", "short",
    "signed", "sizeof", "static", "struct", "switch", "template", "this", "throw", "true",
    "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void",
    "volatile", "while", "xor", "load",
}


class Message:
    def __init__(self, key, arguments, patterns):
        self.key = key
        self.arguments = arguments  # [(kind, name)]
        self.patterns = patterns  # {"en": [piece]}, piece: str or argument index from 0


def invisible(character):
    return character != " " and unicodedata.category(character)[0] in "ZC"


def check_raw_text(text, faults):
    for number, line in enumerate(text.split("\n"), start=1):
        for character in line:
            if invisible(character):
                faults.append(
                    f"line {number}: U+{ord(character):04X} ({unicodedata.name(character, 'unnamed')})"
                    f" written raw; write it as \\u{ord(character):04X}")


def split_pattern(pattern):
    """Splits a pattern into literal pieces and argument numbers; None on a stray brace."""
    pieces, position = [], 0
    for match in PLACEHOLDER.finditer(pattern):
        literal = pattern[position:match.start()]
        if "{" in literal or "}" in literal:
            return None
        if literal:
            pieces.append(literal)
        pieces.append(int(match.group(1)))
        position = match.end()
    rest = pattern[position:]
    if "{" in rest or "}" in rest:
        return None
    if rest:
        pieces.append(rest)
    return pieces


def placeholders(pieces):
    return sorted(piece for piece in pieces if isinstance(piece, int))


def describe(numbers):
    return ", ".join(f"{{{number}}}" for number in numbers) or "none"


def read_arguments(key, entry, faults):
    declared = entry.get("args", [])
    if not isinstance(declared, list) or len(declared) > MAX_ARGUMENTS:
        faults.append(f"[{key}]: args must be a list of at most {MAX_ARGUMENTS} \"kind name\" texts")
        return None
    arguments = []
    for argument in declared:
        parts = argument.split(" ") if isinstance(argument, str) else []
        if len(parts) != 2 or parts[0] not in KINDS:
            faults.append(f"[{key}]: argument {argument!r} is not \"kind name\" with kind "
                          + ", ".join(KINDS))
            return None
        kind, name = parts
        if not IDENTIFIER.fullmatch(name) or name in RESERVED or name in (n for _, n in arguments):
            faults.append(f"[{key}]: argument name {name!r} is not a free identifier")
            return None
        arguments.append((kind, name))
    return arguments


def read_message(key, entry, faults):
    if not isinstance(entry, dict):
        faults.append(f"{key}: not a table of its own")
        return None
    if not IDENTIFIER.fullmatch(key) or key in RESERVED:
        faults.append(f"[{key}]: a key must be letters and digits, starting with a letter, and no C++ keyword")
    unknown = set(entry) - {"args"} - {code for code, _ in LANGUAGES}
    if unknown:
        faults.append(f"[{key}]: unknown field(s) " + ", ".join(sorted(unknown)))
    arguments = read_arguments(key, entry, faults)
    expected = list(range(1, len(arguments) + 1)) if arguments is not None else None
    patterns = {}
    for code, language in LANGUAGES:
        text = entry.get(code)
        if not isinstance(text, str):
            faults.append(f"[{key}]: the {language} text ({code}) is missing")
            continue
        pieces = split_pattern(text)
        if pieces is None:
            faults.append(f"[{key}]: the {language} text has a brace that is not a placeholder {{1}} to {{{MAX_ARGUMENTS}}}")
            continue
        patterns[code] = pieces
    english = patterns.get("en")
    if expected is not None and english is not None and placeholders(english) != expected:
        faults.append(f"[{key}]: the English text uses {describe(placeholders(english))}"
                      f" but the key has {len(expected)} argument(s); each must be used once")
    russian = patterns.get("ru")
    if english is not None and russian is not None and placeholders(russian) != placeholders(english):
        faults.append(f"[{key}]: the Russian text uses {describe(placeholders(russian))}"
                      f" but the English text uses {describe(placeholders(english))}")
    if arguments is None or len(patterns) != len(LANGUAGES):
        return None
    for code in patterns:
        patterns[code] = [piece - 1 if isinstance(piece, int) else piece for piece in patterns[code]]
    return Message(key, arguments, patterns)


def read_catalogue(path):
    faults = []
    try:
        text = path.read_text(encoding="utf-8")
    except UnicodeDecodeError as error:
        return None, [f"not UTF-8: {error}"]
    check_raw_text(text, faults)
    try:
        document = tomllib.loads(text)
    except tomllib.TOMLDecodeError as error:
        return None, faults + [str(error)]
    messages = [read_message(key, entry, faults) for key, entry in document.items()]
    if not messages:
        faults.append("the catalogue has no keys")
    return messages, faults


def cpp_string(text):
    out = []
    for character in text:
        if character in '"\\':
            out.append("\\" + character)
        elif invisible(character):
            out.append(f"\\U{ord(character):08X}" if ord(character) > 0xFFFF else f"\\u{ord(character):04X}")
        else:
            out.append(character)
    return 'u"' + "".join(out) + '"'


def parameters(message):
    return ", ".join(KINDS[kind][0].format(name=name) for kind, name in message.arguments)


def pieces_array(name, pieces):
    items = ", ".join(f"{{{cpp_string(piece)}}}" if isinstance(piece, str) else f"{{{{}}, {piece}}}"
                      for piece in pieces)
    return f"    static constexpr MessagePiece {name}[] = {{{items}}};\n"


BANNER = "// Generated from app/core/l10n/messages.toml by app/core/l10n/generate_localizations.py. Do not edit.\n"


def header(messages):
    accessors = "".join(f"    QString {m.key}({parameters(m)}) const;\n" for m in messages)
    return f"""{BANNER}#pragma once

#include <QString>

#include "app/core/l10n/message_lookup.h"

namespace l10n {{

// The texts of the message catalogue in the window's current language, one
// accessor per message key. An instance is only a handle: each accessor reads
// the language when it is called, so every instance gives the same text.
// Instances come only from a load: the window's come from its textsProvider
// handle (app/session/instance/instance_handles.h), which code reads or is
// given as a value, and which follows a change of language.
class CorvalaLocalizations {{
public:
    // Makes the language of a locale the window's language (see
    // MessageLookup::load) and returns its texts.
    static CorvalaLocalizations load(const QString& languageCode, const QString& countryCode = {{}});

{accessors}
private:
    CorvalaLocalizations() = default;
}};

}}  // namespace l10n
"""


def accessor_body(message):
    english, russian = (message.patterns[code] for code, _ in LANGUAGES)
    if not message.arguments:
        return f"    return MessageLookup::instance().text({cpp_string(english[0] if english else '')}, " \
               f"{cpp_string(russian[0] if russian else '')});\n"
    arguments = ", ".join(KINDS[kind][1].format(name=name) for kind, name in message.arguments)
    return (pieces_array("english", english) + pieces_array("russian", russian)
            + f"    return MessageLookup::instance().text(english, russian, {{{arguments}}});\n")


def source(messages, header_include):
    accessors = "".join(
        f"\nQString CorvalaLocalizations::{m.key}({parameters(m)}) const {{\n{accessor_body(m)}}}\n"
        for m in messages)
    return f"""{BANNER}#include "{header_include}"

namespace l10n {{

CorvalaLocalizations CorvalaLocalizations::load(const QString& languageCode, const QString& countryCode) {{
    MessageLookup::instance().load(languageCode, countryCode);
    return CorvalaLocalizations();
}}
{accessors}
}}  // namespace l10n
"""


def accessor_table(messages, header_include):
    samples = {"integer": "samples.integer({i})", "text": "samples.text({i})", "value": "samples.value({i})"}
    rows = []
    for m in messages:
        kinds = ", ".join(f'"{kind}"' for kind, _ in m.arguments)
        call = ", ".join(samples[kind].format(i=i) for i, (kind, _) in enumerate(m.arguments))
        parameter = "const Samples& samples" if m.arguments else "const Samples&"
        rows.append(f'        {{"{m.key}", {{{kinds}}}, [](const l10n::CorvalaLocalizations& texts, {parameter}) {{\n'
                    f"             return texts.{m.key}({call});\n"
                    f"         }}}},\n")
    return f"""{BANNER}// Every accessor of CorvalaLocalizations by its key, so that tests can call
// each one with sample arguments of its kinds.
#include "tests/app/core/l10n/catalogue_accessors.h"

#include "{header_include}"

const std::vector<CatalogueAccessor>& catalogueAccessors() {{
    static const std::vector<CatalogueAccessor> accessors = {{
{"".join(rows)}    }};
    return accessors;
}}
"""


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    if not path.exists() or path.read_text(encoding="utf-8") != text:
        path.write_text(text, encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("catalogue", type=Path)
    parser.add_argument("--header", type=Path, help="CorvalaLocalizations header to write")
    parser.add_argument("--source", type=Path, help="CorvalaLocalizations source to write")
    parser.add_argument("--accessor-table", type=Path, help="table of every accessor for the tests")
    parser.add_argument("--include", default="app/core/l10n/corvala_localizations.h",
                        help="how the source includes the header")
    options = parser.parse_args()

    messages, faults = read_catalogue(options.catalogue)
    if faults:
        for fault in faults:
            print(f"{options.catalogue.name}: {fault}", file=sys.stderr)
        return 1
    if options.header:
        write(options.header, header(messages))
    if options.source:
        write(options.source, source(messages, options.include))
    if options.accessor_table:
        write(options.accessor_table, accessor_table(messages, options.include))
    return 0


if __name__ == "__main__":
    sys.exit(main())
