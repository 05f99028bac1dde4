/*
 * Turns a route into its key text; a value outside the enumerators gives an empty string, not
 * null.
 */
#include "core/unlock_type_record.h"

const char* UnlockTypeKeyName(UnlockTypeKeys key) {
    switch (key) {
        case UnlockTypeKeys::Coin: return "Coin";
        case UnlockTypeKeys::WatchAd: return "WatchAd";
        case UnlockTypeKeys::CoinAndWatchAd: return "CoinAndWatchAd";
        case UnlockTypeKeys::Tip: return "Tip";
    }
    return "";
}

