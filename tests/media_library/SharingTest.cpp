// Score sharing through the desktop's channels: what each setting shares,
// that every link decodes back to exactly what was meant (also for team
// names full of delimiters), and that snapshots are saved, never over a file.
#include "media_library/Sharing.h"

#include "app/Settings.h"
#include "live/AccountShareText.h"
#include "live/LiveStreamAccountLink.h"
#include "media_library/ShareLinks.h"
#include "media_library/ShareSheetController.h"
#include "media_library/ShareTexts.h"
#include "media_library/SnapshotFile.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

// A decoded link: its address part and its fields, read as RFC 3986 and
// RFC 6068 say, independently of how the links were built.
struct DecodedLink {
    QString scheme;
    QByteArray address;  // everything before "?" after the scheme, still encoded (mailto: the recipients)
    // Keyed by the percent-decoded name; a repeated name keeps only its last value, which is why
    // fieldCount counts pairs on its own.
    std::map<QString, QString> fields;
    int fieldCount = 0;
};

// Only %XX escapes are undone, so a "+" stays a "+"; the bytes are then read as UTF-8.
QString percentDecoded(const QByteArray& part) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
}

// Splits the encoded form at the first ":" for the scheme, then at the first "?" for the query,
// then splits the query at each "&" and each pair at its first "=". Example:
// "mailto:a%40b?subject=x&body=y" gives scheme "mailto", address "a%40b" and two fields.
DecodedLink decode(const QUrl& url) {
    const QByteArray encoded = url.toEncoded();
    DecodedLink out;
    const qsizetype colon = encoded.indexOf(':');
    out.scheme = QString::fromLatin1(encoded.left(colon));
    const QByteArray rest = encoded.mid(colon + 1);
    const qsizetype question = rest.indexOf('?');
    out.address = question < 0 ? rest : rest.left(question);
    // With no query, fields stays empty and fieldCount stays 0.
    if (question < 0) return out;
    for (const QByteArray& pair : rest.mid(question + 1).split('&')) {
        const qsizetype equals = pair.indexOf('=');
        out.fields[percentDecoded(pair.left(equals))] = percentDecoded(pair.mid(equals + 1));
        ++out.fieldCount;
    }
    return out;
}

// RFC 6068: the recipients are the address part split at ",", the body's line breaks are CRLF.
QStringList mailRecipients(const DecodedLink& link) {
    QStringList out;
    for (const QByteArray& address : link.address.split(',')) out << percentDecoded(address);
    // Splitting an empty address gives one empty entry, so that case is checked apart and returns
    // no recipients at all.
    return link.address.isEmpty() ? QStringList() : out;
}
QString mailBody(const DecodedLink& link) {
    // at() throws when there is no body field, so a mail link without a body fails the test by
    // exception rather than comparing as empty text.
    return QString(link.fields.at("body")).replace("\r\n", "\n");
}

// No byte of a link may be outside printable ASCII, or be a delimiter that
// ends the link early ("#", " ").
void expectOnlySafeBytes(const QUrl& url) {
    // A byte of 0x80 or above fails the range check whether char is signed (it is negative) or
    // unsigned (it is above 0x7e).
    for (const char c : url.toEncoded()) {
        EXPECT_TRUE(c > 0x20 && c < 0x7f) << url.toEncoded().toStdString();
        EXPECT_NE(c, '#') << url.toEncoded().toStdString();
    }
}

// Each list gathers, in call order, what one service callback received; the tests clear everything
// with rec = {} between cases.
struct Recorded {
    QStringList copiedTexts;
    QList<QImage> copiedImages;
    QList<QUrl> opened;
    QStringList toasts;  // "title: message"
    QStringList alerts;  // "title: message"
    QList<std::pair<QString, QImage>> sheets;
    QList<LiveStreamAccount> accounts;
};

class SharingFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Declared after dir, so dir's path already exists when this member and folder are initialised
    // from it.
    UserDefaults defaults{QDir(dir.path()).filePath("defaults.plist")};
    MemorySecretStore secrets;
    Settings settings{defaults, secrets, Settings::Probes{[] { return false; }, [] { return false; }}};
    Recorded rec;
    // The value openUrl hands back to Sharing; setting it false makes every link fail to open.
    bool browserOpens = true;
    QString folder = QDir(dir.path()).filePath("Pictures/Vardlo");
    // A fixed clock, so the names of saved snapshots can be predicted exactly.
    QDateTime now{QDate(2026, 5, 2), QTime(19, 30, 5)};

    // Every callback captures the fixture; withSheet or withAccount set to false leaves that
    // callback unset, which makes Sharing take another path, as the account test shows with the
    // clipboard.
    Sharing::Services services(bool withSheet = true, bool withAccount = true) {
        Sharing::Services s;
        s.openUrl = [this](const QUrl& url) {
            rec.opened << url;
            return browserOpens;
        };
        s.copyText = [this](const QString& text) { rec.copiedTexts << text; };
        s.copyImage = [this](const QImage& image) { rec.copiedImages << image; };
        s.toast = [this](const QString& message, const QString& title) { rec.toasts << title + ": " + message; };
        s.alert = [this](const QString& title, const QString& message) { rec.alerts << title + ": " + message; };
        s.snapshotFolder = [this] { return folder; };
        s.now = [this] { return now; };
        if (withSheet)
            s.presentShareSheet = [this](const QString& text, const QImage& image) { rec.sheets.append({text, image}); };
        if (withAccount) s.shareAccount = [this](const LiveStreamAccount& account) { rec.accounts << account; };
        return s;
    }

    // Service and option are cast from plain ints, so values outside the enums reach Sharing as
    // they are; the photo size is always 480, which turns a 1920×1080 picture into 480×270.
    void configure(int service, int option, const QString& message, const QString& url,
                   const QString& contacts = "ann@example.com") {
        settings.setSharingService(static_cast<SharingService>(service));
        settings.setSharingOption(static_cast<SharingOption>(option));
        settings.setSharingMessage(message);
        settings.setSharingUrl(url);
        settings.setSharingContactList(contacts);
        settings.setSharingPhotoSize(480);
    }

    // Counts only .png files directly inside folder, not in its subfolders.
    QStringList snapshotsSaved() const { return QDir(folder).entryList({"*.png"}, QDir::Files); }
};

QImage picture(QSize size = {1920, 1080}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image;
}

constexpr const char* kScore = "Hawks 3 - Owls 2";
constexpr const char* kLink = "https://vardlo.example/live?game=7";

}  // namespace

