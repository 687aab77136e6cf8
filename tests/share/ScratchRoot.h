#pragma once
// The share's own temporary folder. Each batch runs with TMPDIR in a folder of
// its own inside it, so that all its tests make there (VARDLO_HOME, a
// server's folder, movies, sockets) goes with the batch however it ended: the
// share removes the batch's folder after it, and the root when it ends.
#include "share/RemoveTree.h"

#include <cstdlib>
#include <string>

#include <sys/stat.h>

namespace vardlo_share {

class ScratchRoot {
public:
    // In the temporary folder the share was given (TMPDIR, else /tmp).
    ScratchRoot() {
        const char* given = std::getenv("TMPDIR");
        std::string pattern = std::string(given && *given ? given : "/tmp") + "/vardlo-share-XXXXXX";
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~ScratchRoot() { remove(); }
    ScratchRoot(const ScratchRoot&) = delete;
    ScratchRoot& operator=(const ScratchRoot&) = delete;

    bool valid() const { return !m_path.empty(); }
    const std::string& path() const { return m_path; }

    // The folder of batch `number`, made anew; empty if it cannot be made.
    std::string batchFolder(size_t number) const {
        const std::string folder = m_path + "/batch-" + std::to_string(number);
        removeTree(folder);
        return mkdir(folder.c_str(), 0700) == 0 ? folder : std::string();
    }

    void remove() {
        if (!m_path.empty()) removeTree(m_path);
    }

private:
    std::string m_path;
};

}  // namespace vardlo_share
