#pragma once
#include <QString>

// The two challenge-response schemes of RTMP publishing servers: Adobe's
// (authmod=adobe) and Limelight's (authmod=llnw). The client names itself in
// the connect command's query, the server refuses the connect with a
// description that carries the challenge, and the client connects again with
// the response.
class RtmpAuth {
public:
    enum class Scheme { None, Adobe, Llnw };

    // What a refused connect says about authentication.
    struct Refusal {
        Scheme scheme = Scheme::None;  // the scheme the server names
        bool needsUser = false;        // "need auth" without a challenge yet
        bool challenged = false;       // reason=needauth with the values below
        bool failed = false;           // reason=authfailed or nosuchuser: wrong credentials
        QString salt, challenge, opaque, nonce;
    };

    static QString schemeName(Scheme scheme);
    // The query that opens an authenticated connect: "?authmod=adobe&user=NAME".
    static QString userQuery(Scheme scheme, const QString& user);
    // Reads a connect refusal's description.
    static Refusal parseRefusal(const QString& description);
    // True when a refusal is about authentication at all.
    static bool isAuthenticationRefusal(const QString& description);

    // The query of the answering connect. `clientChallenge` and `cnonce` are
    // random per attempt; tests pass fixed ones.
    static QString adobeResponseQuery(const QString& user, const QString& password, const Refusal& refusal,
                                      const QString& clientChallenge);
    static QString llnwResponseQuery(const QString& user, const QString& password, const Refusal& refusal,
                                     const QString& app, const QString& cnonce);
    // Eight random hex digits.
    static QString randomToken();
};
