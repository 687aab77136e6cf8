#pragma once

// Told when a movie source has no more pictures (or its processing ended).
class KWImageMovieDelegate {
public:
    virtual ~KWImageMovieDelegate() = default;
    virtual void didCompletePlayingMovie() {}
};
