#pragma once
#include "partner/GameDataObject.h"
#include "partner/StrovikApiScheduleDelegate.h"
#include "partner/StrovikHttp.h"
#include "partner/StrovikServiceConfig.h"
#include "platform/Scheduler.h"
#include "platform/Result.h"

#include <QDateTime>
#include <QJsonObject>
#include <QLocale>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QNetworkAccessManager;

// The game-schedule client of the statistics service: an event's schedule
// with its stream settings, one game, and adding, updating and deleting a
// game. The wizard sets the identifiers and the token (taken from the
// statistics client's log-in) before each request. Each request reports to
// the delegate once, on the GUI thread; without a configured service every
// request reports that and sends nothing. GUI thread.
class StrovikApiSchedule final : public QObject {
    Q_OBJECT
public:
    // The scheduler times each request's total deadline.
    StrovikApiSchedule(Result<StrovikServiceConfig> config, QNetworkAccessManager& network,
                       Scheduler& scheduler = Scheduler::main(), QObject* parent = nullptr);

    // Not owned; the delegate clears it before it goes away.
    void setDelegate(StrovikApiScheduleDelegate* delegate) { m_delegate = delegate; }
    StrovikApiScheduleDelegate* delegate() const { return m_delegate; }

    QString accessToken;
    std::optional<QString> sportId;
    std::optional<QString> organizationId;
    std::optional<QString> eventId;
    std::optional<QString> provider = QStringLiteral("vardlo");
    QString gameDate;  // held for the caller

    void showEventSchedule();
    void getAllGamesInSchedule();
    void getGameInSchedule(const QString& gameId);
    void addGameToSchedule();
    // Sent to the game's `gameNumber`.
    void updateGameInSchedule(const GameDataObject& game);
    void deleteGameInSchedule(const QString& gameId);
    // Gives up the requests still running (the user cancelled); none reports.
    void cancelRequests() { m_http.cancelAll(); }

    // The body of a new game: now, in the given calendar language.
    static QJsonObject jsonDictionaryForNewGame(const QDateTime& now = QDateTime::currentDateTime(),
                                                const QLocale& locale = QLocale::system());

    static constexpr const char* kRequiredPropertyText = "ERROR: Required property in BroadcastSchedule not set.";

private:
    using Success = std::function<void(const QJsonObject& data)>;
    void request(QByteArray method, const QString& path, bool scheduleQuery, std::optional<QByteArray> body,
                 const QString& failureFormat, Success success);
    QList<QPair<QString, QString>> commonQuery() const;
    bool requiredPropertiesSet() const;
    void parseScheduleJsonData(const QJsonObject& data);
    void reportError(const QString& text);
    void report(StrovikScheduleResponseType type, const StrovikScheduleList& list);

    Result<StrovikServiceConfig> m_config;
    StrovikHttp m_http;
    StrovikApiScheduleDelegate* m_delegate = nullptr;
};
