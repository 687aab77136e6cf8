#pragma once
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// The "Save After" highlights of a recording, kept on disk beside it until
// their clips are made, so that a program killed before the save loses none:
// one small hidden file per highlight in the Documents folder, naming the
// movie files that hold the highlight and where in each it lies (a highlight
// reaching back over a pause lies in more than one piece: either side of the
// pause in the uncut recording, or in two clips).
//
// Any thread; each call touches only the files it names.
class HighlightNotes {
public:
    HighlightNotes() = delete;

    static constexpr const char* kPrefix = ".noted-highlight-";
    // A note names at most this many pieces (one per pause it reaches over, and one).
    static constexpr int kMostPieces = 256;

    struct Piece {
        QString movie;        // the file name of a movie in the same folder
        double start = 0;     // seconds in that movie
        double duration = 0;  // seconds
        bool operator==(const Piece&) const = default;
    };
    struct Note {
        std::vector<Piece> pieces;  // in recorded order, at least one
        bool operator==(const Note&) const = default;
    };
    struct Stored {
        QString path;               // the note's own file
        std::optional<Note> note;   // none: the file cannot be read as a note
    };

    // Writes a new note into `folder`; its path, or empty when it cannot be written.
    static QString write(const QString& folder, const Note& note);
    // The notes in `folder`, in the order their files were made.
    static std::vector<Stored> list(const QString& folder);
    // The name the clip of the note at `notePath` is made under, in its folder:
    // a clip found there is the note's, already made.
    static QString clipName(const QString& notePath);
    // The note whose clip is named `clipBaseName` (without its extension), in `folder`.
    static QString notePath(const QString& folder, const QString& clipBaseName);
    // Reads a note's bytes: pieces each with a movie name without any
    // folder and two finite numbers, the duration above zero. A note of one
    // piece written as its three fields alone (as earlier versions wrote
    // every note) is read too.
    static std::optional<Note> parse(const QByteArray& bytes);
    static QByteArray bytesOf(const Note& note);
};
