// The statistics side of the cross-promotion manager: game start and install, batched shows and clicks of
// promoted games (at most one batch of each kind a minute), the first-click and each-click reports, installs of
// promoted games made from inside this game (one report a minute), broadcast shows and clicks and the game tags
// the player seems to like. Install and first-click facts are kept in the store so each is reported once.
#include <algorithm>

#include "engine/base/settings.h"
#include "engine/base/text.h"
#include "promotion/json_custom.h"
#include "promotion/promot_debug.h"
#include "promotion/promot_player_prefs.h"
#include "promotion/quillet_managers.h"
#include "promotion/server_connector.h"

namespace Quillet {

namespace {

// Spelled with capitals because these words go straight into the log lines below.
const char* BoolText(bool b) { return b ? "True" : "False"; }

// Errors with a server configured; with promotion off every request fails at once by design.
void LogFail(const std::string& line) {
    // The host is trimmed first, so a setting holding nothing but spaces counts as no server and
    // the failure is logged as an ordinary line.
    if (engine::text::Trim(engine::Settings::GetString("promotion.host")).empty()) PromotDebug::Log(line);
    else PromotDebug::LogError(line);
}

std::string AnswerText(const PromotResponseBodyBaseMessage& a) { return a.ResponeState(); }

}  // namespace

// Covers just the show and click batches; the first-click, each-click and install state is left
// alone. Zeroed send times let the next queued record go out without waiting, and emptying the
// in-sending lists lifts the block that TrySendBatch puts on a second batch.
void QuilletManagers::ResetStatisticBatches() {
    currentClickEventIds.clear();
    inSendingClickEventIds.clear();
    currentDisplayedEventIds.clear();
    inSendingDisplayedEventIds.clear();
    nextSendClickEventTime = 0;
    nextSendDisplayEventTime = 0;
}

// ---------------------------------------------------------------- start and install

void QuilletManagers::SendGameStartEventToServer() {
    // No sent flag is consulted here, so each call makes one report, unlike the install report
    // below.
    PromotDebug::Log("SendGameStartEventToServer:");
    StartRoutine(ServerConnector::SendGameStartEvent(
        bundle(), static_cast<int>(platform()),
        [](const PromotResponseBodyBaseMessage& a) { PromotDebug::Log("SendGameStartEventSuccess:" + AnswerText(a)); },
        [](const std::string& text) { LogFail("SendGameStartEventFail:" + PromotDebug::Cut(text)); }));
}

// Reports the install of this game until the server has accepted it once. Country and language
// must have been set beforehand, since both are part of the request; without them the call logs an
// error and sends nothing.
void QuilletManagers::SendGameInstalledEventToServer() {
    PromotDebug::Log(std::string("SendGameInstalledEventToServer. hasSetCountryAndLang(") +
                     BoolText(hasSetCountryAndLang) + "). ");
    if (!hasSetCountryAndLang) {
        PromotDebug::LogError("Require  Call  SetCountryAndLang Method to set require infos. before call "
                              "SendGameInstalledEventToServer");
        return;
    }
    const bool sent = PromotPlayerPrefs::hasSendInstalledEvent();
    PromotDebug::Log(std::string("SendGameInstallEventToServer.hasSendInstalledEvent:(") + BoolText(sent) + ")");
    if (sent) return;
    StartRoutine(ServerConnector::SendGameInstalledEvent(
        promotFlag.game_id, country_, lang_,
        [](const PromotResponseBodyBaseMessage& a) {
            // The flag is stored on success alone. A failed request leaves it unset, so a later
            // call tries again.
            PromotPlayerPrefs::hasSendInstalledEvent(true);
            PromotDebug::Log("SendGameInstalledEventSuccess:" + AnswerText(a));
        },
        [](const std::string& text) { LogFail("SendGameInstalledEventFail:" + PromotDebug::Cut(text)); }));
}

// ---------------------------------------------------------------- show and click batches

void QuilletManagers::QueueEventRecord(std::vector<PromotEventBodyPromotIDs>& list, const PromotGame& game,
                                       const std::vector<std::string>& resourceIds) {
    // A record without resource ids is refused, so nothing is queued for it; the caller is not
    // told and carries on.
    if (resourceIds.empty()) {
        PromotDebug::LogError(game.name + " -> Null Promot Event Resource Ids of " + game.name + ", ");
        return;
    }
    // Records are not merged: two clicks on the same game make two entries. New ones go to the
    // back, so the cut below drops the oldest. One record over the limit means one erased from the
    // front.
    list.push_back(PromotEventBodyPromotIDs{game.game_id, resourceIds});
    // Offline the list would grow for the whole run and one later body would carry all of it.
    if (list.size() > kMaxWaitingEventRecords)
        list.erase(list.begin(), list.begin() + static_cast<long>(list.size() - kMaxWaitingEventRecords));
}

// One click feeds several reports: the batched click, the install watch with the first-click and
// each-click queues, and the favourite tags. The batch is tried at once but may stay queued if the
// interval has not passed. The later steps run even when the record was refused for lack of
// resource ids.
void QuilletManagers::AddClickEvent(const PromotGame& game, const std::vector<std::string>& resourceIds) {
    QueueEventRecord(currentClickEventIds, game, resourceIds);
    TrySendClickEvents();
    // The empty broadcast id marks a click that did not come through a broadcast, which decides
    // the ids chosen in that method.
    CheckAddInnerInstallOtherAndClickEvent(game, std::string());
    SendFavoriteTagEventToServer(game);
}

void QuilletManagers::AddDisplayedEvent(const PromotGame& game, const std::vector<std::string>& resourceIds,
                                        bool sendNow) {
    QueueEventRecord(currentDisplayedEventIds, game, resourceIds);
    // With sendNow false the record just waits; it leaves with the next batch, started by a later
    // call or by CheckAutoSendDelayEvents.
    if (sendNow) TrySendDisplayedEvents();
}

namespace {

// One batch of one kind: the waiting records go out together; a failure puts them behind the records queued
// meanwhile.
void TrySendBatch(QuilletManagers& m, std::vector<PromotEventBodyPromotIDs> QuilletManagers::*waiting,
                  std::vector<PromotEventBodyPromotIDs> QuilletManagers::*sending, float QuilletManagers::*next,
                  bool clicks) {
    // A non-empty sending list means a batch is still unanswered. Both callbacks empty it, which
    // is what allows the next batch to start.
    if ((m.*waiting).empty() || !(m.*sending).empty()) return;
    const float now = static_cast<float>(QuilletManagers::NowTime());
    // With an interval of 60, a batch sent at 100 sets the next time to 160: a try at 159 is
    // turned away and one at 160 goes out.
    if (m.*next > now) return;
    // Set when the request starts, not when it is answered, so a failed batch also waits out the
    // interval before it is retried.
    m.*next = now + m.minSendEventOffsetTime;
    // The sending list must be filled before the request starts, because the failure callback
    // takes the records back from it. The waiting list is then cleared explicitly, since a
    // moved-from vector has no guaranteed content.
    m.*sending = std::move(m.*waiting);
    (m.*waiting).clear();
    // The callbacks run after this function may have returned, so they reach the manager through
    // this reference and test Get() before touching a member.
    engine::Ref<QuilletManagers> self(&m);
    const char* okName = clicks ? "SendClickEventSuccess" : "SendDisplayedEventSuccess";
    const char* failName = clicks ? "SendClickEventFail" : "SendDisplayedEventFail";
    auto ok = [self, sending, okName](const PromotResponseBodyBaseMessage& a) {
        if (QuilletManagers* q = self.Get()) (q->*sending).clear();
        PromotDebug::Log(std::string(okName) + ":" + a.ResponeState());
    };
    auto fail = [self, waiting, sending, failName](const std::string& text) {
        if (QuilletManagers* q = self.Get()) {
            auto& w = q->*waiting;
            auto& s = q->*sending;
            // Copied back before the sending list is cleared; the other way round the failed
            // records would be lost.
            w.insert(w.end(), s.begin(), s.end());
            s.clear();
            // The two lists together can exceed the limit even though each kept to it, so the cap
            // is applied again here.
            if (w.size() > QuilletManagers::kMaxWaitingEventRecords)
                w.erase(w.begin(), w.begin() + static_cast<long>(w.size() - QuilletManagers::kMaxWaitingEventRecords));
        }
        LogFail(std::string(failName) + ":" + PromotDebug::Cut(text));
    };
    m.StartRoutine(clicks ? ServerConnector::SendClickEvenst(ok, fail, m.*sending)
                          : ServerConnector::SendDisplayedEvenst(ok, fail, m.*sending));
}

}  // namespace

void QuilletManagers::TrySendClickEvents() {
    TrySendBatch(*this, &QuilletManagers::currentClickEventIds, &QuilletManagers::inSendingClickEventIds,
                 &QuilletManagers::nextSendClickEventTime, true);
}

void QuilletManagers::TrySendDisplayedEvents() {
    TrySendBatch(*this, &QuilletManagers::currentDisplayedEventIds, &QuilletManagers::inSendingDisplayedEventIds,
                 &QuilletManagers::nextSendDisplayEventTime, false);
}

// Meant to be called repeatedly: it sends batches left waiting and resumes the install reports.
void QuilletManagers::CheckAutoSendDelayEvents() {
    const float now = static_cast<float>(NowTime());
    // Batches are sent from here a full interval later than a direct try would allow. With an
    // interval of 60 and a batch sent at 100, the next time is 160; a new click may send from 160
    // on, while this check waits until the clock is past 220.
    checkAutoSendTime = now - minSendEventOffsetTime;
    if (checkAutoSendTime > nextSendClickEventTime) TrySendClickEvents();
    if (checkAutoSendTime > nextSendDisplayEventTime) TrySendDisplayedEvents();
    // A time of zero or less means no install check is due. If a report is still unanswered the
    // time stays set, so a later call picks it up.
    if (nextSendInnerInstallOtherEventTime > 0 && now >= nextSendInnerInstallOtherEventTime &&
        !nowSendInstallOtherData)
        CheckSendInnerInstallOtherEvent();
}

// ---------------------------------------------------------------- click reports

void QuilletManagers::CheckAddInnerInstallOtherAndClickEvent(const PromotGame& game, const std::string& broadcastId) {
    InnerInstallOtherRecordData* old = PromotPlayerPrefs::CheckHasRecordInnerInstallOtherClickEvent(game.game_id);
    // The watch starts for a game with no record, or again for one whose install was reported and
    // which is no longer installed, so a reinstall can be reported. A record still awaiting its
    // install is left as it is and keeps the ids of the earlier click.
    const bool arm = !old || (old->hasSendInnerInstallOther && !IsInstalled(game.url));
    PromotDebug::Log("CheckAddInnerInstallOtherAndClickEvent: GameID:(" + game.game_id + "), oldData:(" +
                     (old ? JsonCustom::ToJson(*old) : std::string("null")) + "), allowAddCheckInstallFlag:(" +
                     BoolText(arm) + ")");
    // Three outcomes: a special game carries this game's id and no account; an ordinary game
    // carries the account alone; an ordinary game clicked through a broadcast carries both.
    std::string accountId, promotGameId;
    const bool special = std::any_of(promotGamesInfo.special_games.begin(), promotGamesInfo.special_games.end(),
                                     [&](const PromotGame& g) { return g.game_id == game.game_id; });
    if (special) {
        promotGameId = promotFlag.game_id;
    } else {
        accountId = promotFlag.account_id;
        if (!broadcastId.empty()) promotGameId = promotFlag.game_id;
    }
    if (arm) {
        if (old) {
            // The stored record is changed in place, so the store has to be saved explicitly
            // afterwards.
            old->ResetValues(&game, accountId, promotGameId, broadcastId);
            PromotPlayerPrefs::SaveInnerInstallOtheRecordData();
        } else {
            PromotPlayerPrefs::AddInnerInstallOtherClickEvent(&game, accountId, promotGameId, broadcastId);
        }
    }
    InnerInstallOtherRecordData* first = PromotPlayerPrefs::CheckHasRecordInnerFirstClickEvent(game.game_id);
    // First clicks have their own record, apart from the install one. It is created once and not
    // reset here, so the report keeps the ids of the click that created it.
    if (!first) first = PromotPlayerPrefs::AddInnerFirstClickEvent(&game, accountId, promotGameId, broadcastId);
    if (first && !first->hasSendInnerFirstClick) {
        // Looks in the queue and at the report in flight, so quick repeated clicks do not queue
        // the same first click twice.
        const bool waiting =
            std::any_of(waitForSendFirstClickDatas.begin(), waitForSendFirstClickDatas.end(),
                        [&](const InnerInstallOtherRecordData& r) { return r.gameId == game.game_id; }) ||
            (nowSendFirstClickData && nowSendFirstClickData->gameId == game.game_id);
        if (!waiting) waitForSendFirstClickDatas.push_back(*first);
    }
    // Built fresh with the ids of this click and not put in the store. There is no duplicate test,
    // since repeated clicks are meant to count separately.
    InnerInstallOtherRecordData each;
    each.ResetValues(&game, accountId, promotGameId, broadcastId);
    waitForSendEachClickDatas.push_back(std::move(each));
}

// A broadcast that promotes a game with an id is handled as a click on that game, tagged with the
// broadcast id. Others are tracked by the broadcast id alone.
void QuilletManagers::SendBroadcastClickEvent(PromotResponseBroadcastInfo& broadcast) {
    if (broadcast.type_bool() && broadcast.game && !broadcast.game->game_id.empty()) {
        CheckAddInnerInstallOtherAndClickEvent(*broadcast.game, broadcast.id);
        SendFavoriteTagEventToServer(*broadcast.game);
        return;
    }
    CheckAddBroadcastClickEvent(broadcast);
}

void QuilletManagers::CheckAddBroadcastClickEvent(const PromotResponseBroadcastInfo& broadcast) {
    const std::string gameId = promotFlag.game_id;
    InnerInstallOtherRecordData* old = PromotPlayerPrefs::CheckHasRecordBroadcastFirstClickEvent(broadcast.id);
    // Unlike the install watch, an unreported record is refreshed on each click; once reported it
    // is left untouched.
    const bool arm = !old || !old->hasSendInnerFirstClick;
    PromotDebug::Log("CheckAddBroadcastClickkEvent: GameID:(" + gameId + "), oldData:(" +
                     (old ? JsonCustom::ToJson(*old) : std::string("null")) + "), allowAddCheckFlag:(" +
                     BoolText(arm) + ")");
    InnerInstallOtherRecordData* record = old;
    if (arm) {
        if (old) {
            // There is no game to pass, so the record has an empty game id. The sender later
            // relies on that to find the right store.
            old->ResetValues(nullptr, "", gameId, broadcast.id);
            PromotPlayerPrefs::SaveBroadcastFirstClickRecordData();
        } else {
            record = PromotPlayerPrefs::AddBroadcastFirstClickEvent(gameId, broadcast.id);
        }
    }
    // Without a record there is nothing to report, so neither queue is touched.
    if (!record) return;
    if (!record->hasSendInnerFirstClick) {
        auto same = [&](const InnerInstallOtherRecordData& r) {
            // The empty game id is part of the test because a click on a game through a broadcast
            // also carries a broadcast id and must not be mistaken for this one.
            return r.gameId.empty() && r.promot_broadcast_id == broadcast.id;
        };
        const bool waiting = std::any_of(waitForSendFirstClickDatas.begin(), waitForSendFirstClickDatas.end(), same) ||
                             (nowSendFirstClickData && same(*nowSendFirstClickData));
        if (!waiting) waitForSendFirstClickDatas.push_back(*record);
    }
    waitForSendEachClickDatas.push_back(*record);
}

// ---------------------------------------------------------------- first-click and each-click sender

void QuilletManagers::CheckSendFirstClickAndEachClickEvent() {
    // One report at a time; each carries its own record, so a plain broadcast's (which has no game id) counts.
    if (nowSendFirstClickData || nowSendEachClickData) return;
    // First clicks go ahead of each-click reports. One call starts at most one report and success
    // does not start the next, so the queues drain through repeated calls.
    if (!waitForSendFirstClickDatas.empty()) {
        InnerInstallOtherRecordData r = std::move(waitForSendFirstClickDatas.front());
        waitForSendFirstClickDatas.erase(waitForSendFirstClickDatas.begin());
        SendFirstClick(std::move(r));
    } else if (!waitForSendEachClickDatas.empty()) {
        InnerInstallOtherRecordData r = std::move(waitForSendEachClickDatas.front());
        waitForSendEachClickDatas.erase(waitForSendEachClickDatas.begin());
        SendEachClick(std::move(r));
    }
}

void QuilletManagers::SendFirstClick(InnerInstallOtherRecordData record) {
    // Set before the request starts, so the callbacks find the record however soon they run, and
    // no second report can begin meanwhile.
    nowSendFirstClickData = record;
    engine::Ref<QuilletManagers> self(this);
    StartRoutine(ServerConnector::SendGameInnerFirstClickEvent(
        record.GetSendGameId(), record.promot_account_id, record.promot_game_id, record.promot_broadcast_id,
        [self](const PromotResponseBodyBaseMessage& a) {
            QuilletManagers* m = self.Get();
            if (!m || !m->nowSendFirstClickData) return;
            // Copied out before the reset, which destroys the original.
            InnerInstallOtherRecordData sent = *m->nowSendFirstClickData;
            m->nowSendFirstClickData.reset();
            // The stored record is looked up again instead of being held by pointer across the
            // request. An empty game id selects the broadcast store, otherwise the game store; the
            // save below makes the same choice.
            InnerInstallOtherRecordData* stored =
                sent.gameId.empty() ? PromotPlayerPrefs::CheckHasRecordBroadcastFirstClickEvent(sent.promot_broadcast_id)
                                    : PromotPlayerPrefs::CheckHasRecordInnerFirstClickEvent(sent.gameId);
            sent.hasSendInnerFirstClick = true;
            if (stored) stored->hasSendInnerFirstClick = true;
            PromotDebug::Log("SendGameInnerFirstClickEventSuccess:" + a.ResponeState() +
                             " -> Data:" + JsonCustom::ToJson(sent));
            if (sent.gameId.empty()) PromotPlayerPrefs::SaveBroadcastFirstClickRecordData();
            else PromotPlayerPrefs::SaveInnerFirstClickRecordData();
        },
        [self](const std::string& text) {
            LogFail("SendGameInnerFirstClickEventFail:" + PromotDebug::Cut(text));
            QuilletManagers* m = self.Get();
            if (!m || !m->nowSendFirstClickData) return;
            // It stays unreported (queued again by the next click on it) and goes out as an each-click report.
            InnerInstallOtherRecordData r = std::move(*m->nowSendFirstClickData);
            // Moving the record out leaves the optional still engaged, so without this reset
            // CheckSendFirstClickAndEachClickEvent would keep returning early.
            m->nowSendFirstClickData.reset();
            m->SendEachClick(std::move(r));
        }));
}

// Used for queued clicks and for first clicks that failed. Success and failure both just free the
// slot: a failed each-click report is not queued again.
void QuilletManagers::SendEachClick(InnerInstallOtherRecordData record) {
    nowSendEachClickData = record;
    engine::Ref<QuilletManagers> self(this);
    StartRoutine(ServerConnector::SendGameInnerEachClickEvent(
        record.GetSendGameId(), record.promot_account_id, record.promot_game_id, record.promot_broadcast_id,
        [self](const PromotResponseBodyBaseMessage& a) {
            if (QuilletManagers* m = self.Get()) m->nowSendEachClickData.reset();
            PromotDebug::Log("SendGameInnerEachClickEventSuccess:" + a.ResponeState());
        },
        [self](const std::string& text) {
            if (QuilletManagers* m = self.Get()) m->nowSendEachClickData.reset();
            LogFail("SendGameInnerEachClickEventFail:" + PromotDebug::Cut(text));
        }));
}

// ---------------------------------------------------------------- installed from inside this game

void QuilletManagers::CheckSendInnerInstallOtherEvent() {
    // Switches the timed check off; it is set again below if a report starts. A scan that finds
    // nothing new therefore ends the series.
    nextSendInnerInstallOtherEventTime = -1;
    if (nowSendInstallOtherData) return;
    for (const InnerInstallOtherRecordData& r : PromotPlayerPrefs::GetInnerInstallOtherRecordData()) {
        // Passes over games already reported and those clicked but not installed yet.
        if (r.hasSendInnerInstallOther || !IsInstalled(r.gameUrl)) continue;
        // A copy is kept so the success callback knows which game was reported without holding a
        // reference into the store.
        nowSendInstallOtherData = r;
        // Arms the check for the next game. With an interval of 60 and three newly installed
        // games, prompt answers give reports at about 100, 160 and 220.
        nextSendInnerInstallOtherEventTime = static_cast<float>(NowTime()) + minSendEventOffsetTime;
        engine::Ref<QuilletManagers> self(this);
        StartRoutine(ServerConnector::SendGameInnerInstallOtherEvent(
            r.GetSendGameId(), r.promot_account_id, r.promot_game_id, r.promot_broadcast_id,
            [self](const PromotResponseBodyBaseMessage& a) {
                QuilletManagers* m = self.Get();
                if (!m || !m->nowSendInstallOtherData) {
                    PromotDebug::Log("SendInnerInstallOtherEventSuccess. nowSendInstallOtherData shouldn't been null "
                                     "value");
                    return;
                }
                // Found again by game id; marking it here is what makes later scans skip it.
                if (InnerInstallOtherRecordData* stored =
                        PromotPlayerPrefs::CheckHasRecordInnerInstallOtherClickEvent(m->nowSendInstallOtherData->gameId))
                    stored->hasSendInnerInstallOther = true;
                m->nowSendInstallOtherData.reset();
                PromotPlayerPrefs::SaveInnerInstallOtheRecordData();
                PromotDebug::Log("SendInnerInstallOtherEventSuccess:" + a.ResponeState());
            },
            [self](const std::string& text) {
                // The stored record stays unmarked, so the check armed above finds the same game
                // again and retries it.
                if (QuilletManagers* m = self.Get()) m->nowSendInstallOtherData.reset();
                LogFail("SendInnerInstallOtherEventFail:" + PromotDebug::Cut(text));
            }));
        // One report per call: the remaining games wait for the next timed check.
        return;
    }
}

// ---------------------------------------------------------------- broadcasts and tags

void QuilletManagers::SendBroadcastDisplayEvent(const PromotResponseBroadcastInfo& broadcast) {
    StartRoutine(ServerConnector::SendBroadcastDisplayEvent(
        promotFlag.game_id, broadcast.id,
        [](const PromotResponseBodyBaseMessage& a) {
            PromotDebug::Log("SendBroadcastDisplayEventSuccess:" + a.ResponeState());
        },
        [](const std::string& text) { LogFail("SendBroadcastDisplayEventEventFail:" + PromotDebug::Cut(text)); }));
}

// Tells the server which tags the clicked game carries. The tags come from that game, but the id
// sent is the running game's, since it is the player here whose taste is recorded.
void QuilletManagers::SendFavoriteTagEventToServer(const PromotGame& game) {
    std::vector<std::string> tags = game.GetTagIds();
    // A game without tags would give an empty report, so no request is made.
    if (tags.empty()) {
        PromotDebug::Log("SendFavoriteTagEventToServer:, GameID:(" + game.game_id + ") didn't contain any tags ");
        return;
    }
    PromotDebug::Log("SendFavoriteTagEventToServer:, runging GameID:(" + promotFlag.game_id + ")");
    StartRoutine(ServerConnector::SendGameFavoriteTagEventEvent(
        promotFlag.game_id, std::move(tags),
        [](const PromotResponseBodyBaseMessage& a) {
            PromotDebug::Log("SendFavoriteTagEventSuccess:" + a.ResponeState());
        },
        [](const std::string& text) { LogFail("SendFavoriteTagEventFail:" + PromotDebug::Cut(text)); }));
}

}  // namespace Quillet
