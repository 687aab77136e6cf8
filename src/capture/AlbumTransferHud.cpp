#include "capture/AlbumTransferHud.h"

#include <atomic>

namespace {
class SilentHud final : public AlbumTransferHud {
public:
    void showProgress(QWidget*, const QString&) override {}
    void showMessage(QWidget*, const QString&, const QString&, const QString&, std::function<void()>) override {}
    void showResult(QWidget*, const QString&, const QString&, const QString&, double) override {}
    void hide(QWidget*) override {}
};

SilentHud& silent() {
    static SilentHud hud;
    return hud;
}

std::atomic<AlbumTransferHud*>& installed() {
    static std::atomic<AlbumTransferHud*> hud{nullptr};
    return hud;
}
}  // namespace

AlbumTransferHud& AlbumTransferHud::standard() {
    AlbumTransferHud* hud = installed().load();
    return hud ? *hud : silent();
}

void AlbumTransferHud::setStandard(AlbumTransferHud* hud) {
    installed().store(hud);
}