// Every option × message × link × snapshot, through every service: the text
// the channel carries, the link where it belongs, the snapshot only where
// the option asks for one and a picture came.
TEST_F(SharingFixture, EachSettingSharesItsTextLinkAndSnapshotThroughEachService) {
    struct TextCase {
        const char* name;
        int option;
        QString message;
        QString shareText;  // scoreMessage
        bool snapshotWanted;
    } const texts[] = {
        {"score only, message", 0, "Final:", "Final: Hawks 3 - Owls 2", false},
        {"score only, no message: the score after one blank", 0, "", " Hawks 3 - Owls 2", false},
        {"photo only, message", 1, "Final:", "Final:", true},
        {"photo only, no message", 1, "", "", true},
        {"score and photo, message", 2, "Final:", "Final: Hawks 3 - Owls 2", true},
        {"score and photo, no message", 2, "", " Hawks 3 - Owls 2", true},
        {"neither, message", 3, "Final:", "Final:", false},
        {"neither, no message", 3, "", "", false},
    };
    // 8 text cases × link or none × picture or none × 5 services gives 160 runs, each traced by
    // name.
    for (const TextCase& t : texts) {
        for (const bool withUrl : {false, true}) {
            for (const bool withPicture : {false, true}) {
                for (int service = 0; service <= 4; ++service) {
                    SCOPED_TRACE(QString("%1, url %2, picture %3, service %4")
                                     .arg(t.name)
                                     .arg(withUrl)
                                     .arg(withPicture)
                                     .arg(service)
                                     .toStdString());
                    // Clears the records and the snapshot folder for each run, so the counts below
                    // belong to this run alone.
                    rec = {};
                    QDir(folder).removeRecursively();
                    const QString url = withUrl ? kLink : "";
                    // The contact list has blanks and an empty entry; the toast and the mail
                    // recipients expect just the two addresses.
                    configure(service, t.option, t.message, url, " ann@example.com, ,bob@example.com ");
                    Sharing sharing(nullptr, settings, services());
                    sharing.sendScore(kScore, withPicture ? picture() : QImage());
                    // A snapshot is expected only when the option asks for one and a picture was
                    // passed in.
                    const bool snapshot = t.snapshotWanted && withPicture;

                    EXPECT_EQ(sharing.scoreMessage(), t.shareText);
                    // 1920×1080 fitted into a 480 square with its aspect kept gives 480×270; with
                    // no snapshot the image is null and its size is 0×0.
                    EXPECT_EQ(sharing.scoreImage().size(), snapshot ? QSize(480, 270) : QSize(0, 0));
                    EXPECT_TRUE(rec.alerts.isEmpty()) << rec.alerts.join("|").toStdString();
                    // Snapshots go to a file for every channel but the share sheet, which offers them itself.
                    EXPECT_EQ(snapshotsSaved().size(), snapshot && service != 4 ? 1 : 0);
                    // In native separators, because the messages that name the saved file are
                    // compared against this form.
                    const QString savedPath = snapshotsSaved().isEmpty()
                                                  ? QString()
                                                  : QDir::toNativeSeparators(QDir(folder).filePath(snapshotsSaved()[0]));
                    if (!savedPath.isEmpty()) {
                        EXPECT_EQ(QImage(QDir(folder).filePath(snapshotsSaved()[0])).size(), QSize(480, 270));
                    }

                    switch (service) {
                    case 0:  // text message: the clipboard, the link on its own line
                        ASSERT_EQ(rec.copiedTexts.size(), 1);
                        // With a link, the link follows the text after one line feed; without one,
                        // the text is copied unchanged.
                        EXPECT_EQ(rec.copiedTexts[0], withUrl ? t.shareText + "\n" + kLink : t.shareText);
                        EXPECT_TRUE(rec.opened.isEmpty());
                        ASSERT_EQ(rec.toasts.size(), 1);
                        EXPECT_TRUE(rec.toasts[0].startsWith("Copied: ")) << rec.toasts[0].toStdString();
                        // The toast lists the trimmed recipients joined by ", ", so the blank and
                        // the empty entry are gone.
                        EXPECT_TRUE(rec.toasts[0].contains("ann@example.com, bob@example.com"));
                        EXPECT_EQ(rec.toasts[0].contains("snapshot was saved as"), snapshot);
                        if (snapshot) {
                            EXPECT_TRUE(rec.toasts[0].contains(savedPath));
                        }
                        break;
                    case 1: {  // Twitter's web intent
                        ASSERT_EQ(rec.opened.size(), 1);
                        const DecodedLink link = decode(rec.opened[0]);
                        // Stripping the query leaves just the share endpoint, so any change to it
                        // fails here.
                        EXPECT_EQ(rec.opened[0].toString(QUrl::RemoveQuery), "https://twitter.com/intent/tweet");
                        EXPECT_EQ(link.fields.at("text"), t.shareText);
                        // A missing link adds no empty url field: the field is absent.
                        EXPECT_EQ(link.fields.count("url"), withUrl ? 1u : 0u);
                        if (withUrl) {
                            EXPECT_EQ(link.fields.at("url"), kLink);
                        }
                        EXPECT_EQ(rec.toasts.size(), snapshot ? 1 : 0);
                        if (snapshot) {
                            EXPECT_TRUE(rec.toasts[0].contains(savedPath));
                        }
                        break;
                    }
                    case 2: {  // Facebook's sharer
                        ASSERT_EQ(rec.opened.size(), 1);
                        const DecodedLink link = decode(rec.opened[0]);
                        EXPECT_EQ(rec.opened[0].toString(QUrl::RemoveQuery), "https://www.facebook.com/sharer/sharer.php");
                        EXPECT_EQ(link.fields.at("quote"), t.shareText);
                        EXPECT_EQ(link.fields.count("u"), withUrl ? 1u : 0u);
                        if (withUrl) {
                            EXPECT_EQ(link.fields.at("u"), kLink);
                        }
                        EXPECT_EQ(rec.toasts.size(), snapshot ? 1 : 0);
                        if (snapshot) {
                            EXPECT_TRUE(rec.toasts[0].contains(savedPath));
                        }
                        break;
                    }
                    case 3: {  // mailto: no link in the body, no attach field, the snapshot's place last
                        ASSERT_EQ(rec.opened.size(), 1);
                        const DecodedLink link = decode(rec.opened[0]);
                        EXPECT_EQ(link.scheme, "mailto");
                        EXPECT_EQ(mailRecipients(link), QStringList({"ann@example.com", "bob@example.com"}));
                        EXPECT_EQ(link.fields.at("subject"), "Score Update");
                        // Exactly two fields, so neither a link field nor an attach field can slip
                        // in.
                        EXPECT_EQ(link.fieldCount, 2);  // subject and body only: never "attach"
                        EXPECT_EQ(mailBody(link),
                                  snapshot ? t.shareText + "\n\nSnapshot to attach: " + savedPath : t.shareText);
                        break;
                    }
                    case 4:  // the share sheet: the link when it is one, the snapshot itself
                        ASSERT_EQ(rec.sheets.size(), 1);
                        // The sheet gets the same text-and-link layout as the clipboard, and the
                        // snapshot image itself rather than a path.
                        EXPECT_EQ(rec.sheets[0].first, withUrl ? t.shareText + "\n" + kLink : t.shareText);
                        EXPECT_EQ(rec.sheets[0].second.size(), snapshot ? QSize(480, 270) : QSize(0, 0));
                        break;
                    }
                }
            }
        }
    }
}

