/*
 * Picks a call entry's picture and tint by searching its lower-cased Russian direction titles for
 * known words. The picture depends on the first title alone, while success is judged over all
 * titles, so a failure word in a later one still turns an outgoing or conference picture red.
 */
#include "app/features/history/screens/history_call_icon.h"

#include <QString>

#include "app/core/logging/app_log.h"
#include "app/core/logging/excerpt.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/design.h"

namespace corvala {
namespace {

QString lowered(const std::string& title) { return QString::fromStdString(title).toLower(); }

}  // namespace

// An entry without direction titles counts as successful, since the loop finds nothing to object
// to.
bool isSuccessFull(const nimbo::CallHistory& entry) {
    for (const auto& item : entry.direction) {
        if (lowered(item.title).contains(QStringLiteral("неудачный"))) return false;
    }
    return true;
}

CallTypeIcon getCallTypeIcon(const nimbo::CallHistory& entry) {
    const auto& colours = styles::DesignStorage::colors();
    const auto& x16 = icons::IconStorage::x16();
    if (entry.direction.empty()) return {x16.number_unknown(), colours.nearBlack()};
    const QString title = lowered(entry.direction.front().title);
    const auto has = [&title](const char* word) { return title.contains(QString::fromUtf8(word)); };
    const QColor failed = colours.red();
    // The first matching word wins, so a title with both the missed and the incoming word gets the
    // red tint, not the green one.
    if (has("пропущенный")) return {x16.history_incoming(), failed};
    if (has("исходящий")) return {x16.history_outgoing(), isSuccessFull(entry) ? colours.green() : failed};
    if (has("входящий")) return {x16.history_incoming(), colours.green()};
    if (has("голосовая")) return {x16.voicemail(), std::nullopt};
    if (has("групповой")) return {x16.history_group_incoming(), colours.darkBlue()};
    if (has("конференция")) {
        return {x16.history_conference(), isSuccessFull(entry) ? colours.darkBlue() : failed};
    }
    logging::appLog().debug("History: unknown direction string -> " + logging::excerpt(title.toStdString()));
    return {x16.number_unknown(), colours.nearBlack()};
}

}  // namespace corvala
