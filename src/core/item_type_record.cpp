/*
 * Turns an ItemTypeKeys value into its name through a table that must keep the enum's order;
 * values outside it give an empty string.
 */
#include "core/item_type_record.h"

#include <cstddef>

const char* ItemTypeKeyName(ItemTypeKeys key) {
    static const char* const names[] = {"Vehicle", "Wheel", "Board", "Paint", "Scene", "GameMode", "Stunt",
                                        "LotteryChance", "CashPack", "RemoveAd", "Image", "LotteryEmpty"};
    const auto i = static_cast<size_t>(key);
    return i < sizeof(names) / sizeof(names[0]) ? names[i] : "";
}
