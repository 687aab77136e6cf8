/*
 * Maps the font names the boards ask for onto freely available faces and makes those files known
 * to Qt. faces holds a single static table. face looks up a name and falls back to Arial or
 * Arial-BoldMT, and font builds a QFont from the entry's family list, weight and style.
 * registerFonts finds each table file in the search folders and adds each path to the application
 * font database once. It then checks which file each name actually resolves to and records the
 * outcome in a report.
 */
#include "scoreboard/BoardFonts.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QFontDatabase>
#include <QRawFont>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

// QFont::setFamilies tries these in order, so the first installed family wins.
const QStringList kHeros{"TeX Gyre Heros", "Nimbus Sans"};
const QStringList kHerosCondensed{"TeX Gyre Heros Cn", "Nimbus Sans Narrow"};

BoardFonts::Face makeFace(QString name, QStringList families, QStringList files, QFont::Weight weight,
                          bool italic = false, QFont::Stretch stretch = QFont::Unstretched) {
    return BoardFonts::Face{std::move(name), std::move(families), std::move(files), weight, italic, stretch};
}

// Same cuts, same advances: the name resolved to this very file (or an identical copy).
bool sameFace(const QRawFont& a, const QRawFont& b) {
    // An invalid raw font, such as one from a file that failed to load, never matches.
    if (!a.isValid() || !b.isValid()) return false;
    if (a.familyName() != b.familyName() || a.styleName() != b.styleName()) return false;
    // The sample covers varied letters and all ten digits, so faces that share names but differ in
    // outlines or spacing give different glyph indices or advances.
    const QString sample = QStringLiteral("Hamburgefonstiv 0123456789");
    const QList<quint32> glyphsA = a.glyphIndexesForString(sample);
    const QList<quint32> glyphsB = b.glyphIndexesForString(sample);
    if (glyphsA != glyphsB) return false;
    const QList<QPointF> advA = a.advancesForGlyphIndexes(glyphsA);
    const QList<QPointF> advB = b.advancesForGlyphIndexes(glyphsB);
    if (advA.size() != advB.size()) return false;
    for (qsizetype i = 0; i < advA.size(); ++i)
        if (std::abs(advA[i].x() - advB[i].x()) > 1e-3) return false;
    return true;
}

}  // namespace

BoardFonts::BoardFonts(QStringList searchDirs) : m_searchDirs(std::move(searchDirs)) {}

QStringList BoardFonts::defaultSearchDirs() {
    // Resource fonts come first, so registerFonts prefers a bundled file over a system copy with
    // the same file name.
    return {QStringLiteral(":/fonts"), QStringLiteral("/usr/share/fonts"), QStringLiteral("/usr/local/share/fonts"),
            QStringLiteral("/usr/share/texmf/fonts/opentype/public/tex-gyre")};
}

const std::vector<BoardFonts::Face>& BoardFonts::faces() {
    // Built once, on the first call, and kept for the life of the program.
    static const std::vector<Face> table = [] {
        std::vector<Face> t;
        t.push_back(makeFace("Arial", {"Liberation Sans"}, {"LiberationSans-Regular.ttf"}, QFont::Normal));
        t.push_back(makeFace("Arial-BoldMT", {"Liberation Sans"}, {"LiberationSans-Bold.ttf"}, QFont::Bold));
        t.push_back(makeFace("HelveticaNeue", kHeros, {"texgyreheros-regular.otf", "NimbusSans-Regular.otf"},
                             QFont::Normal));
        t.push_back(makeFace("HelveticaNeue-Bold", kHeros, {"texgyreheros-bold.otf", "NimbusSans-Bold.otf"},
                             QFont::Bold));
        t.push_back(makeFace("HelveticaNeue-BoldItalic", kHeros,
                             {"texgyreheros-bolditalic.otf", "NimbusSans-BoldItalic.otf"}, QFont::Bold, true));
        t.push_back(makeFace("HelveticaNeue-CondensedBold", kHerosCondensed,
                             {"texgyreheroscn-bold.otf", "NimbusSansNarrow-Bold.otf"}, QFont::Bold, false,
                             QFont::Condensed));
        // No free condensed black cut of this design; the condensed bold is the nearest.
        t.push_back(makeFace("HelveticaNeue-CondensedBlack", kHerosCondensed,
                             {"texgyreheroscn-bold.otf", "NimbusSansNarrow-Bold.otf"}, QFont::Bold, false,
                             QFont::Condensed));
        t.push_back(makeFace("Avenir", {"Lato"}, {"Lato-Regular.ttf"}, QFont::Normal));
        t.push_back(makeFace("Avenir-Heavy", {"Lato"}, {"Lato-Heavy.ttf"}, QFont::ExtraBold));
        t.push_back(makeFace("Avenir-Black", {"Lato"}, {"Lato-Black.ttf"}, QFont::Black));
        t.push_back(makeFace("AvenirNext", {"Lato"}, {"Lato-Regular.ttf"}, QFont::Normal));
        t.push_back(makeFace("AvenirNext-Bold", {"Lato"}, {"Lato-Bold.ttf"}, QFont::Bold));
        t.push_back(makeFace("AvenirNextCondensed-Bold", {"Roboto Condensed"}, {"RobotoCondensed-Bold.ttf"},
                             QFont::Bold, false, QFont::Condensed));
        t.push_back(makeFace("AvenirNextCondensed-DemiBold", {"Roboto Condensed"}, {"RobotoCondensed-Medium.ttf"},
                             QFont::Medium, false, QFont::Condensed));
        // Seven-segment digits; the bold cut's segments match the boards' unlit digits.
        t.push_back(makeFace("TQ-Digital", {"DSEG7 Classic"}, {"DSEG7Classic-Bold.ttf"}, QFont::Bold));
        // Slanted like the digits of the board that names it.
        t.push_back(makeFace("DS-Digital", {"DSEG7 Classic"}, {"DSEG7Classic-Italic.ttf"}, QFont::Normal, true));
        return t;
    }();
    return table;
}