// "&", "?", "#", "+", "=", "%", line breaks and non-ASCII letters in a team
// name reach every channel unchanged, and cannot end a field early.
TEST_F(SharingFixture, ATeamNameFullOfDelimitersSurvivesEveryChannel) {
    const QString score = "Smith & Sons? #1 + Co=op 100%\nÅrhus Ørnene 2 – 東京 1\r\nend";
    const QString message = "Résultat ?&# :";
    // Option 0 joins the message and the score with one blank, the same rule that gives " Hawks 3
    // - Owls 2" when there is no message.
    const QString expected = message + " " + score;
    for (int service = 0; service <= 4; ++service) {
        SCOPED_TRACE(service);
        rec = {};
        // Option 0 with a link and an address holding "+", so the recipient part is also checked
        // for escaping.
        configure(service, 0, message, kLink, "ann+scores@example.com");
        Sharing sharing(nullptr, settings, services());
        sharing.sendScore(score, QImage());
        if (service == 0) {
            ASSERT_EQ(rec.copiedTexts.size(), 1);
            EXPECT_EQ(rec.copiedTexts[0], expected + "\n" + kLink);
        } else if (service == 4) {
            ASSERT_EQ(rec.sheets.size(), 1);
            EXPECT_EQ(rec.sheets[0].first, expected + "\n" + kLink);
        } else {
            ASSERT_EQ(rec.opened.size(), 1);
            const QUrl& url = rec.opened[0];
            expectOnlySafeBytes(url);
            const DecodedLink link = decode(url);
            // Two fields exactly: an unescaped "&" or "=" in the text would split it into more.
            EXPECT_EQ(link.fieldCount, 2);
            // Qt's own reading of the query agrees with ours.
            const QUrlQuery query(url);
            if (service == 1) {
                EXPECT_EQ(link.fields.at("text"), expected);
                EXPECT_EQ(query.queryItemValue("text", QUrl::FullyDecoded), expected);
                EXPECT_EQ(link.fields.at("url"), kLink);
            } else if (service == 2) {
                EXPECT_EQ(link.fields.at("quote"), expected);
                EXPECT_EQ(query.queryItemValue("quote", QUrl::FullyDecoded), expected);
                EXPECT_EQ(link.fields.at("u"), kLink);
            } else {
                // Line breaks travel as CRLF in a mail body.
                EXPECT_EQ(mailBody(link), QString(expected).replace("\r\n", "\n"));
                EXPECT_EQ(link.fields.at("subject"), "Score Update");
                EXPECT_EQ(mailRecipients(link), QStringList({"ann+scores@example.com"}));
                // The encoded link holds no raw line feed; breaks can only travel escaped.
                EXPECT_FALSE(url.toEncoded().contains("\n"));
            }
            // "+" is sent as %2B, so no form decoder turns it into a blank.
            EXPECT_FALSE(url.toEncoded().mid(url.toEncoded().indexOf('?')).contains('+'));
        }
    }
}

