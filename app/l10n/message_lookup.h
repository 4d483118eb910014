#pragma once

#include <QObject>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "app/l10n/language.h"
#include "app/l10n/message_pattern.h"

namespace l10n {

// The window's language for the message catalogue. Every accessor of
// CorvalaLocalizations asks it for its text at the moment it is called, so one
// load switches every text at once; screens connect to languageChanged to
// re-read the texts they show. It starts as English, so a text read before the
// first load is the English one. Only the GUI thread uses it.
class MessageLookup : public QObject {
    Q_OBJECT

public:
    // A lookup as a window starts with. The program uses instance(); tests
    // make their own to start from that state.
    MessageLookup() = default;

    static MessageLookup& instance();

    // Makes a locale's language the window's. Texts come from the table that
    // the canonical locale name resolves to, and are English when it resolves
    // to none (German, "C", an empty name). The canonical name also becomes
    // the default language of date and number formats, whether or not the
    // catalogue has texts for it.
    void load(const QString& languageCode, const QString& countryCode = {});

    Language language() const { return language_; }
    // How many loads this lookup has made, each resetting QLocale's default;
    // a window makes one per switch of language.
    std::uint64_t loads() const { return loads_; }
    // The canonical locale name of the last load; "en_US" before the first.
    QString defaultLanguage() const;

    QString text(QStringView english, QStringView russian) const;
    QString text(MessagePattern english, MessagePattern russian,
                 std::initializer_list<QString> arguments) const;

signals:
    // The loaded locale name changed: texts and date formats may read differently.
    void languageChanged();

private:
    Language language_ = Language::english;
    std::uint64_t loads_ = 0;
    std::optional<QString> defaultLanguage_;
};

}  // namespace l10n
