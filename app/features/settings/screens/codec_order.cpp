/*
 * Pure functions on codec lists that take the list by value and return a new order, so the
 * caller's vector stays as it was while the codec records themselves are shared.
 */
#include "app/features/settings/screens/codec_order.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace corvala::settings_pages {

QString getCodecName(std::string_view codecId) {
    // Without a "/" find gives npos, and substr then takes the whole id.
    const auto name = codecId.substr(0, codecId.find('/'));
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toUpper();
}

std::vector<std::shared_ptr<AppCodec>> codecsInListOrder(std::vector<std::shared_ptr<AppCodec>> stored) {
    // Nulls go first, so count covers real codecs only and the loop can dereference each entry.
    std::erase(stored, nullptr);
    const auto count = static_cast<std::int64_t>(stored.size());
    std::vector<bool> taken(stored.size(), false);
    std::vector<std::pair<std::int64_t, std::shared_ptr<AppCodec>>> keyed;
    for (std::int64_t index = 0; index < count; ++index) {
        const auto& codec = stored[static_cast<std::size_t>(index)];
        const auto position = codec->newPosition;
        const bool placed = position >= 0 && position < count && !taken[static_cast<std::size_t>(position)];
        if (placed) taken[static_cast<std::size_t>(position)] = true;
        // Keys from count upwards sort behind every valid position and stay unique. Positions 1,
        // 1, 0, 9 give the keys 1, 5, 0, 7, so the order becomes third, first, second, fourth.
        keyed.emplace_back(placed ? position : count + index, codec);
    }
    std::ranges::sort(keyed, {}, &std::pair<std::int64_t, std::shared_ptr<AppCodec>>::first);
    std::vector<std::shared_ptr<AppCodec>> ordered;
    for (auto& [key, codec] : keyed) ordered.push_back(std::move(codec));
    return ordered;
}

std::vector<std::shared_ptr<AppCodec>> afterDrop(std::vector<std::shared_ptr<AppCodec>> shown, int from, int to) {
    // The moved row no longer counts above its target.
    if (from < to) --to;
    // at throws for a from outside the list, before erase could use it. Moving A in A B C D from 0
    // to 3 lowers the target to 2 and gives B C A D.
    auto moved = shown.at(static_cast<std::size_t>(from));
    shown.erase(shown.begin() + from);
    shown.insert(shown.begin() + std::clamp(to, 0, static_cast<int>(shown.size())), std::move(moved));
    return shown;
}

}  // namespace corvala::settings_pages