// RFC 6068 recipients: each address encoded on its own, "," only between them;
// blanks around addresses and empty entries are dropped.
TEST(ShareTextsTest, RecipientsAreTrimmedAndBlanksDropped) {
    struct Case {
        const char* name;
        QString list;
        QStringList recipients;
    } const cases[] = {
        {"a comma and a blank", "ann@example.com, bob@example.com", {"ann@example.com", "bob@example.com"}},
        {"blank entries and ends", " , ann@example.com ,, ,bob@example.com,", {"ann@example.com", "bob@example.com"}},
        {"nothing", "", {}},
        {"only blanks", " ,  , ", {}},
        {"tabs and line breaks", "\tann@example.com\n", {"ann@example.com"}},
        {"semicolons, as mail programs write lists", "ann@example.com; bob@example.com", {"ann@example.com", "bob@example.com"}},
        {"semicolons and commas", "ann@example.com;bob@example.com, cy@example.com;", {"ann@example.com", "bob@example.com", "cy@example.com"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShareTexts::recipients(c.list), c.recipients);
        // The recipients list goes through ShareLinks::mail and is decoded back, so the trimmed
        // list and the link have to agree.
        const QUrl mail = ShareLinks::mail(ShareTexts::recipients(c.list), "Score Update", "body");
        EXPECT_EQ(mailRecipients(decode(mail)), c.recipients);
    }
    // An address that holds mailto: delimiters stays one address.
    const QStringList odd{"\"a,b?c#d\"@example.com", "x%y@example.com", "\"p;q\"@example.com"};
    EXPECT_EQ(mailRecipients(decode(ShareLinks::mail(odd, "s", "b"))), odd);
    // The address part holds no raw ";", since only "," may separate recipients in it.
    EXPECT_FALSE(decode(ShareLinks::mail(odd, "s", "b")).address.contains(';')) << "a mail program would split there";
}

TEST(ShareTextsTest, TheSnapshotFitsTheSquareWithItsAspectKept) {
    struct Case {
        QSize picture;
        // The side of the square that the snapshot has to fit.
        int64_t side;
        QSize snapshot;
    } const cases[] = {
        {{1920, 1080}, 480, {480, 270}},
        {{1080, 1920}, 480, {270, 480}},
        {{100, 50}, 480, {480, 240}},  // scaled up too
        {{640, 640}, 300, {300, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        EXPECT_EQ(ShareTexts::snapshot(picture(c.picture), c.side).size(), c.snapshot);
    }
    // A null picture gives a null snapshot whatever the side.
    EXPECT_TRUE(ShareTexts::snapshot(QImage(), 480).isNull());
}

TEST_F(SharingFixture, ASecondGetInstanceFromAnotherScreenKeepsTheFirstScreen) {
    QWidget first;
    QWidget second;
    Sharing& shared = Sharing::getInstance(&first, settings, services());
    // A second call returns the first object and ignores the new screen it is handed.
    EXPECT_EQ(&Sharing::getInstance(&second, settings, services()), &shared);
    EXPECT_EQ(shared.parent(), &first);
    // A separate instance has its own screen.
    Sharing own(&second, settings, services());
    EXPECT_EQ(own.parent(), &second);
}

TEST_F(SharingFixture, TheScreenIsHeldWeakly) {
    auto screen = std::make_unique<QWidget>();
    Sharing sharing(screen.get(), settings, services());
    // Destroying the screen leaves Sharing holding no dangling parent: parent() then reads
    // nullptr.
    screen.reset();
    EXPECT_EQ(sharing.parent(), nullptr);
}

TEST_F(SharingFixture, ServicesAndOptionsOutOfRangeShareNothing) {
    struct Case {
        int service;
        int option;
    } const cases[] = {{5, 0}, {-1, 2}, {99, 1}, {0, 4}, {3, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("service %1 option %2").arg(c.service).arg(c.option).toStdString());
        rec = {};
        configure(c.service, c.option, "Final:", kLink);
        Sharing sharing(nullptr, settings, services());
        sharing.sendScore(kScore, picture());
        EXPECT_TRUE(rec.copiedTexts.isEmpty());
        EXPECT_TRUE(rec.opened.isEmpty());
        EXPECT_TRUE(rec.sheets.isEmpty());
        EXPECT_TRUE(rec.toasts.isEmpty());
        EXPECT_TRUE(snapshotsSaved().isEmpty());
    }
}

TEST_F(SharingFixture, MessagesForOtherScreensGoToTheClipboardWithAToast) {
    // The empty entry between the commas is dropped from the toast's recipient list.
    configure(0, 0, "", "", "ann@example.com,, bob@example.com");
    Sharing sharing(nullptr, settings, services());
    sharing.sendMessageWithText("Court 2 is free & ready #7");
    EXPECT_EQ(rec.copiedTexts, QStringList({"Court 2 is free & ready #7"}));
    ASSERT_EQ(rec.toasts.size(), 1);
    EXPECT_EQ(rec.toasts[0],
              "Copied: The message is on the clipboard: paste it into a message to ann@example.com, bob@example.com.");
}

// What reaches the user when the desktop cannot do the share.
TEST_F(SharingFixture, FailuresSayWhatFailedAndNeverClaimSuccess) {
    browserOpens = false;
    // Mail, score only, no picture, and the link refuses to open: only the not-configured alert
    // comes.
    configure(3, 0, "Final:", "");
    Sharing(nullptr, settings, services()).sendScore(kScore, QImage());
    EXPECT_EQ(rec.alerts, QStringList({QString("Mail not configured: ") + Sharing::kMailNotConfiguredMessage}));

    // A mail with a snapshot that no mail program took leaves no snapshot
    // behind, however often the user tries.
    configure(3, 2, "Final:", "");
    // Three attempts in a row: any snapshot saved before the mail link failed must be gone after
    // each attempt.
    for (int attempt = 0; attempt < 3; ++attempt) {
        rec = {};
        Sharing(nullptr, settings, services()).sendScore(kScore, picture());
        EXPECT_EQ(rec.alerts, QStringList({QString("Mail not configured: ") + Sharing::kMailNotConfiguredMessage}));
        EXPECT_TRUE(snapshotsSaved().isEmpty()) << snapshotsSaved().join(", ").toStdString();
    }

    // Services 1 and 2 open a web page; a refused link gives the browser alert instead.
    for (const int social : {1, 2}) {
        rec = {};
        configure(social, 0, "Final:", "");
        Sharing(nullptr, settings, services()).sendScore(kScore, QImage());
        EXPECT_EQ(rec.alerts, QStringList({QString("Browser Not Available: ") + Sharing::kBrowserNotOpenedMessage}));
    }

    // A snapshot folder that cannot be made: the alert names it, the mail
    // still opens with the score, and its body claims no snapshot.
    browserOpens = true;
    const QString file = QDir(dir.path()).filePath("notes.txt");
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    // A folder path inside a plain file, so the snapshot folder cannot be created.
    folder = QDir(file).filePath("Vardlo");
    rec = {};
    configure(3, 2, "Final:", "");
    Sharing(nullptr, settings, services()).sendScore(kScore, picture());
    ASSERT_EQ(rec.alerts.size(), 1);
    EXPECT_TRUE(rec.alerts[0].startsWith("Snapshot Not Saved: ")) << rec.alerts[0].toStdString();
    EXPECT_TRUE(rec.alerts[0].contains(QDir::toNativeSeparators(folder))) << rec.alerts[0].toStdString();
    ASSERT_EQ(rec.opened.size(), 1);
    // The body is just the message, a blank and the score, with no line about a snapshot.
    EXPECT_EQ(mailBody(decode(rec.opened[0])), QString("Final: ") + kScore);

    rec = {};
    // A text message with a photo, while the folder still cannot be created: the toast must not
    // mention any snapshot.
    configure(0, 1, "Final:", "");
    Sharing(nullptr, settings, services()).sendScore(kScore, picture());
    ASSERT_EQ(rec.toasts.size(), 1);
    EXPECT_FALSE(rec.toasts[0].contains("snapshot")) << rec.toasts[0].toStdString();
}

TEST_F(SharingFixture, ANewSnapshotNeverReplacesAFileAlreadyThere) {
    ASSERT_TRUE(QDir().mkpath(folder));
    // The very name the fixed clock gives the first snapshot, taken in advance by a file of the
    // user.
    const QString taken = QDir(folder).filePath("Vardlo Score 2026-05-02 19-30-05.png");
    {
        QFile file(taken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's own file");
    }
    configure(0, 1, "Final:", "");
    Sharing(nullptr, settings, services()).sendScore(kScore, picture());
    QFile old(taken);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "the user's own file");
    // The next free name adds " 2" before the extension and leaves the user's file untouched.
    const QString second = QDir(folder).filePath("Vardlo Score 2026-05-02 19-30-05 2.png");
    EXPECT_EQ(QImage(second).size(), QSize(480, 270));
    ASSERT_EQ(rec.toasts.size(), 1);
    EXPECT_TRUE(rec.toasts[0].contains(QDir::toNativeSeparators(second)));
}

// Every file of Vardlo's is under VARDLO_HOME when it is set: so is a snapshot
// saved for a share, rather than in the user's Pictures folder.
TEST_F(SharingFixture, ASnapshotIsSavedUnderVardloHome) {
    QTemporaryDir home;
    // The old value is saved so it can be set back once the share is done, before anything is
    // checked.
    const QByteArray before = qgetenv("VARDLO_HOME");
    qputenv("VARDLO_HOME", home.path().toUtf8());
    configure(0, 1, "Final:", "");
    Sharing::Services s = services();
    // An unset snapshotFolder makes Sharing pick its own folder, which must then lie under
    // VARDLO_HOME.
    s.snapshotFolder = nullptr;  // the program's own folder
    Sharing(nullptr, settings, s).sendScore(kScore, picture());
    qputenv("VARDLO_HOME", before);

    QStringList saved;
    // Searched recursively, because the check is only that the file lies somewhere under the home
    // folder.
    for (QDirIterator it(home.path(), {"*.png"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        saved << QFileInfo(it.next()).fileName();
    EXPECT_EQ(saved, QStringList{"Vardlo Score 2026-05-02 19-30-05.png"});
    ASSERT_EQ(rec.toasts.size(), 1);
    EXPECT_TRUE(rec.toasts[0].contains(QDir::toNativeSeparators(home.path()))) << rec.toasts[0].toStdString();
}

// The file name's numbering takes the stem as it is, whatever it holds.
TEST(SnapshotFileTest, TheNumberedNameKeepsPlaceholdersOfTheStem) {
    // Number 1 leaves the stem as it is, and 3 appends " 3"; the "%1" and "%2" in the stem stay
    // literal and are never filled in.
    EXPECT_EQ(SnapshotFile::numberedName("Vardlo Score %2 %1", 1), "Vardlo Score %2 %1");
    EXPECT_EQ(SnapshotFile::numberedName("Vardlo Score %2 %1", 3), "Vardlo Score %2 %1 3");
}

TEST_F(SharingFixture, AnAccountGoesToTheSettingsScreensShareDialogOrAsTextWithoutItsKey) {
    LiveStreamAccount account("Club TV");
    account.type = 3;
    account.setStreamLink("rtmp://127.0.0.1:1935/live/");
    account.key = "secret-key";
    // With shareAccount set, the account goes to that callback and nothing is copied.
    Sharing(nullptr, settings, services()).shareAccount(account);
    ASSERT_EQ(rec.accounts.size(), 1);
    EXPECT_EQ(rec.accounts[0].name, "Club TV");
    EXPECT_TRUE(rec.copiedTexts.isEmpty());

    rec = {};
    // With no shareAccount callback, the account is copied as a sentence plus its link, built with
    // false, and the key never shows up in the text.
    Sharing(nullptr, settings, services(true, false)).shareAccount(account);
    ASSERT_EQ(rec.copiedTexts.size(), 1);
    EXPECT_EQ(rec.copiedTexts[0],
              "Tap link to add live stream account to Vardlo: " + LiveStreamAccountLink::linkForAccount(account, false));
    EXPECT_FALSE(rec.copiedTexts[0].contains("secret-key"));
}
