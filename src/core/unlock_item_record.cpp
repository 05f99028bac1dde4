/*
 * Routes match by substring, so the key "CoinAndWatchAd" also opens Coin and WatchAd; item kinds
 * must match whole.
 */
#include "core/unlock_item_record.h"

bool UnLockItemRecord::HasUnlockRoute(UnlockTypeKeys route) const {
    return unlockType.key().find(UnlockTypeKeyName(route)) != std::string::npos;
}

bool UnLockItemRecord::IsItemType(ItemTypeKeys kind) const { return itemType.key() == ItemTypeKeyName(kind); }