bool BoardFonts::isKnown(const QString& name) {
    const auto& all = faces();
    return std::any_of(all.begin(), all.end(), [&](const Face& f) { return f.name == name; });
}

const BoardFonts::Face& BoardFonts::face(const QString& name) {
    const auto& all = faces();
    auto it = std::find_if(all.begin(), all.end(), [&](const Face& f) { return f.name == name; });
    if (it != all.end()) return *it;
    // Unknown names fall back by substring: "Some-Bold" gets Arial-BoldMT and "Some" gets Arial.
    // Both entries must stay in the table, because the lookup below is dereferenced without a
    // check.
    const QString fallback = name.contains(QLatin1String("Bold")) ? QStringLiteral("Arial-BoldMT")
                                                                   : QStringLiteral("Arial");
    return *std::find_if(all.begin(), all.end(), [&](const Face& f) { return f.name == fallback; });
}

QFont BoardFonts::font(const QString& name, int pixelSize) {
    const Face& f = face(name);
    QFont font;
    font.setFamilies(f.families);
    font.setWeight(f.weight);
    font.setItalic(f.italic);
    // Sizes below 1 become 1, because QFont rejects pixel sizes of 0 or less.
    font.setPixelSize(std::max(pixelSize, 1));
    font.setHintingPreference(QFont::PreferNoHinting);
    // Boards are drawn into transparent images, where sub-pixel colour fringes would show.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    return font;
}

BoardFonts::Report BoardFonts::registerFonts() {
    Report report;
    QSet<QString> wanted;
    // Every file named by any face, with duplicates collapsed. The condensed black and condensed
    // bold entries share files, so those files are registered once.
    for (const Face& f : faces())
        for (const QString& file : f.files) wanted.insert(file);

    // First match of each file name, in the order of the search folders.
    QHash<QString, QString> found;
    for (const QString& dir : m_searchDirs) {
        QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString fileName = it.fileName();
            // Matching is by file name only, so the first copy met wins and any later copy is
            // ignored.
            if (wanted.contains(fileName) && !found.contains(fileName)) found.insert(fileName, path);
        }
    }

    QStringList files = wanted.values();
    // QSet returns values in no fixed order; sorting keeps the report's order stable.
    files.sort();
    for (const QString& file : files) {
        const QString path = found.value(file);
        if (path.isEmpty()) {
            report.missingFiles << file;
            continue;
        }
        // m_registered persists across calls and is keyed by path, so a repeated call adds no file
        // twice but still reports it as registered.
        if (!m_registered.contains(path)) {
            const int id = QFontDatabase::addApplicationFont(path);
            // A file that Qt could not load counts as missing, just like a file that was not
            // found.
            if (id < 0) {
                report.missingFiles << file;
                continue;
            }
            m_registered.insert(path, id);
        }
        report.registeredFiles << path;
    }

    // Cleared so that a name which no longer resolves does not keep an entry from an earlier call.
    m_resolved.clear();
    for (const Face& f : faces()) {
        // Resolves the name the way the boards use it, through font at 64 pixels, then compares
        // the result with each of the entry's own files loaded directly. The first file that
        // matches is the one the name actually reaches.
        const QRawFont resolved = QRawFont::fromFont(font(f.name, 64));
        for (const QString& file : f.files) {
            const QString path = found.value(file);
            if (path.isEmpty() || !m_registered.contains(path)) continue;
            if (sameFace(resolved, QRawFont(path, 64, QFont::PreferNoHinting))) {
                m_resolved.insert(f.name, path);
                break;
            }
        }
        // A name that reaches none of its files, for example one that falls through to another
        // system family, is reported as unresolved.
        if (!m_resolved.contains(f.name)) report.unresolvedNames << f.name;
    }
    return report;
}
