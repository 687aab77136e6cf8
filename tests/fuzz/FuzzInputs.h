#pragma once
// Shared pieces of the fuzz cases: the iteration count and a mutator that
// turns seed inputs into random, truncated, spliced and bit-flipped ones.
#include <QByteArray>
#include <QtGlobal>

#include <random>
#include <vector>

namespace fuzz {

// A short run by default; VARDLO_FUZZ_ITERATIONS=1000000 for a long one.
inline int iterations(int shortRun) {
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("VARDLO_FUZZ_ITERATIONS", &ok);
    return ok && count > 0 ? count : shortRun;
}

class ByteMutator {
public:
    ByteMutator(uint32_t seed, std::vector<QByteArray> seeds) : m_random(seed), m_seeds(std::move(seeds)) {}

    QByteArray next() {
        switch (pick(6)) {
        case 0: return randomBytes(pick(600));
        case 1: return seed().left(pick(int(seed().size()) + 1));  // truncated
        case 2: return seed() + seed();                              // two in a row
        default: return mutate(seed());
        }
    }

    int pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(m_random); }

private:
    const QByteArray& seed() { return m_seeds[size_t(pick(int(m_seeds.size())))]; }

    QByteArray randomBytes(int size) {
        QByteArray out(size, '\0');
        for (char& c : out) c = char(pick(256));
        return out;
    }

    QByteArray mutate(QByteArray bytes) {
        const int edits = 1 + pick(8);
        for (int i = 0; i < edits && !bytes.isEmpty(); ++i) {
            const int at = pick(int(bytes.size()));
            switch (pick(5)) {
            case 0: bytes[at] = char(bytes[at] ^ (1 << pick(8))); break;
            case 1: bytes[at] = char(pick(256)); break;
            case 2: bytes.remove(at, 1 + pick(4)); break;
            case 3: bytes.insert(at, randomBytes(1 + pick(8))); break;
            default: {
                // Lengths are where parsers go wrong: make one huge.
                const char big[] = {char(0xff), char(0xff), char(0xff), char(0x7f)};
                bytes.replace(at, qMin<qsizetype>(4, bytes.size() - at), QByteArray(big, 4));
            }
            }
        }
        return bytes;
    }

    std::mt19937 m_random;
    std::vector<QByteArray> m_seeds;
};

}  // namespace fuzz
