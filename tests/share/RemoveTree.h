#pragma once
// Removes a folder and all it holds, as the share cleans what a batch made:
// a folder a test took its own rights away from is opened again, and a file
// system a test mounted inside (a small tmpfs as a full disk) is detached, not
// walked into.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vardlo_share {

inline void removeTreeOn(const std::string& path, dev_t device) {
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0) return;
    if (!S_ISDIR(st.st_mode)) {
        unlink(path.c_str());
        return;
    }
    if (st.st_dev != device) {
        umount2(path.c_str(), MNT_DETACH);
        rmdir(path.c_str());
        return;
    }
    chmod(path.c_str(), 0700);
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
        while (const dirent* entry = readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        closedir(dir);
    }
    for (const std::string& name : names) removeTreeOn(path + "/" + name, device);
    // A mount on the same device (a bind mount) shows only now.
    if (rmdir(path.c_str()) != 0 && errno == EBUSY && umount2(path.c_str(), MNT_DETACH) == 0) rmdir(path.c_str());
}

inline void removeTree(const std::string& path) {
    struct stat st{};
    if (lstat(path.c_str(), &st) == 0) removeTreeOn(path, st.st_dev);
}

}  // namespace vardlo_share
