#include "partner/basketball/BasketballUnsentBoxscore.h"

#include "partner/GameDataObject.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

namespace {
constexpr qsizetype kMaxGameNameLength = 120;

// Letters, digits and a few harmless marks stay; every other character (a
// slash, a control character, a colon...) becomes a hyphen, and runs of them
// one hyphen. Leading dots and hyphens go, so the name is never hidden, and
// hyphens left at the end.
QString unsentPlainName(const QString& text) {
    QString name;
    for (const QChar c : text) {
        const bool keep = c.isLetterOrNumber() || c == ' ' || c == '.' || c == ',' || c == '_' || c == '(' || c == ')';
        if (keep)
            name += c;
        else if (!name.endsWith('-'))
            name += '-';
    }
    name = name.simplified();
    while (!name.isEmpty() && (name.front() == '.' || name.front() == '-' || name.front() == ' ')) name.remove(0, 1);
    name.truncate(kMaxGameNameLength);
    while (!name.isEmpty() && (name.back() == '-' || name.back() == ' ')) name.chop(1);
    return name;
}

QString unsentStem(const GameDataObject& game) {
    const QString name = unsentPlainName(QStringLiteral("%1 %2").arg(game.gameName(), game.gameDate));
    return (name.isEmpty() ? QStringLiteral("Basketball game") : name) + QStringLiteral(" boxscore");
}
}  // namespace

QString BasketballUnsentBoxscore::fileNameFor(const GameDataObject& game) {
    return unsentStem(game) + QStringLiteral(".json");
}

Result<QString> BasketballUnsentBoxscore::save(const QJsonObject& boxscore, const GameDataObject& game,
                                               const QString& folder) {
    if (!AppPaths::ensureDir(folder))
        return Result<QString>::failure(QStringLiteral("The folder %1 could not be made.").arg(folder));
    QString path = QDir(folder).filePath(fileNameFor(game));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1 %2.json").arg(unsentStem(game), QString::number(n)));
    const Result<> written = AtomicFile::write(path, QJsonDocument(boxscore).toJson(QJsonDocument::Indented));
    if (!written) return Result<QString>::failure(written.errorText());
    return path;
}
