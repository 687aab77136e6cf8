// A highlight note is read back from the Documents folder, where a killed
// program, a full disk or anything else may have left any bytes: random and
// mutated notes under the sanitizers, in the pieces form and in the one-piece
// form earlier versions wrote. No crash, and what is read keeps the reader's
// promises (pieces with a movie's plain file name, finite numbers, a duration
// above zero), and reads the same once written again.
#include "FuzzInputs.h"

#include "capture/HighlightNotes.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(HighlightNoteFuzz, DamagedNotesAreReadWithinTheReadersPromises) {
    const std::vector<QByteArray> seeds = {
        HighlightNotes::bytesOf({{{"0B7F1F2E-3C4D-4E5F-8A9B-0C1D2E3F4A5B.mp4", 12.5, 10}}}),
        HighlightNotes::bytesOf({{{"0B7F1F2E-3C4D-4E5F-8A9B-0C1D2E3F4A5B.mp4", 12.5, 2.5},
                                  {"0B7F1F2E-3C4D-4E5F-8A9B-0C1D2E3F4A5B.mp4", 18, 7.5}}}),
        HighlightNotes::bytesOf({{{"AAAAAAAA-3C4D-4E5F-8A9B-0C1D2E3F4A5B.mp4", 9.1, 4},
                                  {"BBBBBBBB-3C4D-4E5F-8A9B-0C1D2E3F4A5B.mp4", 0, 6}}}),
        R"({"movie":"0B7F1F2E-3C4D-4E5F-8A9B-0C1D2E3F4A5B.mp4","start":12.5,"duration":10})",
        R"({"movie":"../elsewhere/a.mp4","start":1,"duration":2})",
        R"({"pieces":[{"movie":"a.mp4","start":1,"duration":2},{"movie":"/etc/b.mp4","start":1,"duration":2}]})",
        R"({"pieces":[],"movie":"a.mp4","start":1,"duration":2})",
        R"({"pieces":{"movie":"a.mp4"}})",
        R"({"movie":".hidden.mov","start":-1e308,"duration":1e-300})",
        R"({"movie":"a.m4v","start":"1","duration":null})",
        "[]",
    };
    fuzz::ByteMutator mutator(0x4a17e, seeds);
    const int count = fuzz::iterations(20000);
    int read = 0;
    int joined = 0;
    for (int i = 0; i < count; ++i) {
        const QByteArray bytes = mutator.next();
        const std::optional<HighlightNotes::Note> note = HighlightNotes::parse(bytes);
        if (!note) continue;
        ++read;
        if (note->pieces.size() > 1) ++joined;
        EXPECT_FALSE(note->pieces.empty()) << bytes.left(300).toStdString();
        EXPECT_LE(note->pieces.size(), size_t(HighlightNotes::kMostPieces));
        for (const HighlightNotes::Piece& piece : note->pieces) {
            EXPECT_FALSE(piece.movie.contains('/') || piece.movie.contains('\\') || piece.movie.startsWith('.'))
                << bytes.left(300).toStdString();
            EXPECT_TRUE(std::isfinite(piece.start) && std::isfinite(piece.duration) && piece.duration > 0)
                << bytes.left(300).toStdString();
        }
        EXPECT_EQ(HighlightNotes::parse(HighlightNotes::bytesOf(*note)), note);
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(read, 0);
    EXPECT_GT(joined, 0);
}
